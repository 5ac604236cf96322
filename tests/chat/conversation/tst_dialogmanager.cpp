#include "chat/conversation/dialogmanager.h"
#include "chat/conversation/dialogmodel.h"
#include "chat/history/chathistorystore.h"
#include "chat/history/dialoginfomodel.h"
#include "chat/markdown/markdownrenderer.h"
#include "core/configengine.h"
#include "core/constants.h"
#include "service/ovseverhandler.h"
#include "support/devserverprocess.h"
#include "support/standinclient.h"
#include "support/testenvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// These are the exact status texts the manager is expected to show and store in the answer row.
const QString Placeholder = QStringLiteral("Generating response...");
const QString NetworkError = QStringLiteral("Network error, please check your connection.");
const QString ServerBusy = QStringLiteral("The server is busy, please try again later.");
const QString Refusal = QStringLiteral(
    "I'm sorry, I can't provide this information. If you have any other questions or need "
    "help with anything else, I\u2019d be happy to assist!:)");

} // namespace

// Drives the conversation manager end to end: the real web service client and provider
// client against both halves of the stand-in server, history files in a private folder.
class TestDialogManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstQuestionIsShownStoredAndCounted();
    void noProviderRecordGivesNetworkError();
    void failuresBecomeStoredStatusRows_data();
    void failuresBecomeStoredStatusRows();
    void errorAfterTheFinalReplyKeepsTheAnswer();
    void lateStreamDataChangesNothing_data();
    void lateStreamDataChangesNothing();
    void anEmptyEventClearsAnswerAndReasoning();
    void aBurstOfEventsEndsWithTheLastAtOnce();
    void regenerateReplacesOnlyTheAnswer();
    void copyPutsPlainTextOnTheClipboard();
    void reopenedConversationContinuesItsSession();
    void modeFlagsPickTheProviderRecord_data();
    void modeFlagsPickTheProviderRecord();
    void renameChangesListAndIndex();
    void conversationsInTheSameSecondGetTheirOwnFiles();

private:
    void makeManager();
    void askAndWait(const QString& question);
    QJsonObject lastEngineRequest();
    QVector<ChatHistoryStore::Message> storedMessages(int conversation = -1) const;
    int usedCount(const QString& serial);

    DevServerProcess server;
    std::unique_ptr<StandInClient> standIn;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ConfigEngine> config;
    std::unique_ptr<OvSeverHandler> service;
    std::unique_ptr<DialogManager> manager;
    QString serial;
};

void TestDialogManager::initTestCase()
{
    QVERIFY2(server.start({QStringLiteral("--pace-ms"), QStringLiteral("2")}),
             qPrintable(server.errorText()));
    standIn = std::make_unique<StandInClient>(server.baseUrl());
}

void TestDialogManager::init()
{
    env = std::make_unique<TestEnvironment>();
    qputenv("LUMORA_SERVICE_URL", server.baseUrl().toUtf8());
    qputenv("LUMORA_ENGINE_URL", server.baseUrl().toUtf8());
    QVERIFY(standIn->setScenario("normal"));
    // Per-function and per-row serial, e.g. SN-modeFlagsPickTheProviderRecord-both, so server-side
    // counts never carry over between tests.
    serial = QStringLiteral("SN-%1-%2")
                 .arg(QString::fromLatin1(QTest::currentTestFunction()))
                 .arg(QString::fromLatin1(QTest::currentDataTag()));
    config = std::make_unique<ConfigEngine>();
    config->initialize({{QStringLiteral("AppVer3ConfigPath"), CONFIGS_DIR_NAME}});
}

void TestDialogManager::cleanup()
{
    // Reverse order of creation: the manager holds raw pointers to the service and the
    // configuration.
    manager.reset();
    service.reset();
    config.reset();
    env.reset();
}

// A manager whose web service client already holds the provider list.
void TestDialogManager::makeManager()
{
    service = std::make_unique<OvSeverHandler>();
    QSignalSpy listed(service.get(), &OvSeverHandler::sigAIApiReply);
    service->requestApiList();
    QVERIFY(listed.wait(5000));
    manager = std::make_unique<DialogManager>(config.get(), service.get());
    manager->setDeviceSn(serial);
}

void TestDialogManager::askAndWait(const QString& question)
{
    manager->sendMessage(question);
    // Waits up to 15 s for the manager to report that the answer has ended, whether with text or
    // with a status row.
    QTRY_VERIFY_WITH_TIMEOUT(manager->responseGenerated(), 15000);
}

QJsonObject TestDialogManager::lastEngineRequest()
{
    const StandInClient::Answer answer = standIn->get(QStringLiteral("/dev/engine/last-request"));
    const QJsonObject reply = QJsonDocument::fromJson(answer.body).object();
    return QJsonDocument::fromJson(reply.value(QStringLiteral("body")).toString().toUtf8())
        .object();
}

QVector<ChatHistoryStore::Message> TestDialogManager::storedMessages(int conversation) const
{
    // Pending history writes are flushed first, so the read sees everything queued. A negative row
    // means the open conversation.
    manager->flushHistory();
    const int row = conversation < 0 ? manager->currentIndex() : conversation;
    const QString fileName = manager->dialogInfoModel()->items().at(row).fileName;
    return ChatHistoryStore(config->dataLocation()).loadConversation(fileName).messages;
}

int TestDialogManager::usedCount(const QString& sn)
{
    const QJsonObject reply = standIn->count(QStringLiteral("/v1/ai/api/getCount"), sn);
    return reply.value(QStringLiteral("data"))
        .toObject()
        .value(QStringLiteral("usedCount"))
        .toInt();
}

void TestDialogManager::firstQuestionIsShownStoredAndCounted()
{
    makeManager();
    manager->setReasonModeActive(true); // deep thinking: reasoning before the answer
    DialogModel* messages = manager->dialogModel();
    // The model tester checks each signal the model emits during the test against its rows and
    // data.
    QAbstractItemModelTester tester(messages);
    QSignalSpy resets(messages, &QAbstractItemModel::modelReset);
    QSignalSpy changes(messages, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(service.get(), &OvSeverHandler::sigAICountValue);

    const QString question =
        QStringLiteral("What makes a keyboard pleasant to type on? [fault:short] ...");
    manager->sendMessage(question);

    QCOMPARE(manager->dialogInfoModel()->rowCount(), 1);
    const DialogInfoRecord info = manager->dialogInfoModel()->items().at(0);
    // The conversation title is the first 30 characters of the question.
    QCOMPARE(info.title, question.left(30));
    // The file name is 14 digits, in the yyyyMMddHHmmss form that
    // conversationsInTheSameSecondGetTheirOwnFiles builds by hand.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(info.fileName).hasMatch());
    QCOMPARE(manager->currentIndex(), 0);
    QCOMPARE(messages->rowCount(), 2);
    QCOMPARE(messages->contentAt(0), question);
    QCOMPARE(messages->contentAt(1), Placeholder);
    manager->flushHistory();
    const ChatHistoryStore store(config->dataLocation());
    QCOMPARE(store.loadIndex().size(), 1);
    QCOMPARE(storedMessages().size(), 1); // the placeholder is not stored

    QTRY_VERIFY_WITH_TIMEOUT(manager->responseGenerated(), 15000);
    QCOMPARE(messages->rowCount(), 2);
    QCOMPARE(resets.count(), 1); // the placeholder went once, at the first event
    bool answerReplaced = false;
    bool reasoningReplaced = false;
    // The third argument of dataChanged is the role list. A change carrying only role 1 or only
    // role 2 shows the answer or the reasoning was updated on its own, rather than the whole row.
    for (const QList<QVariant>& change : changes) {
        const auto roles = change.at(2).value<QVector<int>>();
        answerReplaced |= roles == QVector<int> {1};
        reasoningReplaced |= roles == QVector<int> {2};
    }
    QVERIFY(answerReplaced);
    QVERIFY(reasoningReplaced);

    const DialogRecord answer = messages->items().at(1);
    QCOMPARE(answer.sender, 1);
    // The answer is kept as an HTML fragment: it has the html tag but no body element.
    QVERIFY(answer.content.contains(QLatin1String("<html>")));
    QVERIFY(!answer.content.contains(QLatin1String("<body")));
    QVERIFY(!answer.reasoningContent.isEmpty());

    const auto stored = storedMessages();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).content, answer.content);
    QCOMPARE(stored.at(1).reasoningContent, answer.reasoningContent);

    QTRY_COMPARE(counted.count(), 1);
    QCOMPARE(usedCount(serial), 1);
}

void TestDialogManager::noProviderRecordGivesNetworkError()
{
    // In this scenario the provider list has no record the manager can use for the question.
    QVERIFY(standIn->setScenario("foreign-only"));
    makeManager();
    manager->sendMessage(QStringLiteral("Anyone there?"));

    // No wait is needed: the network error row is written, and the answer reported done, within
    // sendMessage.
    QVERIFY(manager->responseGenerated());
    QCOMPARE(manager->dialogModel()->rowCount(), 2);
    QCOMPARE(manager->dialogModel()->contentAt(1), NetworkError);
    const auto stored = storedMessages();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).content, NetworkError);
}

void TestDialogManager::failuresBecomeStoredStatusRows_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");
    QTest::newRow("http error") << QStringLiteral("http500") << ServerBusy;
    QTest::newRow("error event") << QStringLiteral("error-event") << ServerBusy;
    QTest::newRow("refusal") << QStringLiteral("refuse") << Refusal;
}

// Failures before any answer text; a failure after part of the answer keeps that part
// (tst_conversationcontrol).
void TestDialogManager::failuresBecomeStoredStatusRows()
{
    QFETCH(QString, fault);
    QFETCH(QString, text);
    makeManager();
    askAndWait(QStringLiteral("Tell me [fault:%1]").arg(fault));

    QCOMPARE(manager->dialogModel()->rowCount(), 2);
    QCOMPARE(manager->dialogModel()->contentAt(1), text);
    const auto stored = storedMessages();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).content, text);
    QCOMPARE(usedCount(serial), 0); // failures are not counted
}

void TestDialogManager::errorAfterTheFinalReplyKeepsTheAnswer()
{
    makeManager();
    askAndWait(QStringLiteral("Short one [fault:short]"));
    const QString answer = manager->dialogModel()->contentAt(1);

    // An error signal after the final reply must leave the finished answer and the file untouched.
    emit manager->providerClient()->error(DeepSeekHandler::ServerBusy);
    QCOMPARE(manager->dialogModel()->rowCount(), 2);
    QCOMPARE(manager->dialogModel()->contentAt(1), answer);
    QCOMPARE(storedMessages().size(), 2);
}

void TestDialogManager::lateStreamDataChangesNothing_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("after the final reply") << QStringLiteral("Short one [fault:short]");
    QTest::newRow("after a refusal") << QStringLiteral("Bad one [fault:refuse]");
}

// The network may still hand over events once the answer has ended; the answer on screen and
// in the file stays as it ended, and is neither stored nor counted again.
void TestDialogManager::lateStreamDataChangesNothing()
{
    QFETCH(QString, question);
    makeManager();
    askAndWait(question);
    const QString answer = manager->dialogModel()->contentAt(1);
    const QVector<ChatHistoryStore::Message> stored = storedMessages();
    QCOMPARE(stored.size(), 2);

    DeepSeekHandler* provider = manager->providerClient();
    // Late events of every kind arrive: answer text, reasoning, and a final event.
    emit provider->receivedStreamingData(QStringLiteral("Late **text**"), QString(), false);
    emit provider->receivedStreamingData(QString(), QStringLiteral("late thought"), false);
    emit provider->receivedStreamingData(QStringLiteral("Late **text** ended"), QString(), true);
    QCOMPARE(manager->dialogModel()->rowCount(), 2);
    QCOMPARE(manager->dialogModel()->contentAt(1), answer);
    // The reasoning stays empty, so the late thought was dropped along with the late text.
    QCOMPARE(manager->dialogModel()->items().at(1).reasoningContent, QString());
    QCOMPARE(storedMessages().size(), 2);
    QCOMPARE(storedMessages().at(1).content, stored.at(1).content);
    QVERIFY(manager->responseGenerated());
}

void TestDialogManager::anEmptyEventClearsAnswerAndReasoning()
{
    makeManager();
    // Builds a conversation by hand, with a question row and a placeholder row, so that only the
    // events emitted below reach the answer and no request is sent.
    manager->dialogInfoModel()->append(QStringLiteral("t"), QStringLiteral("20260101000000"),
                                       QDateTime::currentDateTime());
    manager->setCurrentIndex(manager->dialogInfoModel()->rowCount() - 1);
    manager->dialogModel()->append(0, QStringLiteral("q"), QString());
    manager->dialogModel()->append(1, Placeholder, QString());
    DeepSeekHandler* provider = manager->providerClient();
    emit provider->receivedStreamingData(QString(), QStringLiteral("thinking"), false);
    emit provider->receivedStreamingData(QStringLiteral("partial *answer*"), QString(), false);
    // Updates within one frame are shown together at the frame's end.
    QTRY_VERIFY(manager->dialogModel()->items().at(1).content.contains(QStringLiteral("answer")));
    QVERIFY(manager->dialogModel()->items().at(1).reasoningContent.contains(
        QStringLiteral("thinking")));

    // An event with both parts empty clears the answer and the reasoning instead of being ignored.
    emit provider->receivedStreamingData(QString(), QString(), false);
    QTRY_COMPARE(manager->dialogModel()->items().at(1).content, QString());
    QCOMPARE(manager->dialogModel()->items().at(1).reasoningContent, QString());
    // A final event is rendered at once, so the check below needs no wait.
    emit provider->receivedStreamingData(QStringLiteral("fresh"), QString(), true);
    QCOMPARE(manager->dialogModel()->contentAt(1),
             MarkdownRenderer::toHtml(QStringLiteral("fresh")));
}

// Events that arrive faster than frames are shown at most once per frame, but the final one
// is shown at once, complete; it is stored once converted whole, off the window's thread.
void TestDialogManager::aBurstOfEventsEndsWithTheLastAtOnce()
{
    makeManager();
    manager->dialogInfoModel()->append(QStringLiteral("t"), QStringLiteral("20260101000001"),
                                       QDateTime::currentDateTime());
    manager->setCurrentIndex(manager->dialogInfoModel()->rowCount() - 1);
    manager->dialogModel()->append(0, QStringLiteral("q"), QString());
    manager->dialogModel()->append(1, Placeholder, QString());
    QSignalSpy changes(manager->dialogModel(), &QAbstractItemModel::dataChanged);
    DeepSeekHandler* provider = manager->providerClient();
    QString answer;
    // Fifty non-final events are emitted in a tight loop, with no return to the event loop between
    // them.
    for (int i = 0; i < 50; ++i) {
        answer += QStringLiteral("Part %1 of the **answer**.\n\n").arg(i);
        emit provider->receivedStreamingData(answer, QString(), false);
    }
    // Fewer than ten dataChanged signals for fifty events shows that the updates were merged per
    // frame.
    QVERIFY(changes.count() < 10);
    answer += QStringLiteral("The end.");
    emit provider->receivedStreamingData(answer, QString(), true);
    // Checked with no wait: the whole conversion of the final event is shown synchronously.
    QCOMPARE(manager->dialogModel()->contentAt(1), MarkdownRenderer::toHtml(answer));
    QTRY_VERIFY(manager->responseGenerated());
    QCOMPARE(manager->dialogModel()->contentAt(1), MarkdownRenderer::toHtml(answer));
    // The hand-added question row never reached the file, so the stored answer is message 0 and
    // the only one.
    QCOMPARE(storedMessages().size(), 1);
    QCOMPARE(storedMessages().at(0).content, MarkdownRenderer::toHtml(answer));
}

void TestDialogManager::regenerateReplacesOnlyTheAnswer()
{
    makeManager();
    const QString question = QStringLiteral("Once more [fault:short]");
    askAndWait(question);
    QCOMPARE(storedMessages().size(), 2);

    // regenerate takes the old answer off the screen and out of the file, then asks the same
    // question again.
    manager->regenerate();
    QCOMPARE(manager->dialogModel()->rowCount(), 2);
    QCOMPARE(manager->dialogModel()->contentAt(0), question);
    QCOMPARE(manager->dialogModel()->contentAt(1), Placeholder);
    QCOMPARE(storedMessages().size(), 1); // the old answer left the file too

    QTRY_VERIFY_WITH_TIMEOUT(manager->responseGenerated(), 15000);
    const auto stored = storedMessages();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).content, question);
    QCOMPARE(stored.at(1).sender, 1);

    // Nothing to do on an empty list.
    manager->dialogModel()->clearAll();
    manager->regenerate();
    QCOMPARE(manager->dialogModel()->rowCount(), 0);
}

void TestDialogManager::copyPutsPlainTextOnTheClipboard()
{
    makeManager();
    DialogModel* messages = manager->dialogModel();
    messages->append(0, QStringLiteral("A **question** stays as typed"), QString());
    messages->append(1, Placeholder, QString());
    // The slot is called by name through the meta-object, as a connected signal would reach it.
    // invokeMethod returns false if no such invokable method exists.
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "onReceivedStreamingData",
                                      Q_ARG(QString, QStringLiteral("Type **gently**, please.")),
                                      Q_ARG(QString, QString()), Q_ARG(bool, false)));
    const QString html = messages->contentAt(1);
    QVERIFY(html.contains(QLatin1String("font-weight:600;\">gently</span>")));
    QVERIFY(!html.contains(QLatin1String("<body")));

    QClipboard* clipboard = QGuiApplication::clipboard();
    manager->copy(1);
    // Copy puts the answer's plain text on the clipboard, with the HTML markup removed.
    QCOMPARE(clipboard->text(), QStringLiteral("Type gently, please."));
    manager->copy(0);
    // Copying a question row leaves empty text on the clipboard.
    QCOMPARE(clipboard->text(), QString());
    clipboard->setText(QStringLiteral("untouched"));
    // Out-of-range indexes, -1 and 2 for a two-row list, leave the clipboard as it was.
    manager->copy(-1);
    manager->copy(2);
    QCOMPARE(clipboard->text(), QStringLiteral("untouched"));
}

void TestDialogManager::reopenedConversationContinuesItsSession()
{
    const QString fileName = QStringLiteral("20261201093000");
    const ChatHistoryStore store(config->dataLocation());
    // Writes a stored conversation of three question and answer pairs before the manager is built,
    // so it is already in the list when the manager starts.
    store.appendIndexEntry(QStringLiteral("Earlier"), fileName,
                           QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    for (int i = 0; i < 3; ++i) {
        store.appendMessage(fileName, i == 0, 0, QStringLiteral("question %1").arg(i), QString());
        store.appendMessage(fileName, false, 1, QStringLiteral("<p>answer %1</p>").arg(i),
                            QString());
    }
    makeManager();
    QCOMPARE(manager->dialogInfoModel()->rowCount(), 1);
    manager->setCurrentIndex(0);
    // The current index must be set first: parsing loads the conversation at that index, here six
    // rows.
    manager->parseJSONToCurrentChat();
    QCOMPARE(manager->dialogModel()->rowCount(), 6);
    QVERIFY(manager->responseGenerated());

    askAndWait(QStringLiteral("And now? [fault:short]"));
    QJsonObject sent = lastEngineRequest();
    // A reopened conversation sends 3, the number of stored pairs, as request_id, and its file
    // name as session_id.
    QCOMPARE(sent.value(QStringLiteral("request_id")), QJsonValue(QStringLiteral("3")));
    QCOMPARE(sent.value(QStringLiteral("session_id")), QJsonValue(fileName));
    QCOMPARE(sent.value(QStringLiteral("visitor_biz_id")), QJsonValue(serial));
    // The file now holds eight messages: the six earlier ones plus the new question and its
    // answer.
    QCOMPARE(store.loadConversation(fileName).messages.size(), 8);

    // A conversation started in this run sends 0 with every question.
    manager->dialogModel()->clearAll();
    askAndWait(QStringLiteral("Fresh start [fault:short]"));
    askAndWait(QStringLiteral("Second question [fault:short]"));
    sent = lastEngineRequest();
    QCOMPARE(sent.value(QStringLiteral("request_id")), QJsonValue(QStringLiteral("0")));
    QCOMPARE(sent.value(QStringLiteral("session_id")),
             QJsonValue(manager->dialogInfoModel()->items().at(1).fileName));
}

void TestDialogManager::modeFlagsPickTheProviderRecord_data()
{
    QTest::addColumn<bool>("reason");
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("key");
    QTest::newRow("normal") << false << false << QStringLiteral("lumora-dev-mode-0");
    QTest::newRow("deep thinking") << true << false << QStringLiteral("lumora-dev-mode-1");
    QTest::newRow("online search") << false << true << QStringLiteral("lumora-dev-mode-2");
    QTest::newRow("both") << true << true << QStringLiteral("lumora-dev-mode-3");
}

void TestDialogManager::modeFlagsPickTheProviderRecord()
{
    QFETCH(bool, reason);
    QFETCH(bool, search);
    QFETCH(QString, key);
    makeManager();
    manager->setReasonModeActive(reason);
    manager->setSearchModeActive(search);
    askAndWait(QStringLiteral("Which one answers? [fault:short]"));
    QCOMPARE(lastEngineRequest().value(QStringLiteral("bot_app_key")).toString(), key);
    // Reasoning comes only when deep thinking is on.
    QCOMPARE(manager->dialogModel()->items().at(1).reasoningContent.isEmpty(), !reason);
}

void TestDialogManager::renameChangesListAndIndex()
{
    makeManager();
    askAndWait(QStringLiteral("Name me [fault:short]"));
    // The spy is attached after the answer, so it sees only the rename.
    QSignalSpy changes(manager->dialogInfoModel(), &QAbstractItemModel::dataChanged);
    manager->modifyTitleAtIndex(QStringLiteral("Keyboard care"), 0);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(manager->dialogInfoModel()->items().at(0).title, QStringLiteral("Keyboard care"));
    // The index file on disk is rewritten too, and still holds a single entry.
    const auto index = ChatHistoryStore(config->dataLocation()).loadIndex();
    QCOMPARE(index.size(), 1);
    QCOMPARE(index.at(0).title, QStringLiteral("Keyboard care"));
}

void TestDialogManager::conversationsInTheSameSecondGetTheirOwnFiles()
{
    // Conversations already stored under this second and the next few: a new one started
    // now must not reuse any of their files.
    const ChatHistoryStore store(config->dataLocation());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int i = 0; i < 4; ++i) {
        // Names use the manager's file-name form, for the current second and the next three.
        const QString name = now.addSecs(i).toString(QStringLiteral("yyyyMMddHHmmss"));
        taken << name;
        store.appendIndexEntry(QStringLiteral("old %1").arg(i), name, now.addSecs(i));
        store.appendMessage(name, true, 0, QStringLiteral("old question %1").arg(i), QString());
    }
    makeManager();
    askAndWait(QStringLiteral("First new [fault:short]"));
    manager->dialogModel()->clearAll();
    askAndWait(QStringLiteral("Second new [fault:short]"));

    QStringList names;
    for (const DialogInfoRecord& record : manager->dialogInfoModel()->items())
        names << record.fileName;
    // Six names: the four old conversations plus the two new ones.
    QCOMPARE(names.size(), 6);
    QCOMPARE(names.mid(0, 4), taken);
    // Each new name avoids every taken name, and the second new name avoids the first, even within
    // one second.
    QVERIFY(!taken.contains(names.at(4)));
    QVERIFY(names.at(5) != names.at(4));
    for (const QString& name : names)
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(name).hasMatch());
    // Each old file keeps its single message, so nothing was overwritten.
    for (int i = 0; i < 4; ++i) {
        const auto old = store.loadConversation(taken.at(i)).messages;
        QCOMPARE(old.size(), 1);
        QCOMPARE(old.at(0).content, QStringLiteral("old question %1").arg(i));
    }
    // Rows 4 and 5 of the list are the two new conversations, in the order they were asked.
    QCOMPARE(storedMessages(4).at(0).content, QStringLiteral("First new [fault:short]"));
    QCOMPARE(storedMessages(5).at(0).content, QStringLiteral("Second new [fault:short]"));
}

QTEST_MAIN(TestDialogManager)
#include "tst_dialogmanager.moc"
