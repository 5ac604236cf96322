/*
 * Runs the built program as a separate process for end-to-end tests of the AI key. start() creates
 * a temporary environment and a local dev server, points the program's service and engine URLs at
 * that server, writes a config that already accepts the agreement, and then launches the program.
 * Tests then plug simulated keyboards through lumora-devicectl, count through the client the
 * requests the server received, and read the stored conversations. prepare() gives every launched
 * process, the main one and each runAgain(), the same environment; stop() releases everything in
 * the reverse order of creation.
 */
#include "aikeyfixture.h"

#include "chat/history/chathistorystore.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Ready is the line that launch() waits for once start-up has finished with the window hidden;
// ScaleChanged marks a start that stored a new scale and then ended.
const QString Ready = QStringLiteral("Chat window visible after start-up: false");
const QString ScaleChanged = QStringLiteral("fileScale:");

} // namespace

bool AiKeyFixture::start()
{
    env = std::make_unique<TestEnvironment>();
    server = std::make_unique<DevServerProcess>();
    // When the environment is invalid the server is never started, yet the message still takes the
    // server's error text.
    if (!env->isValid() || !server->start()) {
        failure = QStringLiteral("stand-in: ") + server->errorText();
        return false;
    }
    client = std::make_unique<StandInClient>(server->baseUrl());
    // Set in this test process's own environment before any launch.
    qputenv("LUMORA_SERVICE_URL", server->baseUrl().toUtf8());
    qputenv("LUMORA_ENGINE_URL", server->baseUrl().toUtf8());
    // Agreement accepted, as on every start after the first.
    env->writeFile(QStringLiteral("config/lumora/configs/config.json"),
                   R"({"FirstStart": "true", "Scale": 1})");
    return launch();
}

// A screen that wants another scale than the stored one makes the first start store it and
// end; the second start then runs.
bool AiKeyFixture::launch()
{
    // At most two tries: a second one happens only when the first start's output contains
    // ScaleChanged; otherwise the loop breaks and the failure carries the output of the last try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        process = std::make_unique<LumoraProcess>();
        prepare(*process);
        process->setProgram(QStringLiteral(LUMORA_PATH), startArguments);
        if (!process->start()) {
            failure = QStringLiteral("the program did not start");
            return false;
        }
        if (process->waitForOutput(Ready))
            return true;
        if (!process->output().contains(ScaleChanged))
            break;
        // The first start must end before the next one is launched, so that the two never overlap.
        process->waitForExit();
    }
    failure = QStringLiteral("the program did not come up: ") + process->output();
    return false;
}

void AiKeyFixture::prepare(LumoraProcess& program) const
{
    program.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keyboards come from lumora-devicectl, or from the system's (fake) sysfs.
    program.setVariable(QStringLiteral("LUMORA_DEVICE_SIMULATOR"),
                        simulatedKeyboards ? QStringLiteral("1") : QStringLiteral("0"));
    // These come after the fixture's defaults, so a test's own value for the same name is the one
    // set last.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        program.setVariable(it.key(), it.value());
}

int AiKeyFixture::runAgain(const QStringList& arguments)
{
    LumoraProcess later;
    prepare(later);
    later.setProgram(QStringLiteral(LUMORA_PATH), arguments);
    // -1 when the program does not start; otherwise the result of waitForExit().
    return later.start() ? later.waitForExit() : -1;
}

void AiKeyFixture::stop()
{
    // The program is dropped first, before the client, the server and the folders it uses.
    process.reset();
    client.reset();
    server.reset();
    env.reset();
}

bool AiKeyFixture::devicectl(const QStringList& arguments, QString* output)
{
    QProcess control;
    control.start(QStringLiteral(LUMORA_DEVICECTL_PATH), arguments);
    // Success needs the command to finish within 10 s with a normal exit and code 0. Its output is
    // read even when it failed.
    const bool done = control.waitForFinished(10000) && control.exitStatus() == QProcess::NormalExit
        && control.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(control.readAllStandardOutput());
    return done;
}

// Listed by the program is not yet enough: the AI key finds a keyboard only once the program
// has opened and started its device object.
bool AiKeyFixture::plugKeyboard(const QString& name, const QString& sn)
{
    if (!devicectl(
            {QStringLiteral("plug"), QStringLiteral("--name"), name, QStringLiteral("--sn"), sn}))
        return false;
    // Matches a line of the list output that begins with the serial and ends in started=1, for
    // example "SN1\t…\tstarted=1". The serial is escaped so it matches literally, and
    // MultilineOption makes ^ and $ apply per line.
    const QRegularExpression started(QLatin1Char('^') + QRegularExpression::escape(sn)
                                         + QStringLiteral("\\t.*\\tstarted=1$"),
                                     QRegularExpression::MultilineOption);
    return QTest::qWaitFor(
        [&] {
            QString listing;
            return devicectl({QStringLiteral("list")}, &listing) && listing.contains(started);
        },
        10000);
}

int AiKeyFixture::countRequestsFor(const QString& sn)
{
    return client->requestCount(QStringLiteral("/v1/ai/api/getCount"),
                                QStringLiteral("\"deviceSn\":\"%1\"").arg(sn));
}

QString AiKeyFixture::waitForStoredAnswer(const QString& answerEnd, const QString& sn,
                                          int timeoutMs)
{
    const ChatHistoryStore store(env->dataHome() + QStringLiteral("/lumora"));
    QString fileName;
    const bool stored = QTest::qWaitFor(
        [&] {
            const QVector<ChatHistoryStore::IndexEntry> index = store.loadIndex();
            // Exactly one conversation in the index, holding two messages: the question and the
            // answer.
            if (index.size() != 1)
                return false;
            fileName = index.first().fileName;
            const auto messages = store.loadConversation(fileName).messages;
            return messages.size() == 2 && messages.last().content.contains(answerEnd);
        },
        timeoutMs);
    // Only after the answer is stored does it wait up to 10 s for exactly one addCount naming the
    // serial; a timeout in either wait yields an empty string.
    const bool counted =
        stored
        && QTest::qWaitFor(
            [&] {
                return client->requestCount(QStringLiteral("/v1/ai/api/addCount"),
                                            QStringLiteral("\"deviceSn\":\"%1\"").arg(sn))
                    == 1;
            },
            10000);
    return counted ? fileName : QString();
}

int AiKeyFixture::outputLines(const QString& text)
{
    int lines = 0;
    // Each line counts once, however often the text appears in it.
    for (const QString& line : process->output().split(QLatin1Char('\n'))) {
        if (line.contains(text))
            ++lines;
    }
    return lines;
}
