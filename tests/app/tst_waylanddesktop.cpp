/*
 * Runs the built program on weston's headless backend, with a runtime directory of the test's own,
 * and the portal program at LUMORA_FAKE_PORTAL_PATH on the session bus. initTestCase must first
 * see weston's socket file and the portal's registered name. The single test then starts the app
 * through the fixture with Wayland-only variables and plugs a keyboard. It triggers the shortcut
 * with a D-Bus Activate call, then checks the counted request and the app's log lines.
 * cleanupTestCase stops the app first, then the portal, then weston.
 */
#include "aikeyfixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The bus name the portal program registers; initTestCase waits until it appears.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString AiSerial = QStringLiteral("SN-WAYLAND-0001");
// Passed to weston as --socket and to the app as WAYLAND_DISPLAY; the socket file appears in the
// runtime directory.
const QString Socket = QStringLiteral("wayland-lumora");

} // namespace

// The built program on a real Wayland compositor (weston's headless backend, Qt's Wayland
// platform) with the stand-in portal on a session bus of the test's own: no X server at all,
// the AI key comes through the desktop's global shortcut and brings the bar up, and the
// shortcut's activation token is offered to the compositor.
class TestWaylandDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shortcutBringsUpTheBar();

private:
    // Serves as XDG_RUNTIME_DIR for weston and the app; the Wayland socket and the device socket
    // both live in it.
    QTemporaryDir runtime;
    QProcess weston;
    QProcess portal;
    AiKeyFixture fixture;
};

void TestWaylandDesktop::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run this test under dbus-run-session");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty(),
             "weston is missing (scripts/setup installs it)");
    QVERIFY(runtime.isValid());
    // Restricted to the owner (mode 0700), the mode a runtime directory is expected to have.
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    weston.setProcessEnvironment(environment);
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.start(QStringLiteral("weston"),
                 {QStringLiteral("--backend=headless-backend.so"),
                  QStringLiteral("--socket=") + Socket, QStringLiteral("--idle-time=0")});
    QVERIFY2(weston.waitForStarted(), qPrintable(weston.errorString()));
    // The socket file appearing means weston accepts clients; the wait lasts up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(Socket)), 20000);

    // The portal's output goes straight into the test's own output.
    portal.setProcessChannelMode(QProcess::ForwardedChannels);
    portal.start(QStringLiteral(LUMORA_FAKE_PORTAL_PATH), {QStringLiteral("0")});
    QVERIFY2(portal.waitForStarted(), qPrintable(portal.errorString()));
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(PortalService));
}

void TestWaylandDesktop::cleanupTestCase()
{
    fixture.stop();
    // The portal stops before weston; each process gets 5 s to end after terminate before it is
    // killed.
    for (QProcess* process : {&portal, &weston}) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
}

void TestWaylandDesktop::shortcutBringsUpTheBar()
{
    // The device control socket in a folder both sides see.
    const QString deviceSocket = runtime.filePath(QStringLiteral("lumora-device.sock"));
    // The path is set in the test's environment and also in the app's, so both sides use the same
    // socket.
    qputenv("LUMORA_DEVICE_SOCKET", deviceSocket.toLocal8Bit());
    fixture.setVariable(QStringLiteral("LUMORA_DEVICE_SOCKET"), deviceSocket);
    fixture.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    fixture.setVariable(QStringLiteral("WAYLAND_DISPLAY"), Socket);
    fixture.setVariable(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // An empty DISPLAY keeps the app off any X server; it must then log "no X11 display".
    fixture.setVariable(QStringLiteral("DISPLAY"), QString());
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    QVERIFY2(fixture.app().waitForOutput(QStringLiteral("no X11 display")),
             qPrintable(fixture.app().output()));
    // The shortcut is bound only after a keyboard with this serial is plugged; the wait below
    // shows the binding happened.
    QVERIFY(fixture.plugKeyboard(QStringLiteral("Orvik Z19 AI"), AiSerial));
    QVERIFY2(fixture.app().waitForOutput(QStringLiteral("the desktop's shortcut is bound")),
             qPrintable(fixture.app().output()));

    QDBusMessage activate = QDBusMessage::createMethodCall(
        PortalService, QStringLiteral("/org/lumora/FakePortal"),
        QStringLiteral("org.lumora.FakePortal"), QStringLiteral("Activate"));
    // The arguments are the shortcut's id and the activation token the app is expected to pass on.
    activate << QStringLiteral("open-chat") << QStringLiteral("token-1");
    // A blocking call that returns once the portal has answered.
    QDBusConnection::sessionBus().call(activate);
    // Exactly one request counted under this serial shows that the shortcut reached the app as
    // this keyboard's AI key.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.countRequestsFor(AiSerial), 1, 10000);
    QVERIFY2(fixture.app().waitForOutput(QStringLiteral("visible: true")),
             qPrintable(fixture.app().output()));
    // The shortcut's token goes to the compositor's xdg-activation; weston 10 has none, and
    // says so through us.
    QVERIFY2(fixture.app().waitForOutput(
                 QStringLiteral("the compositor has no xdg-activation; the desktop's activation "
                                "token is not used")),
             qPrintable(fixture.app().output()));
    qunsetenv("LUMORA_DEVICE_SOCKET");
}

QTEST_GUILESS_MAIN(TestWaylandDesktop)
#include "tst_waylanddesktop.moc"
