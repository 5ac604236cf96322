/*
 * Checks how DesktopShortcut reports its state against a portal program that the test starts
 * itself on the session bus. startPortal launches that program with "0" plus any mode flags, then
 * waits until org.freedesktop.portal.Desktop is registered. control then calls the program's own
 * org.lumora.FakePortal interface, either to read what the shortcut sent it or to fire
 * activations. cleanup stops the process after each test and waits for the name to leave the bus,
 * so a test has a portal only if it calls startPortal.
 */
#include "platform/desktopshortcut.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The well-known name that startPortal and cleanup poll for and that control addresses.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
using State = DesktopShortcut::State;

} // namespace

// The AI key through the desktop portal's global shortcuts, against a stand-in portal on a
// session bus of the test's own (dbus-run-session with no service directories).
class TestDesktopShortcut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void withoutPortal();
    void boundAndPressed();
    void refusedByTheUser();
    void portalWithoutGlobalShortcuts();

private:
    // With no arguments the portal runs in its plain mode; the tests also use "--refuse-shortcuts"
    // and "--no-shortcuts".
    void startPortal(const QStringList& arguments = {});
    QVariant control(const QString& method, const QList<QVariant>& arguments = {});

    // One process object is reused by every test; cleanup brings it back to NotRunning so that
    // startPortal can start it again.
    QProcess portal;
};

void TestDesktopShortcut::initTestCase()
{
    // Every test talks over the session bus, so failing here stops the run before any test runs
    // without one.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run this test under dbus-run-session");
}

void TestDesktopShortcut::cleanup()
{
    // withoutPortal never starts the process, so only a running portal is terminated.
    if (portal.state() != QProcess::NotRunning) {
        portal.terminate();
        QVERIFY(portal.waitForFinished(5000));
    }
    // The name leaves the bus some time after the process exits, so this is polled, and the next
    // test never finds a portal that is still going away.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(PortalService));
}

void TestDesktopShortcut::startPortal(const QStringList& arguments)
{
    // The portal's output and errors go straight to the test's own output.
    portal.setProcessChannelMode(QProcess::ForwardedChannels);
    portal.start(QStringLiteral(LUMORA_FAKE_PORTAL_PATH),
                 QStringList {QStringLiteral("0")} + arguments);
    QVERIFY2(portal.waitForStarted(), qPrintable(portal.errorString()));
    // waitForStarted only means the process runs, and the name appears later, once the portal
    // registers it.
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(PortalService));
}

QVariant TestDesktopShortcut::control(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, QStringLiteral("/org/lumora/FakePortal"),
                                       QStringLiteral("org.lumora.FakePortal"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    // The first reply argument, or an invalid QVariant when the call fails or returns nothing, so
    // a failed call shows up as a failed comparison.
    return reply.arguments().value(0);
}

void TestDesktopShortcut::withoutPortal()
{
    // No portal is running here, so start fails at once and logs an info message matching "no
    // desktop portal", which ignoreMessage expects.
    std::unique_ptr<DesktopShortcut> shortcut(DesktopShortcut::create());
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("no desktop portal")));
    QVERIFY(!shortcut->start(QStringLiteral("Open the chat")));
    QCOMPARE(shortcut->state(), State::Unavailable);
}

// The application says who it is first; the shortcut is bound with the AI key as the
// preferred trigger, and each press of it, with its activation token, is a press.
void TestDesktopShortcut::boundAndPressed()
{
    startPortal();
    // Called before create; RegisteredFirst then checks that the portal got this id before
    // anything else.
    DesktopShortcut::registerApplication(QStringLiteral("com.orvik.lumora"));
    std::unique_ptr<DesktopShortcut> shortcut(DesktopShortcut::create());
    QSignalSpy pressed(shortcut.get(), &DesktopShortcut::activated);
    QVERIFY(shortcut->start(QStringLiteral("Open the chat")));
    // start only sends the request; Bound comes later over D-Bus, so the state is polled.
    QTRY_COMPARE(shortcut->state(), State::Bound);
    QCOMPARE(shortcut->trigger(), QStringLiteral("Launch (3)"));
    // The portal was given the keysym, while trigger() returns the readable "Launch (3)".
    QCOMPARE(control(QStringLiteral("BoundTrigger")).toString(), QStringLiteral("XF86Launch3"));
    QCOMPARE(control(QStringLiteral("RegisteredFirst")).toString(),
             QStringLiteral("com.orvik.lumora"));

    // An activation for another shortcut id must not emit; only the "open-chat" one counts, so the
    // spy ends at exactly one press carrying "token-1".
    control(QStringLiteral("Activate"), {QStringLiteral("something-else"), QStringLiteral("t0")});
    control(QStringLiteral("Activate"), {QStringLiteral("open-chat"), QStringLiteral("token-1")});
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().first().toString(), QStringLiteral("token-1"));
}

void TestDesktopShortcut::refusedByTheUser()
{
    startPortal({QStringLiteral("--refuse-shortcuts")});
    std::unique_ptr<DesktopShortcut> shortcut(DesktopShortcut::create());
    QVERIFY(shortcut->start(QStringLiteral("Open the chat")));
    // start still returns true, because the refusal arrives later as the Refused state.
    QTRY_COMPARE(shortcut->state(), State::Refused);
}

// An older portal: it answers, but knows no global shortcuts.
void TestDesktopShortcut::portalWithoutGlobalShortcuts()
{
    startPortal({QStringLiteral("--no-shortcuts")});
    std::unique_ptr<DesktopShortcut> shortcut(DesktopShortcut::create());
    QVERIFY(shortcut->start(QStringLiteral("Open the chat")));
    // The portal answers, so start returns true, and the state then falls to Unavailable.
    QTRY_COMPARE(shortcut->state(), State::Unavailable);
}

QTEST_GUILESS_MAIN(TestDesktopShortcut)
#include "tst_desktopshortcut.moc"
