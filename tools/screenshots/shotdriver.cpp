/*
 * Drives the application through each screenshot. run checks the requested names against allShots,
 * and take then gives each shot fresh temporary XDG folders, lets the shot's function build and
 * arrange a window, and grabs it to the output folder as the shot's name with .png. Afterwards
 * take drops the window and the folders. The window is a ViewHandler held in handler, created by
 * openChatWindow or openBeforeAgreement against the server URL given to the constructor. item,
 * click, setText and ask find QML items by objectName under its content item. waitUntil and settle
 * pump the event loop in 20 ms slices, so everything stays on the calling thread.
 */
#include "shotdriver.h"

#include "chat/conversation/dialogmanager.h"
#include "chat/conversation/dialogmodel.h"
#include "chat/history/chathistorystore.h"
#include "service/ovseverhandler.h"
#include "shell/viewhandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QStandardPaths>

namespace {

// Sent to slotAiRequest as though a keyboard with this serial had asked.
const QString KeyboardSerial = QStringLiteral("SN-SCREENSHOTS");
constexpr int ReplyTimeoutMs = 15000;
constexpr int AnswerTimeoutMs = 60000;
constexpr int SettleMs = 400;

// Walks depth first, in pre-order, keeping every match including nested ones. The first element is
// therefore the earliest match in tree order.
QList<QQuickItem*> findItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == name)
            found.append(child);
        found.append(findItems(child, name));
    }
    return found;
}

} // namespace

ShotDriver::ShotDriver(const QString& serverUrl, const QString& outputDir)
    : server(serverUrl)
    , output(outputDir)
{ }

ShotDriver::~ShotDriver() = default;

bool ShotDriver::run(const QStringList& names)
{
    // Every requested name is checked before any shot is taken, so one unknown name fails the
    // whole run with no pictures written.
    const QVector<Shot> shots = allShots();
    for (const QString& name : names) {
        if (std::none_of(shots.begin(), shots.end(),
                         [&name](const Shot& shot) { return shot.name == name; })) {
            qWarning().noquote() << "screenshots: no shot named" << name;
            return false;
        }
    }
    QDir().mkpath(output);
    bool allTaken = true;
    for (const Shot& shot : shots) {
        // An empty list means every shot.
        if (!names.isEmpty() && !names.contains(shot.name))
            continue;
        const bool taken = take(shot);
        qInfo().noquote() << "screenshots:" << shot.name << (taken ? "saved" : "FAILED");
        // A failed shot does not stop the rest; it only makes the run's result false.
        allTaken = allTaken && taken;
    }
    return allTaken;
}

bool ShotDriver::take(const Shot& shot)
{
    // Must run before the shot's function: openBeforeAgreement dereferences folders, and
    // storeConversation relies on the XDG variables set there.
    prepareFolders();
    QQuickWindow* target = shot.take(*this);
    bool saved = false;
    if (target) {
        settle();
        const QImage image = target->grabWindow();
        // A null grab or a failed save both count as not saved.
        saved = !image.isNull()
            && image.save(output + QLatin1Char('/') + shot.name + QStringLiteral(".png"));
    }
    // The window is destroyed before the temporary directory it was configured with is removed.
    handler.reset();
    folders.reset();
    return saved;
}

// Fresh configuration and history folders per shot; the first-run agreement counts as
// accepted, so the chat window is what the user sees.
void ShotDriver::prepareFolders()
{
    folders = std::make_unique<QTemporaryDir>();
    const QString root = folders->path();
    // QStandardPaths on Linux reads these variables, so every configuration and data path the
    // application resolves lands under this shot's temporary root.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    const QString configDir = root + QStringLiteral("/config/")
        + QCoreApplication::applicationName() + QStringLiteral("/configs");
    QDir().mkpath(configDir);
    QFile config(configDir + QStringLiteral("/config.json"));
    // If the file cannot be opened, no configuration is written and nothing is reported.
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"SkinMode": "0", "FirstStart": "true", "StartUpAuto": "false"})");
}

ViewHandler* ShotDriver::openChatWindow(bool pressKey)
{
    // The service and the engine both point at the same server.
    qputenv("LUMORA_SERVICE_URL", server.toUtf8());
    qputenv("LUMORA_ENGINE_URL", server.toUtf8());
    handler = std::make_unique<ViewHandler>();
    handler->firstRunWindows()->closeGuide();
    handler->setSource(QUrl(QStringLiteral("qrc:/MainView.qml")));
    // On a failed load the QML errors are logged and null is returned.
    if (handler->status() != QQuickView::Ready) {
        qWarning() << "screenshots: the chat view did not load" << handler->errors();
        return nullptr;
    }
    // Provider record 0 turning non-empty is taken as the server having answered.
    const bool ready = waitUntil([this] { return !handler->serverHandler()->apiInfo(0).isEmpty(); },
                                 ReplyTimeoutMs, QStringLiteral("the provider records"));
    if (!ready)
        return nullptr;
    // The lambda flags the first count reply after the request. Without pressKey no request is
    // sent and the view is only shown.
    if (pressKey) {
        bool replied = false;
        QObject::connect(handler->serverHandler(), &OvSeverHandler::sigAICountValue, handler.get(),
                         [&replied] { replied = true; });
        handler->slotAiRequest(KeyboardSerial);
        if (!waitUntil([&replied] { return replied; }, ReplyTimeoutMs,
                       QStringLiteral("the usage reply")))
            return nullptr;
    } else {
        handler->show();
    }
    // Centred, low on a 1920x1080 screen: room above for the chat panel.
    handler->setXandY((1920 - 576) / 2, 900, 576, 66);
    // The arguments put the bar at x = (1920 − 576) / 2 = 672, y = 900, 576 by 66. The settle lets
    // the move and resize apply.
    settle();
    return handler.get();
}

ViewHandler* ShotDriver::openBeforeAgreement()
{
    qputenv("LUMORA_SERVICE_URL", server.toUtf8());
    qputenv("LUMORA_ENGINE_URL", server.toUtf8());
    // Truncates the config.json written by prepareFolders, dropping FirstStart so the agreement is
    // asked for. It needs prepareFolders to have run first.
    QFile config(folders->path() + QStringLiteral("/config/") + QCoreApplication::applicationName()
                 + QStringLiteral("/configs/config.json"));
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(R"({"SkinMode": "0", "StartUpAuto": "false"})");
    config.close();
    // Unlike openChatWindow, no QML source is loaded and the guide is not closed. Only the settle
    // follows.
    handler = std::make_unique<ViewHandler>();
    settle();
    return handler.get();
}

ViewHandler* ShotDriver::window() const
{
    return handler.get();
}

QList<QQuickItem*> ShotDriver::items(const QString& name) const
{
    // From the window's content item: the view and the popups on its overlay.
    if (!handler || !handler->contentItem())
        return {};
    return findItems(handler->contentItem(), name);
}

QQuickItem* ShotDriver::item(const QString& name) const
{
    const QList<QQuickItem*> found = items(name);
    // The warning names the missing item, so a failed shot shows which lookup failed.
    if (found.isEmpty())
        qWarning().noquote() << "screenshots: no item named" << name;
    return found.isEmpty() ? nullptr : found.first();
}

bool ShotDriver::click(const QString& name)
{
    QQuickItem* target = item(name);
    if (!target)
        return false;
    // Invokes the item's clicked member, which fails if the item has none. The settle runs either
    // way.
    const bool clicked = QMetaObject::invokeMethod(target, "clicked");
    settle();
    return clicked;
}

bool ShotDriver::setText(const QString& name, const QString& text)
{
    QQuickItem* target = item(name);
    // setProperty returns false when the item declares no text property, so a wrong item fails
    // here.
    if (!target || !target->setProperty("text", text))
        return false;
    settle();
    return true;
}

bool ShotDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs,
                           const QString& what)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the timer, so one that already holds returns at once. Each
    // pass processes events for at most 20 ms.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            qWarning().noquote() << "screenshots: gave up waiting for" << what;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void ShotDriver::settle()
{
    QElapsedTimer timer;
    timer.start();
    // Always pumps the full 400 ms, even with nothing pending.
    while (timer.elapsed() < SettleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ShotDriver::storeConversation(const QString& fileName, const QString& title,
                                   const QStringList& questionsAndAnswers) const
{
    // AppLocalDataLocation resolves under the XDG_DATA_HOME that prepareFolders set.
    const ChatHistoryStore store(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    store.loadIndex();
    // The entry's date is parsed from the file name; a name not in yyyyMMddHHmmss gives an invalid
    // date.
    store.appendIndexEntry(title, fileName,
                           QDateTime::fromString(fileName, QStringLiteral("yyyyMMddHHmmss")));
    // Index 0 is flagged as the first message, and i % 2 alternates 0 and 1. A list of question,
    // answer is therefore stored as 0 then 1.
    for (int i = 0; i < questionsAndAnswers.size(); ++i)
        store.appendMessage(fileName, i == 0, i % 2, questionsAndAnswers.at(i), QString());
}

bool ShotDriver::ask(const QString& question)
{
    DialogManager* manager = handler->dialogManager();
    // The answer counts as done only once responseGenerated holds and exactly two rows, question
    // and answer, have been added. For example, 4 rows before asking means waiting for 6.
    const int rows = manager->dialogModel()->rowCount();
    if (!setText(QStringLiteral("input"), question) || !click(QStringLiteral("sendButton")))
        return false;
    const bool answered = waitUntil(
        [manager, rows] {
            return manager->responseGenerated() && manager->dialogModel()->rowCount() == rows + 2;
        },
        AnswerTimeoutMs, QStringLiteral("the answer"));
    settle();
    return answered;
}
