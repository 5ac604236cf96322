#include "support/keyholder.h"
#include "support/xinputdevices.h"

#include "platform/globalaikey.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool pressKey(int keyCode)
{
    return xdotool({QStringLiteral("key"), QString::number(keyCode)});
}

// Every raw key event that the listener let through to the filters installed before it.
class RawKeyCounter : public QAbstractNativeEventFilter
{
public:
    int rawKeys = 0;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
        if (eventType == "xcb_generic_event_t" && (event->response_type & ~0x80) == XCB_GE_GENERIC
            && event->event_type == XCB_INPUT_RAW_KEY_PRESS)
            ++rawKeys;
        return false;
    }
};

} // namespace

// The AI key from the X server's raw key events: heard whoever has the focus or holds the key,
// once per stroke, with the device it came from; every other key is dropped unread.
class TestGlobalAiKey : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void withoutX11();
    void onePressPerKeyStroke_data();
    void onePressPerKeyStroke();
    void holdingTheKeyIsOnePress();
    void lockKeysDoNotHideTheKey_data();
    void lockKeysDoNotHideTheKey();
    void heardWhileAnotherProgramHoldsTheKey();
    void pressNamesItsDevice();
    void otherKeysAreDroppedUnread();

private:
    static bool onX11();
};

bool TestGlobalAiKey::onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void TestGlobalAiKey::init()
{
    const bool x11Test = QByteArray(QTest::currentTestFunction()) != "withoutX11";
    if (x11Test && !onX11())
        QSKIP("needs an X server (runs as tst_globalaikey under Xvfb)");
    if (!x11Test && onX11())
        QSKIP("runs on the headless platform (tst_globalaikey_headless)");
}

void TestGlobalAiKey::cleanup()
{
    if (onX11())
        XInputDevices::clearTestKeyboardNode();
}

void TestGlobalAiKey::withoutX11()
{
    GlobalAiKey key;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("no X11 display")));
    QVERIFY(!key.start());
    QVERIFY(!key.isActive());
}

void TestGlobalAiKey::onePressPerKeyStroke_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::newRow("F20, what the keyboard sends") << int(GlobalAiKey::F20KeyCode);
    QTest::newRow("PROG3, what the hwdb entry makes of it") << int(GlobalAiKey::Launch3KeyCode);
}

// The second stroke is the marker: X delivers in order, so once it arrives every event of
// the first one has been seen.
void TestGlobalAiKey::onePressPerKeyStroke()
{
    QFETCH(int, keyCode);
    GlobalAiKey key;
    QVERIFY(key.start());
    QVERIFY(key.isActive());
    QSignalSpy pressed(&key, &GlobalAiKey::pressed);

    QVERIFY(pressKey(keyCode));
    QTRY_COMPARE(pressed.count(), 1);
    QVERIFY(pressKey(keyCode));
    QTRY_COMPARE(pressed.count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(pressed.first().first().toString(), QString()); // XTEST names no device
}

// A held key repeats; whatever the server sends while it is down, the press counts once.
void TestGlobalAiKey::holdingTheKeyIsOnePress()
{
    GlobalAiKey key;
    QVERIFY(key.start());
    QSignalSpy pressed(&key, &GlobalAiKey::pressed);

    QElapsedTimer held;
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("198")}));
    held.start();
    QTRY_COMPARE(pressed.count(), 1);
    // A hold is a matter of time: keep the key down for a second, handling events meanwhile.
    while (held.elapsed() < 1000)
        QTest::qWait(int(qMax<qint64>(1, 1000 - held.elapsed())));
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("198")}));
    QVERIFY(pressKey(GlobalAiKey::F20KeyCode));
    QTRY_COMPARE(pressed.count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(pressed.count(), 2);
}

void TestGlobalAiKey::lockKeysDoNotHideTheKey_data()
{
    QTest::addColumn<QStringList>("locks");
    QTest::newRow("Caps Lock") << QStringList {QStringLiteral("Caps_Lock")};
    QTest::newRow("Num Lock") << QStringList {QStringLiteral("Num_Lock")};
    QTest::newRow("both") << QStringList {QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")};
}

void TestGlobalAiKey::lockKeysDoNotHideTheKey()
{
    QFETCH(QStringList, locks);
    GlobalAiKey key;
    QVERIFY(key.start());
    QSignalSpy pressed(&key, &GlobalAiKey::pressed);
    for (const QString& lock : locks)
        QVERIFY(xdotool({QStringLiteral("key"), lock}));
    const bool sent = pressKey(GlobalAiKey::F20KeyCode);
    for (const QString& lock : locks)
        QVERIFY(xdotool({QStringLiteral("key"), lock})); // off again for the next test
    QVERIFY(sent);
    QTRY_COMPARE(pressed.count(), 1);
}

// A desktop holds the mic-mute key (F20) for itself: the AI key is still heard, and the
// desktop still gets its key, whichever started first.
void TestGlobalAiKey::heardWhileAnotherProgramHoldsTheKey()
{
    KeyHolder before(GlobalAiKey::F20KeyCode);
    QVERIFY(before.holds());
    GlobalAiKey key;
    QVERIFY(key.start());
    QSignalSpy pressed(&key, &GlobalAiKey::pressed);
    for (int i = 1; i <= 8; ++i) {
        QVERIFY(pressKey(GlobalAiKey::F20KeyCode));
        QTRY_COMPARE(pressed.count(), i);
    }
    QTRY_COMPARE(before.presses(), 8);
}

// The key names the device it came from as the X input drivers name it: its kernel node.
void TestGlobalAiKey::pressNamesItsDevice()
{
    GlobalAiKey key;
    QVERIFY(key.start());
    QSignalSpy pressed(&key, &GlobalAiKey::pressed);
    QVERIFY(XInputDevices::setTestKeyboardNode(QStringLiteral("/dev/input/event42")));
    QVERIFY(pressKey(GlobalAiKey::F20KeyCode));
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().first().toString(), QStringLiteral("/dev/input/event42"));
}

// Raw key events carry every key typed anywhere: all but the AI key's end at the listener,
// unread; none reaches the toolkit or any other filter.
void TestGlobalAiKey::otherKeysAreDroppedUnread()
{
    RawKeyCounter counter; // installed first, so asked after the listener
    QCoreApplication::instance()->installNativeEventFilter(&counter);
    GlobalAiKey key;
    QVERIFY(key.start());
    QSignalSpy pressed(&key, &GlobalAiKey::pressed);
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"),
                     QStringLiteral("typing somewhere else")}));
    QVERIFY(pressKey(GlobalAiKey::F20KeyCode));
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(counter.rawKeys, 0);
    QCoreApplication::instance()->removeNativeEventFilter(&counter);
}

QTEST_MAIN(TestGlobalAiKey)
#include "tst_globalaikey.moc"
