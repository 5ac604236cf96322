#include "managerfixture.h"

#include "chat/conversation/dialogmanager.h"
#include "chat/history/dialoginfomodel.h"
#include "core/configengine.h"
#include "core/constants.h"
#include "service/ovseverhandler.h"

#include <QJsonDocument>
#include <QSignalSpy>

ManagerFixture::ManagerFixture() = default;

ManagerFixture::~ManagerFixture() = default;

bool ManagerFixture::startServer(int paceMs)
{
    // If the process fails to start, this returns before the client exists, so the caller's
    // QVERIFY ends the case before any client call.
    if (!server.start({QStringLiteral("--pace-ms"), QString::number(paceMs)}))
        return false;
    client = std::make_unique<StandInClient>(server.baseUrl());
    return true;
}

void ManagerFixture::init(const QString& serial)
{
    env = std::make_unique<TestEnvironment>();
    qputenv("LUMORA_SERVICE_URL", server.baseUrl().toUtf8());
    qputenv("LUMORA_ENGINE_URL", server.baseUrl().toUtf8());
    client->setScenario("normal");
    sn = serial;
    configuration = std::make_unique<ConfigEngine>();
    configuration->initialize({{QStringLiteral("AppVer3ConfigPath"), CONFIGS_DIR_NAME}});
}

void ManagerFixture::cleanup()
{
    // The manager was given raw pointers to the service and the configuration, so it is destroyed
    // before either of them.
    dialogs.reset();
    web.reset();
    configuration.reset();
    env.reset();
}

DialogManager* ManagerFixture::makeManager()
{
    web = std::make_unique<OvSeverHandler>();
    QSignalSpy listed(web.get(), &OvSeverHandler::sigAIApiReply);
    web->requestApiList();
    // Returns null, with no manager built, when the provider list reply does not come within five
    // seconds.
    if (!listed.wait(5000))
        return nullptr;
    dialogs = std::make_unique<DialogManager>(configuration.get(), web.get());
    dialogs->setDeviceSn(sn);
    return dialogs.get();
}

ChatHistoryStore ManagerFixture::store() const
{
    return ChatHistoryStore(configuration->dataLocation());
}

QVector<ChatHistoryStore::Message> ManagerFixture::storedMessages(int conversation) const
{
    // Pending history writes are flushed first, so the file read below includes everything the
    // manager has queued.
    dialogs->flushHistory();
    // A negative argument means the open conversation. Any other value is a list row, e.g. 4 for
    // the fifth conversation.
    const int row = conversation < 0 ? dialogs->currentIndex() : conversation;
    const QString fileName = dialogs->dialogInfoModel()->items().at(row).fileName;
    return store().loadConversation(fileName).messages;
}

int ManagerFixture::usedCount() const
{
    const QJsonObject reply = client->count(QStringLiteral("/v1/ai/api/getCount"), sn);
    return reply.value(QStringLiteral("data"))
        .toObject()
        .value(QStringLiteral("usedCount"))
        .toInt();
}

int ManagerFixture::heldStreamsClosed() const
{
    const StandInClient::Answer answer = client->get(QStringLiteral("/dev/engine/held"));
    // toInt(-1) makes a missing field or an unparsable reply read as -1, which never matches a
    // real tally.
    return QJsonDocument::fromJson(answer.body)
        .object()
        .value(QStringLiteral("closedByClient"))
        .toInt(-1);
}

void ManagerFixture::writeConversation(const QString& fileName, const QString& title,
                                       const QDateTime& time, const QStringList& messages) const
{
    const ChatHistoryStore history = store();
    history.appendIndexEntry(title, fileName, time);
    for (int i = 0; i < messages.size(); ++i)
        history.appendMessage(fileName, i == 0, i % 2, messages.at(i), QString());
}
