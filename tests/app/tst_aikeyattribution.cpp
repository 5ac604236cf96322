#include "aikeyfixture.h"
#include "x11desktop.h"

#include "support/fakesysfs.h"
#include "support/realdevices.h"
#include "support/xinputdevices.h"

#include <QImage>
#include <QtTest>

namespace {

constexpr int CollapsedWidth = 576;
const QString FirstSerial = QStringLiteral("OZ19A0001");
const QString SecondSerial = QStringLiteral("OZ19A0002");
const QString Raised = QStringLiteral("Chat window raised for keyboard");
const QString WithoutKeyboard = QStringLiteral("Chat window raised without an AI keyboard");
const QString PutAway = QStringLiteral("on the active chat bar: the bar put away");

// The AI key as a keyboard's own: xdotool's key comes from the X server's test device, which
// is given the device node of that keyboard, as X's input drivers give every real keyboard.
bool pressFrom(const QString& node)
{
    const bool named = node.isEmpty() ? XInputDevices::clearTestKeyboardNode()
                                      : XInputDevices::setTestKeyboardNode(node);
    return (named || node.isEmpty())
        && X11Desktop::xdotool({QStringLiteral("key"), QStringLiteral("198")});
}

} // namespace

// The built program on a real desk (a fake sysfs tree with real devices, no simulator): each
// press of the AI key is charged to the keyboard that sent it, a key that only shares its code
// charges nothing, and without an AI keyboard the bar says why and nothing is asked.
class TestAiKeyAttribution : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachPressToTheKeyboardThatSentIt();
    void onlyPlainKeyboards();
    void toggleStartsLumora();

private:
    bool barVisible();
    // Presses the key from node and waits for what the program logs for it.
    bool press(const QString& node, const QString& logged);

    std::unique_ptr<FakeSysfs> sysfs;
    AiKeyFixture fixture;
};

void TestAiKeyAttribution::init()
{
    sysfs = std::make_unique<FakeSysfs>();
    QVERIFY(sysfs->isValid());
    qputenv("LUMORA_SYSFS_ROOT", sysfs->root().toUtf8());
    fixture.setSimulatedKeyboards(false);
}

void TestAiKeyAttribution::cleanup()
{
    fixture.stop();
    XInputDevices::clearTestKeyboardNode();
    qunsetenv("LUMORA_SYSFS_ROOT");
    sysfs.reset();
}

bool TestAiKeyAttribution::barVisible()
{
    return X11Desktop::visibleWindowOfWidth(fixture.app().processId(), CollapsedWidth).id != 0;
}

bool TestAiKeyAttribution::press(const QString& node, const QString& logged)
{
    const int before = fixture.outputLines(logged);
    return pressFrom(node)
        && QTest::qWaitFor([&] { return fixture.outputLines(logged) > before; }, 10000);
}

// Two keyboards of the maker's one model among plain keyboards, a gaming mouse and a laptop
// whose mic-mute key sends F20.
void TestAiKeyAttribution::eachPressToTheKeyboardThatSentIt()
{
    const QString laptop = sysfs->plug(RealDevices::laptopKeyboard(true));
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::appleKeyboard());
    sysfs->plug(RealDevices::dellKb216());
    const QString mouse = sysfs->plug(RealDevices::gamingMouse());
    const QString first = sysfs->plug(RealDevices::orvikZ19(FirstSerial));
    const QString second = sysfs->plug(RealDevices::orvikZ19(SecondSerial));
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    QVERIFY2(fixture.app().waitForOutput(QStringLiteral("Device list: 2 device(s)")),
             qPrintable(fixture.app().output()));

    QVERIFY(press(sysfs->eventNodes(second).first(), Raised));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.countRequestsFor(SecondSerial), 1, 10000);
    QTRY_VERIFY(barVisible());
    QVERIFY(press(sysfs->eventNodes(second).last(), PutAway)); // its media interface
    QVERIFY(press(sysfs->eventNodes(first).first(), Raised));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.countRequestsFor(FirstSerial), 1, 10000);
    QVERIFY(press(sysfs->eventNodes(first).first(), PutAway));

    // The mic-mute key of the laptop and the mouse's keyboard interface: not the AI key.
    QTRY_VERIFY(!barVisible());
    QVERIFY(press(sysfs->eventNodes(laptop).first(),
                  QStringLiteral("ignored: the computer's own keys")));
    QVERIFY(press(sysfs->eventNodes(mouse).value(1),
                  QStringLiteral("ignored: the keyboard interface of a mouse")));
    QVERIFY(!barVisible());

    // A press that names no device: the keyboard pressed last.
    QVERIFY(press(QString(), Raised));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.countRequestsFor(FirstSerial), 2, 10000);
    QCOMPARE(fixture.countRequestsFor(SecondSerial), 1);
    QCOMPARE(fixture.standIn().requestCount(QStringLiteral("/v1/ai/api/getCount")), 3);
}

// Plain keyboards only (two of them declare F20, as most keyboards do): the key brings the
// bar up saying to connect the keyboard, and nothing goes to the service.
void TestAiKeyAttribution::onlyPlainKeyboards()
{
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::appleKeyboard());
    sysfs->plug(RealDevices::dellKb216());
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    QVERIFY(press(QString(), WithoutKeyboard));
    QTRY_VERIFY(barVisible());
    QVERIFY(fixture.app().waitForOutput(QStringLiteral("no AI keyboard is connected")));
    QCOMPARE(fixture.standIn().requestCount(QStringLiteral("/v1/ai/api/getCount")), 0);
    const X11Desktop::Window bar =
        X11Desktop::visibleWindowOfWidth(fixture.app().processId(), CollapsedWidth);
    QVERIFY(X11Desktop::screenshot(QStringLiteral(LUMORA_BUILD_DIR)
                                   + QStringLiteral("/whole-without-ai-keyboard.png")));
    const QImage whole(QStringLiteral(LUMORA_BUILD_DIR)
                       + QStringLiteral("/whole-without-ai-keyboard.png"));
    QVERIFY(whole.copy(bar.geometry)
                .save(QStringLiteral(LUMORA_BUILD_DIR)
                      + QStringLiteral("/bar-without-ai-keyboard.png")));
}

// "lumora --toggle" with no Lumora running starts it, and the bar comes up for the keyboard.
void TestAiKeyAttribution::toggleStartsLumora()
{
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::orvikZ19(FirstSerial));
    fixture.setArguments({QStringLiteral("--toggle")});
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    QTRY_VERIFY(barVisible());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.countRequestsFor(FirstSerial), 1, 10000);
}

QTEST_GUILESS_MAIN(TestAiKeyAttribution)
#include "tst_aikeyattribution.moc"
