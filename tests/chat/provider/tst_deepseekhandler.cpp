/*
 * Drives DeepSeekHandler against a local DevServerProcess and checks the signals it emits. Before
 * each test, init points LUMORA_ENGINE_URL at the server, creates a fresh handler, records every
 * receivedStreamingData call as a Signal in signals_ and spies on error. cleanup drops the spy and
 * the handler. Questions of the form "[fault:...]" pick the reply the server streams, and most
 * tests then compare the recorded signals with shortAnswer and count the errors. waitIdle treats a
 * request as over once the handler owns no QNetworkReply. rawStream reads the server's bytes
 * directly, without the handler.
 */
#include "chat/provider/deepseekhandler.h"
#include "support/devserverprocess.h"
#include "support/testenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

namespace {

// One signal of the handler, in the order they came.
struct Signal
{
    // content and reasoning hold the first two arguments of one receivedStreamingData emission.
    QString content;
    QString reasoning;
    // end holds the third argument.
    bool end = false;

    // Needed so QVector<Signal> can be compared as a whole in COMPARE_SIGNALS; all three fields
    // must match.
    bool operator==(const Signal& other) const
    {
        return content == other.content && reasoning == other.reasoning && end == other.end;
    }
};

// Indexed by the mode argument of ask. The data rows of streamsAnAnswerPerMode use indexes 0 to 3.
const QString modeKey[] = {QStringLiteral("lumora-dev-mode-0"), QStringLiteral("lumora-dev-mode-1"),
                           QStringLiteral("lumora-dev-mode-2"),
                           QStringLiteral("lumora-dev-mode-3")};

// What the stand-in streams for its short answer with deep thinking.
const QVector<Signal> shortAnswer {
    {QString(), QStringLiteral("想一想…"), false},
    {QString(), QStringLiteral("想一想…好"), false},
    {QStringLiteral("你好，世"), QString(), false},
    {QStringLiteral("你好，世界🌍!"), QString(), true},
};

// Builds the failure message for COMPARE_SIGNALS. Each signal shows at most 40 characters of
// content and reasoning, plus "end" or "more".
QString describe(const QVector<Signal>& received)
{
    QStringList lines;
    for (const Signal& signal : received)
        lines << QStringLiteral("(\"%1\", \"%2\", %3)")
                     .arg(signal.content.left(40), signal.reasoning.left(40),
                          signal.end ? QStringLiteral("end") : QStringLiteral("more"));
    return QStringLiteral("received: ") + lines.join(QStringLiteral(", "));
}

} // namespace

// Compares the received signals, showing them when they differ.
#define COMPARE_SIGNALS(expected) QVERIFY2(signals_ == (expected), qPrintable(describe(signals_)))

class TestDeepSeekHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsTheExactBody();
    void streamsAnAnswerPerMode_data();
    void streamsAnAnswerPerMode();
    void parsesThreeBlocksOfOneDelivery();
    void survivesDeliveriesCutAnywhere_data();
    void survivesDeliveriesCutAnywhere();
    void survivesOddFraming_data();
    void survivesOddFraming();
    void hidesTheEchoOfTheQuestion();
    void reportsARefusalOnce();
    void reportsFailures_data();
    void reportsFailures();
    void reportsAnUnreachableServer();
    void endsAStalledStream();
    void keepsASlowButSteadyStream();
    void endsATricklingStreamAtTheDeadline();
    void endsAnAnswerThatGrowsTooLong();
    void skipsMalformedBlocks();
    void streamsAVeryLongAnswer();
    void ignoresAnEarlierRequestStillRunning();
    void aRequestFromTheErrorHandlerGetsItsAnswer_data();
    void aRequestFromTheErrorHandlerGetsItsAnswer();

private:
    // The default mode is 1. The tests that expect all of shortAnswer, including its two reasoning
    // entries, rely on that default.
    void ask(const QString& question, int mode = 1);
    bool waitIdle(int timeoutMs = 15000);
    QByteArray rawStream(const QString& question, int mode);

    TestEnvironment env;
    DevServerProcess server;
    QScopedPointer<DeepSeekHandler> handler;
    QVector<Signal> signals_;
    QScopedPointer<QSignalSpy> errors;
    // Byte length of the split stream, measured once in initTestCase. It bounds the rows of
    // survivesDeliveriesCutAnywhere_data.
    int splitStreamSize = 0;
};

void TestDeepSeekHandler::initTestCase()
{
    // This server runs with --pace-ms 0. The tests that need a slow stream start their own server
    // with 30.
    QVERIFY2(server.start({QStringLiteral("--pace-ms"), QStringLiteral("0")}),
             qPrintable(server.errorText()));
    qputenv("LUMORA_ENGINE_URL", server.baseUrl().toUtf8());
    // QtTest runs initTestCase before any data function, so this size is known when
    // survivesDeliveriesCutAnywhere_data builds one row per cut. Requiring more than 100 bytes
    // keeps that test from running on a near-empty stream.
    splitStreamSize = rawStream(QStringLiteral("[fault:split:0000]"), 1).size();
    QVERIFY(splitStreamSize > 100);
}

void TestDeepSeekHandler::init()
{
    // Set again before every test, because some tests point the variable at a server of their own
    // that no longer exists by the next test.
    qputenv("LUMORA_ENGINE_URL", server.baseUrl().toUtf8());
    handler.reset(new DeepSeekHandler);
    signals_.clear();
    connect(handler.data(), &DeepSeekHandler::receivedStreamingData, this,
            [this](const QString& content, const QString& reasoning, bool end) {
                signals_.append({content, reasoning, end});
            });
    // Each recorded entry's first argument is a DeepSeekHandler::ErrorCode. The tests read it with
    // value<ErrorCode>().
    errors.reset(new QSignalSpy(handler.data(), &DeepSeekHandler::error));
}

void TestDeepSeekHandler::cleanup()
{
    // The spy goes first, while the handler it watches still exists; then the handler and its
    // connections go.
    errors.reset();
    handler.reset();
}

void TestDeepSeekHandler::ask(const QString& question, int mode)
{
    handler->postKnowledgeEngine(question, QStringLiteral("1"), QStringLiteral("session"),
                                 QStringLiteral("SN0001"), modeKey[mode]);
}

// The reply is deleted only after the handler has dealt with its end.
bool TestDeepSeekHandler::waitIdle(int timeoutMs)
{
    // Polls every 5 ms through QTest::qWait, so the event loop keeps delivering network events
    // while it waits. It returns false once timeoutMs has passed with a reply still present.
    QElapsedTimer clock;
    clock.start();
    while (!handler->findChildren<QNetworkReply*>().isEmpty()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Posts only content and bot_app_key. It waits at most 10 s for finished and returns whatever
// bytes have arrived by then, then deletes the reply.
QByteArray TestDeepSeekHandler::rawStream(const QString& question, int mode)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/v1/qbot/chat/sse")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body {{QStringLiteral("content"), question},
                            {QStringLiteral("bot_app_key"), modeKey[mode]}};
    QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(10000);
    const QByteArray bytes = reply->readAll();
    delete reply;
    return bytes;
}

void TestDeepSeekHandler::sendsTheExactBody()
{
    // The expected body below holds these argument values in the keys request_id, session_id and
    // visitor_biz_id. The third argument is used only as a string.
    handler->postKnowledgeEngine(QStringLiteral("hi"), QStringLiteral("42"),
                                 QStringLiteral("20240101120000"), QStringLiteral("SN-7"),
                                 modeKey[0]);
    QVERIFY(waitIdle());
    // A final end signal shows that the request finished before the server is asked what it last
    // received.
    QVERIFY(!signals_.isEmpty() && signals_.constLast().end);

    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(
        QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/dev/engine/last-request"))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    const QJsonObject last = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    // The expected text has sorted keys, four-space indentation and a trailing newline, the layout
    // of QJsonDocument::toJson's indented output. The text must match character for character.
    QCOMPARE(last.value(QStringLiteral("body")).toString(),
             QStringLiteral("{\n"
                            "    \"bot_app_key\": \"lumora-dev-mode-0\",\n"
                            "    \"content\": \"hi\",\n"
                            "    \"request_id\": \"42\",\n"
                            "    \"session_id\": \"20240101120000\",\n"
                            "    \"visitor_biz_id\": \"SN-7\"\n"
                            "}\n"));
    const QJsonObject headers = last.value(QStringLiteral("headers")).toObject();
    QCOMPARE(headers.value(QStringLiteral("Content-Type")).toString(),
             QStringLiteral("application/json"));
    // No Authorization header may be sent.
    QVERIFY(!headers.contains(QStringLiteral("Authorization")));
}

void TestDeepSeekHandler::streamsAnAnswerPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("thinks");
    QTest::newRow("normal") << 0 << false;
    QTest::newRow("deep thinking") << 1 << true;
    QTest::newRow("online search") << 2 << false;
    QTest::newRow("both") << 3 << true;
}

// Mode selects the bot_app_key. thinks says whether reasoning signals must appear, which holds for
// modes 1 and 3.
void TestDeepSeekHandler::streamsAnAnswerPerMode()
{
    QFETCH(int, mode);
    QFETCH(bool, thinks);
    ask(QStringLiteral("What is Lumora?"), mode);
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 0);
    QVERIFY(!signals_.isEmpty());

    int reasoningCount = 0;
    QString answerSoFar;
    for (int i = 0; i < signals_.size(); ++i) {
        const Signal& signal = signals_.at(i);
        // The != over the two isEmpty results requires exactly one of content and reasoning per
        // signal; neither both nor none.
        QVERIFY(signal.content.isEmpty() != signal.reasoning.isEmpty());
        // Only the last signal may carry end.
        QCOMPARE(signal.end, i + 1 == signals_.size());
        if (!signal.reasoning.isEmpty()) {
            QCOMPARE(answerSoFar, QString()); // reasoning comes before the answer
            ++reasoningCount;
            continue;
        }
        QVERIFY(signal.content.startsWith(answerSoFar)); // cumulative, not deltas
        answerSoFar = signal.content;
    }
    // Modes without deep thinking must produce no reasoning at all, and the thinking modes at
    // least one.
    QCOMPARE(reasoningCount > 0, thinks);
    QVERIFY(answerSoFar.startsWith(QStringLiteral("## 关于「What is Lumora?」")));
    // One marker each for bold, a third-level heading, an ordered item, a bullet, a cpp fence, a
    // table rule and a link. All of them must reach the final answer.
    for (const char* markdown : {"**", "### ", "1. ", "- ", "```cpp", "|---|", "](https://"})
        QVERIFY2(answerSoFar.contains(QLatin1String(markdown)), markdown);
}

void TestDeepSeekHandler::parsesThreeBlocksOfOneDelivery()
{
    // Named after the case where three blocks arrive in one delivery. The result must still be
    // exactly shortAnswer.
    ask(QStringLiteral("[fault:burst]"));
    QVERIFY(waitIdle());
    COMPARE_SIGNALS(shortAnswer);
    QCOMPARE(errors->count(), 0);
}

void TestDeepSeekHandler::survivesDeliveriesCutAnywhere_data()
{
    QTest::addColumn<int>("cut");
    // One row per cut from byte 1 to splitStreamSize - 1.
    for (int cut = 1; cut < splitStreamSize; ++cut)
        QTest::addRow("cut after byte %d", cut) << cut;
}

void TestDeepSeekHandler::survivesDeliveriesCutAnywhere()
{
    QFETCH(int, cut);
    // The cut is zero-padded to four digits; cut 7 becomes "[fault:split:0007]".
    ask(QStringLiteral("[fault:split:%1]").arg(cut, 4, 10, QLatin1Char('0')));
    QVERIFY(waitIdle());
    COMPARE_SIGNALS(shortAnswer);
    QCOMPARE(errors->count(), 0);
}

void TestDeepSeekHandler::survivesOddFraming_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("every byte alone") << QStringLiteral("bytewise");
    QTest::newRow("doubled and trailing blank lines") << QStringLiteral("blank-lines");
    QTest::newRow("no blank line after the last block") << QStringLiteral("no-trailing-blank");
}

void TestDeepSeekHandler::survivesOddFraming()
{
    QFETCH(QString, fault);
    ask(QStringLiteral("[fault:%1]").arg(fault));
    QVERIFY(waitIdle());
    COMPARE_SIGNALS(shortAnswer);
    QCOMPARE(errors->count(), 0);
}

void TestDeepSeekHandler::hidesTheEchoOfTheQuestion()
{
    // In mode 0 no reasoning is streamed, so shortAnswer.mid(2) keeps only its two content
    // entries. The echoed question must not show up as content either.
    ask(QStringLiteral("[fault:short]"), 0);
    QVERIFY(waitIdle());
    COMPARE_SIGNALS(shortAnswer.mid(2));
    QCOMPARE(errors->count(), 0);
}

void TestDeepSeekHandler::reportsARefusalOnce()
{
    ask(QStringLiteral("[fault:refuse]"));
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 1);
    // A refusal gives exactly one error, coded Refused, and no streaming signal at all.
    QCOMPARE(errors->at(0).at(0).value<DeepSeekHandler::ErrorCode>(), DeepSeekHandler::Refused);
    QVERIFY(signals_.isEmpty());
}

void TestDeepSeekHandler::reportsFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("HTTP 500") << QStringLiteral("http500");
    QTest::newRow("only an error event") << QStringLiteral("error-event");
    QTest::newRow("connection dropped mid-stream") << QStringLiteral("cut");
}

// All three failures must be reported once, as ServerBusy. Any text streamed before the failure
// must never carry end.
void TestDeepSeekHandler::reportsFailures()
{
    QFETCH(QString, fault);
    ask(QStringLiteral("[fault:%1]").arg(fault));
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 1);
    QCOMPARE(errors->at(0).at(0).value<DeepSeekHandler::ErrorCode>(), DeepSeekHandler::ServerBusy);
    for (const Signal& signal : qAsConst(signals_))
        QVERIFY(!signal.end);
}

void TestDeepSeekHandler::reportsAnUnreachableServer()
{
    // Starting and then stopping a server yields a URL with nothing listening, so the handler's
    // connection attempt fails.
    DevServerProcess gone;
    QVERIFY(gone.start());
    qputenv("LUMORA_ENGINE_URL", gone.baseUrl().toUtf8());
    gone.stop();
    ask(QStringLiteral("hello"));
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 1);
    QCOMPARE(errors->at(0).at(0).value<DeepSeekHandler::ErrorCode>(), DeepSeekHandler::ServerBusy);
}

void TestDeepSeekHandler::endsAStalledStream()
{
    // The default stall timeout is 60000 ms. It is lowered to 300 so the stalled stream fails
    // within the test's wait.
    QCOMPARE(handler->stallTimeout(), DeepSeekHandler::DefaultStallTimeoutMs);
    QCOMPARE(DeepSeekHandler::DefaultStallTimeoutMs, 60000);
    handler->setStallTimeout(300);
    ask(QStringLiteral("[fault:stall]"));
    QVERIFY(errors->wait(10000));
    QCOMPARE(errors->at(0).at(0).value<DeepSeekHandler::ErrorCode>(), DeepSeekHandler::ServerBusy);
    // Once the reply is gone the error count must still be 1, so ending the stalled reply raises
    // no second error.
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 1);
    QVERIFY(signals_.isEmpty());
}

void TestDeepSeekHandler::keepsASlowButSteadyStream()
{
    DevServerProcess paced;
    QVERIFY2(paced.start({QStringLiteral("--pace-ms"), QStringLiteral("30")}),
             qPrintable(paced.errorText()));
    qputenv("LUMORA_ENGINE_URL", paced.baseUrl().toUtf8());
    // The server waits 30 ms between pieces. The stall timeout of 400 ms is longer than each gap,
    // yet far shorter than the whole answer.
    handler->setStallTimeout(400); // far less than the whole answer takes
    QElapsedTimer clock;
    clock.start();
    ask(QStringLiteral("slow"), 3);
    QVERIFY(waitIdle(30000));
    // More than 800 ms, twice the stall timeout, must pass without an error, and the answer must
    // end normally.
    QVERIFY(clock.elapsed() > 800);
    QCOMPARE(errors->count(), 0);
    QVERIFY(!signals_.isEmpty() && signals_.constLast().end);
}

// Bytes keep coming, so the stall timer never fires; the overall deadline ends it all the same.
void TestDeepSeekHandler::endsATricklingStreamAtTheDeadline()
{
    QCOMPARE(handler->deadline(), DeepSeekHandler::DefaultDeadlineMs);
    DevServerProcess paced;
    QVERIFY2(paced.start({QStringLiteral("--pace-ms"), QStringLiteral("30")}),
             qPrintable(paced.errorText()));
    qputenv("LUMORA_ENGINE_URL", paced.baseUrl().toUtf8());
    handler->setStallTimeout(400);
    // Deadline 500 ms, stall timeout 400 ms: the 30 ms gaps never reach the stall timeout, yet the
    // whole answer outlasts the deadline.
    handler->setDeadline(500);
    ask(QStringLiteral("slow"), 3);
    QVERIFY(errors->wait(10000));
    QCOMPARE(errors->at(0).at(0).value<DeepSeekHandler::ErrorCode>(), DeepSeekHandler::ServerBusy);
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 1);
    // End must not have been reported when the deadline stopped the stream.
    QVERIFY(signals_.isEmpty() || !signals_.constLast().end);
}

void TestDeepSeekHandler::endsAnAnswerThatGrowsTooLong()
{
    QCOMPARE(handler->maxAnswerLength(), DeepSeekHandler::DefaultMaxAnswerLength);
    // streamsAVeryLongAnswer gets over 30000 characters from the same long stream under the
    // default limit. So it is this limit of 10000 that makes the stream fail here.
    handler->setMaxAnswerLength(10000);
    ask(QStringLiteral("[fault:long]"), 0);
    QVERIFY(errors->wait(30000));
    QCOMPARE(errors->at(0).at(0).value<DeepSeekHandler::ErrorCode>(), DeepSeekHandler::ServerBusy);
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 1);
    for (const auto& signal : qAsConst(signals_))
        QVERIFY(signal.content.size() <= 10000 && !signal.end);
}

void TestDeepSeekHandler::skipsMalformedBlocks()
{
    ask(QStringLiteral("[fault:malformed]"));
    QVERIFY(waitIdle());
    QCOMPARE(errors->count(), 0);
    QVERIFY(!signals_.isEmpty() && signals_.constLast().end);
    // Skipped blocks must leave no trace: no content may contain the checked text.
    for (const Signal& signal : qAsConst(signals_))
        QVERIFY(!signal.content.contains(QStringLiteral("损坏")));
}

void TestDeepSeekHandler::streamsAVeryLongAnswer()
{
    ask(QStringLiteral("[fault:long]"), 0);
    QVERIFY(waitIdle(60000));
    QCOMPARE(errors->count(), 0);
    QVERIFY(!signals_.isEmpty() && signals_.constLast().end);
    // The final content must be over 30000 characters and end with the answer's closing lines,
    // showing the whole stream arrived.
    QVERIFY(signals_.constLast().content.size() > 30000);
    QVERIFY(signals_.constLast().content.endsWith(QStringLiteral("- 条目二\n\n")));
}

// The caller is not meant to overlap requests; if it does, the newer answer must survive
// the end of the older request.
void TestDeepSeekHandler::ignoresAnEarlierRequestStillRunning()
{
    // The first request is still running when the second starts. Zero errors and exactly
    // shortAnswer mean the older request's HTTP 500 reaches neither signal.
    ask(QStringLiteral("[fault:http500]"));
    ask(QStringLiteral("[fault:burst]"));
    QVERIFY(waitIdle());
    COMPARE_SIGNALS(shortAnswer);
    QCOMPARE(errors->count(), 0);
}

void TestDeepSeekHandler::aRequestFromTheErrorHandlerGetsItsAnswer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("HTTP 500") << QStringLiteral("http500");
    QTest::newRow("connection dropped mid-stream") << QStringLiteral("cut");
    QTest::newRow("refusal") << QStringLiteral("refuse");
}

// A caller may retry straight from its error handler; the new request must not be orphaned by
// the clean-up of the failed one.
void TestDeepSeekHandler::aRequestFromTheErrorHandlerGetsItsAnswer()
{
    QFETCH(QString, fault);
    bool retried = false;
    // retried makes only the first error trigger a new request. The connection lasts until cleanup
    // deletes the handler.
    connect(handler.data(), &DeepSeekHandler::error, this, [this, &retried] {
        if (retried)
            return;
        retried = true;
        ask(QStringLiteral("again"));
    });
    ask(QStringLiteral("[fault:%1]").arg(fault));
    // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running until the retried request reports end,
    // for at most 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(!signals_.isEmpty() && signals_.constLast().end, 10000);
    QVERIFY(retried);
    QVERIFY(waitIdle());
    // Only the fault's own error may be counted; the retry itself must succeed.
    QCOMPARE(errors->count(), 1);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDeepSeekHandler)
#include "tst_deepseekhandler.moc"
