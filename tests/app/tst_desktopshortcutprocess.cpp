#include "aikeyfixture.h"
#include "x11desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString AiSerial = QStringLiteral("SN-PORTAL-0001");
constexpr int CollapsedWidth = 576;

QVariant control(const QString& method, const QList<QVariant>& arguments = {})
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, QStringLiteral("/org/lumora/FakePortal"),
                                       QStringLiteral("org.lumora.FakePortal"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call).arguments().value(0);
}

} // namespace

// The built program in a Wayland session, where no program hears the keyboard: the AI key comes
// through the desktop portal's global shortcut (a stand-in portal on a session bus of the
// test's own). The program says who it is first, binds the shortcut with the AI key as the
// preferred trigger, and a press of the shortcut brings the bar up for the keyboard.
class TestDesktopShortcutProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shortcutBringsUpTheBar();

private:
    QProcess portal;
    AiKeyFixture fixture;
};

void TestDesktopShortcutProcess::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run this test under dbus-run-session");
    portal.setProcessChannelMode(QProcess::ForwardedChannels);
    portal.start(QStringLiteral(LUMORA_FAKE_PORTAL_PATH), {QStringLiteral("0")});
    QVERIFY2(portal.waitForStarted(), qPrintable(portal.errorString()));
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(PortalService));
}

void TestDesktopShortcutProcess::cleanupTestCase()
{
    fixture.stop();
    portal.terminate();
    portal.waitForFinished(5000);
}

void TestDesktopShortcutProcess::shortcutBringsUpTheBar()
{
    // The X server stands in for the compositor's windows; the session says Wayland.
    fixture.setVariable(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-lumora-test"));
    QVERIFY2(fixture.start(), qPrintable(fixture.error()));
    QVERIFY(fixture.plugKeyboard(QStringLiteral("Orvik Z19 AI"), AiSerial));
    QVERIFY2(fixture.app().waitForOutput(QStringLiteral("the desktop's shortcut is bound")),
             qPrintable(fixture.app().output()));
    QVERIFY(fixture.app().waitForOutput(
        QStringLiteral("The AI key reaches Lumora: Through your desktop's shortcut: Launch (3)")));
    QCOMPARE(control(QStringLiteral("BoundTrigger")).toString(), QStringLiteral("XF86Launch3"));
    QCOMPARE(control(QStringLiteral("RegisteredFirst")).toString(),
             QStringLiteral("com.orvik.lumora"));

    control(QStringLiteral("Activate"), {QStringLiteral("open-chat"), QStringLiteral("token-1")});
    QTRY_COMPARE_WITH_TIMEOUT(fixture.countRequestsFor(AiSerial), 1, 10000);
    QTRY_VERIFY(X11Desktop::visibleWindowOfWidth(fixture.app().processId(), CollapsedWidth).id
                != 0);
}

QTEST_GUILESS_MAIN(TestDesktopShortcutProcess)
#include "tst_desktopshortcutprocess.moc"
