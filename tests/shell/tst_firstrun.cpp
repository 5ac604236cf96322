/*
 * Tests the first-run windows of ViewHandler. On a fresh config home the agreement window opens.
 * Ticking the box and agreeing stores FirstStart as the text "true" and swaps the agreement for
 * the guide, while refusing ends the application's event loop. Each test builds its own handler
 * inside a new TestEnvironment from init(), so config.json starts empty, and storedFirstStart
 * reads the flag back from disk. initTestCase points the service and engine URLs at a port nobody
 * listens on and routes http and https links to the UrlCatcher, whose list init() clears, so link
 * tests count exactly the URLs the views asked to open.
 */
#include "support/devserverprocess.h"
#include "support/testenvironment.h"

#include "core/jsonfile.h"
#include "core/languagemanager.h"
#include "shell/firstrunwindows.h"
#include "shell/settingspagemanager.h"
#include "shell/systemtrayicon.h"
#include "shell/viewhandler.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Nothing listens there: the start-up request for the provider list never leaves the machine,
// and the links are caught by the URL handler before any browser would see them.
const QByteArray ServiceUrl = "http://127.0.0.1:9";

// Finds a QML item by objectName anywhere in the window's QObject tree; a null window gives null,
// so a failed window lookup can be passed straight in.
QQuickItem* itemIn(QQuickWindow* window, const char* name)
{
    return window ? window->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

// Returns false for a missing or hidden item, so a test can QVERIFY that the control was really
// there to press instead of clicking empty space.
bool click(QQuickWindow* window, const char* name)
{
    QQuickItem* item = itemIn(window, name);
    if (!item || !item->isVisible())
        return false;
    // mouseClick takes window coordinates, so the item's own centre is mapped to the scene: a
    // 100x30 item whose top left is at scene (50, 20) is clicked at (100, 35).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// The Accessible attached object lives among the item's QObject children.
QString accessibleName(QObject* item)
{
    // The attached type is matched by class name because it is not a public C++ type here; with no
    // attached object the empty result makes the caller's check fail.
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    return QString();
}

QRect centred(const QSize& size, int raisedBy)
{
    // Integer-centred in the primary screen's available area, then moved up by raisedBy: on
    // 800x600 a 600x178 window sits at (100, 211), and a 524x262 window raised by 50 sits at (138,
    // 119).
    const QSize available = QGuiApplication::primaryScreen()->availableSize();
    return QRect((available.width() - size.width()) / 2,
                 (available.height() - size.height()) / 2 - raisedBy, size.width(), size.height());
}

} // namespace

// Stands in for the browser: records what the views ask to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL that QDesktopServices::openUrl passed on for http or https, in order of opening;
    // init() clears it per test.
    QList<QUrl> urls;

public slots:
    // setUrlHandler finds this by name as a slot, so it must stay a slot taking a const QUrl&.
    void openUrl(const QUrl& url) { urls.append(url); }
};

class TestFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshHomeShowsTheAgreement();
    void agreeWithoutTheTickDoesNothing();
    void tickAndAgreeOpenTheGuideAboveCentre();
    void linksOpenThePagesOfTheService_data();
    void linksOpenThePagesOfTheService();
    void laterStartOpensTheGuideDirectly();
    void openWindowFollowsALanguageChange();
    // Last: each runs the application's event loop until the window ends it.
    void refusingEndsTheApplication_data();
    void refusingEndsTheApplication();

private:
    // The handler reads the service URL from the environment while it is constructed, so the
    // variables must be set before this call.
    std::unique_ptr<ViewHandler> makeHandler();
    QJsonValue storedFirstStart() const;
    // Gives the agreement window once it is exposed, or null when the handler made none or it
    // never got exposed.
    QQuickWindow* shownAgreement(ViewHandler* handler);

    // Replaced in every init(), so each test starts with an empty config home.
    std::unique_ptr<TestEnvironment> env;
    // Lives as long as the test object because the URL handlers registered once in initTestCase
    // keep pointing at it.
    UrlCatcher catcher;
};

void TestFirstRun::initTestCase()
{
    // Registers the qml resource so the windows' QML can be loaded from qrc.
    Q_INIT_RESOURCE(qml);
    qputenv("LUMORA_SERVICE_URL", ServiceUrl);
    qputenv("LUMORA_ENGINE_URL", ServiceUrl);
    // Both schemes go to the catcher, so no browser is launched whichever scheme the links use.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "openUrl");
}

void TestFirstRun::init()
{
    env = std::make_unique<TestEnvironment>();
    QVERIFY(env->isValid());
    // Cleared so that the link test's count of one covers only its own click.
    catcher.urls.clear();
}

void TestFirstRun::cleanup()
{
    env.reset();
}

std::unique_ptr<ViewHandler> TestFirstRun::makeHandler()
{
    return std::make_unique<ViewHandler>();
}

QJsonValue TestFirstRun::storedFirstStart() const
{
    // Built the same way as the handler's user config path: <configHome>/<application
    // name>/configs/config.json.
    const QString path = env->configHome() + QLatin1Char('/') + QCoreApplication::applicationName()
        + QStringLiteral("/configs/config.json");
    // A missing file or key gives an undefined value, which differs from the text "false", so a
    // flag that was never written is caught.
    return JsonFile::read(path).document.object().value(QStringLiteral("FirstStart"));
}

QQuickWindow* TestFirstRun::shownAgreement(ViewHandler* handler)
{
    QQuickWindow* agreement = handler->firstRunWindows()->agreementWindow();
    // A null window is returned as it is, so the caller's QVERIFY reports it.
    if (agreement && !QTest::qWaitForWindowExposed(agreement))
        return nullptr;
    return agreement;
}

void TestFirstRun::freshHomeShowsTheAgreement()
{
    const auto handler = makeHandler();
    QQuickWindow* agreement = shownAgreement(handler.get());
    QVERIFY(agreement);
    QVERIFY(!handler->firstRunWindows()->guideWindow());
    // The agreement is 600x178, centred without being raised, frameless and kept above other
    // windows.
    QCOMPARE(agreement->geometry(), centred(QSize(600, 178), 0));
    QVERIFY(agreement->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(agreement->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Merely showing the agreement already writes the text "false", before the user chooses
    // anything.
    QCOMPARE(storedFirstStart(), QJsonValue(QStringLiteral("false")));
    QVERIFY(!handler->isVisible());

    // Every interactive item can be found and is named for screen readers.
    for (const char* name : {"agreeCheck", "userAgreementLink", "privacyPolicyLink", "cancelButton",
                             "agreeButton", "closeButton"}) {
        QQuickItem* item = itemIn(agreement, name);
        // The objectName is the failure message, so a failing row names its control.
        QVERIFY2(item, name);
        QVERIFY2(!accessibleName(item).isEmpty(), name);
    }
}

void TestFirstRun::agreeWithoutTheTickDoesNothing()
{
    const auto handler = makeHandler();
    QQuickWindow* agreement = shownAgreement(handler.get());
    QVERIFY(agreement);
    // Counts firstStartChanged to prove that no acceptance is announced.
    QSignalSpy accepted(handler.get(), &ViewHandler::firstStartChanged);

    QVERIFY(click(agreement, "agreeButton"));
    QVERIFY(agreement->isVisible());
    QVERIFY(!handler->firstStart());
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(storedFirstStart(), QJsonValue(QStringLiteral("false")));
    QVERIFY(!handler->firstRunWindows()->guideWindow());

    // Ticked and cleared again: still nothing.
    QVERIFY(click(agreement, "agreeCheck"));
    // The check box drives the handler's agreePolicy in both directions.
    QVERIFY(handler->agreePolicy());
    QVERIFY(click(agreement, "agreeCheck"));
    QVERIFY(!handler->agreePolicy());
    QVERIFY(click(agreement, "agreeButton"));
    QVERIFY(agreement->isVisible());
    QCOMPARE(storedFirstStart(), QJsonValue(QStringLiteral("false")));
}

void TestFirstRun::tickAndAgreeOpenTheGuideAboveCentre()
{
    const auto handler = makeHandler();
    QQuickWindow* agreement = shownAgreement(handler.get());
    QVERIFY(agreement);

    QVERIFY(click(agreement, "agreeCheck"));
    QVERIFY(handler->agreePolicy());
    QVERIFY(itemIn(agreement, "agreeCheck")->property("checked").toBool());
    QVERIFY(click(agreement, "agreeButton"));

    // Acceptance is synchronous: the flag and the file change before the click returns, while
    // hiding the agreement may happen later, hence QTRY.
    QVERIFY(handler->firstStart());
    QCOMPARE(storedFirstStart(), QJsonValue(QStringLiteral("true")));
    QTRY_VERIFY(!agreement->isVisible());
    QQuickWindow* guide = handler->firstRunWindows()->guideWindow();
    QVERIFY(guide);
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    // A guide opened right after the agreement is raised 50 above centre; at a later start it is
    // centred (see laterStartOpensTheGuideDirectly).
    QCOMPARE(guide->geometry(), centred(QSize(524, 262), 50));
    // Unlike the agreement, the guide does not stay above other windows.
    QVERIFY(!guide->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!handler->isVisible());

    // Closing the guide brings up the chat window.
    QVERIFY(click(guide, "closeButton"));
    QTRY_VERIFY(!guide->isVisible());
    QVERIFY(handler->isVisible());
}

void TestFirstRun::linksOpenThePagesOfTheService_data()
{
    // Each row holds the objectName of the link item and the page path the service must serve.
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("path");
    QTest::newRow("user agreement")
        << QByteArray("userAgreementLink") << QStringLiteral("/static/user-agreement.html");
    QTest::newRow("privacy policy")
        << QByteArray("privacyPolicyLink") << QStringLiteral("/static/privacy-policy.html");
}

// Against the stand-in of the maker's service, as in the demo: the caught address is the
// configured host's page, and that page is there.
void TestFirstRun::linksOpenThePagesOfTheService()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, path);
    // A local development server acts as the service for this row only.
    DevServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // The server URL is set only for the handler's construction and restored at once, so later
    // tests go back to the dead port.
    qputenv("LUMORA_SERVICE_URL", server.baseUrl().toUtf8());
    const auto handler = makeHandler();
    qputenv("LUMORA_SERVICE_URL", ServiceUrl);
    QCOMPARE(handler->serviceUrl(), server.baseUrl());
    QQuickWindow* agreement = shownAgreement(handler.get());
    QVERIFY(agreement);

    QVERIFY(click(agreement, link.constData()));
    // Exactly one URL is opened per click; scheme, host and port must be the configured service's,
    // and the path the row's page.
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    const QUrl service(server.baseUrl());
    QCOMPARE(url.scheme(), service.scheme());
    QCOMPARE(url.host(), service.host());
    QCOMPARE(url.port(), service.port());
    QCOMPARE(url.path(), path);
    QVERIFY(agreement->isVisible()); // reading the pages does not accept them
    QVERIFY(!handler->agreePolicy());

    QNetworkAccessManager network;
    // Declared after network, so the reply is destroyed before its manager.
    std::unique_ptr<QNetworkReply> page(network.get(QNetworkRequest(url)));
    QSignalSpy finished(page.get(), &QNetworkReply::finished);
    // Waits up to 10 s for the server, then requires status 200 and an HTML body.
    QVERIFY(finished.wait(10000));
    QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(page->readAll().contains("<html"));
}

void TestFirstRun::laterStartOpensTheGuideDirectly()
{
    {
        // The first handler is accepted and destroyed inside this scope, so the second one reads
        // the flag back from disk.
        const auto first = makeHandler();
        QQuickWindow* agreement = shownAgreement(first.get());
        QVERIFY(agreement);
        QVERIFY(click(agreement, "agreeCheck"));
        QVERIFY(click(agreement, "agreeButton"));
        QCOMPARE(storedFirstStart(), QJsonValue(QStringLiteral("true")));
    }
    const auto second = makeHandler();
    // A later start skips the agreement and centres the guide without raising it.
    QVERIFY(!second->firstRunWindows()->agreementWindow());
    QQuickWindow* guide = second->firstRunWindows()->guideWindow();
    QVERIFY(guide);
    QVERIFY(QTest::qWaitForWindowExposed(guide));
    QCOMPARE(guide->geometry(), centred(QSize(524, 262), 0));
    QVERIFY(second->firstStart());
    // How the AI key reaches Lumora here: on a desktop without raw keys or a portal (this
    // headless one), through a shortcut the user binds to the command; in both languages.
    QQuickItem* route = itemIn(guide, "guideRouteText");
    QVERIFY(route);
    QVERIFY(route->isVisible());
    // The route text shown is the handler's aiKeyHint, which names the toggle command.
    QCOMPARE(route->property("text").toString(), second->aiKeyHint());
    QVERIFY2(route->property("text").toString().contains(QStringLiteral("lumora --toggle")),
             qPrintable(route->property("text").toString()));
    // Switching to language index 0 re-renders the hint at once; the check looks for a marker word
    // of that language.
    second->languageManager()->setOptLanguageIndex(0);
    QVERIFY2(route->property("text").toString().contains(QStringLiteral("绑定")),
             qPrintable(route->property("text").toString()));
    // The tray's settings manager shows the same hint as the handler.
    QCOMPARE(second->systemTrayIcon()->settingsManager()->aiKeyHint(), second->aiKeyHint());
}

void TestFirstRun::openWindowFollowsALanguageChange()
{
    const auto handler = makeHandler();
    QQuickWindow* agreement = shownAgreement(handler.get());
    QVERIFY(agreement);
    QQuickItem* title = itemIn(agreement, "titleText");
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(),
             QStringLiteral("User Agreement and Privacy Policy"));
    // The open window follows the language change without being reopened, and switching back to
    // index 1 restores the English title.
    handler->languageManager()->setOptLanguageIndex(0);
    QCOMPARE(title->property("text").toString(), QStringLiteral("用户协议与隐私政策"));
    QCOMPARE(itemIn(agreement, "agreeButton")->property("text").toString(), QStringLiteral("同意"));
    handler->languageManager()->setOptLanguageIndex(1);
    QCOMPARE(title->property("text").toString(),
             QStringLiteral("User Agreement and Privacy Policy"));
}

void TestFirstRun::refusingEndsTheApplication_data()
{
    // The objectName of the control to press; an empty value means closing the window itself.
    QTest::addColumn<QByteArray>("control");
    QTest::newRow("cancel") << QByteArray("cancelButton");
    QTest::newRow("close cross") << QByteArray("closeButton");
    // The window manager's close (Alt+F4, the task bar) refuses as well.
    QTest::newRow("window closed") << QByteArray();
}

// The event loop of the application ends with 0, which is what main() returns.
void TestFirstRun::refusingEndsTheApplication()
{
    QFETCH(QByteArray, control);
    const auto handler = makeHandler();
    QQuickWindow* agreement = shownAgreement(handler.get());
    QVERIFY(agreement);

    bool clicked = false;
    // Deferred with a zero timer so the refusal happens inside the exec() below; using agreement
    // as context drops the call if the window is gone.
    QTimer::singleShot(0, agreement, [&] {
        clicked = control.isEmpty() ? agreement->close() : click(agreement, control.constData());
    });
    // Safety timer: a refusal that does not quit ends the loop with 1 after 10 s, failing the
    // comparison instead of hanging.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Proves the control was found and pressed, or that close() was accepted.
    QVERIFY(clicked);
    // Refusing leaves the stored flag at "false", so the next start shows the agreement again.
    QCOMPARE(storedFirstStart(), QJsonValue(QStringLiteral("false")));
}

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
