// Searching a long history through the conversation manager: 10,000 stored conversations of
// 20 messages each (ten questions, ten answers of about 800 characters of Markdown on one of
// fifty topics, stored as HTML). Prints the first search (which reads every file), searches after
// it, a user typing a word letter by letter, the longest event the GUI thread handled meanwhile
// (the results reach the history list's filter model there) and the memory the search keeps.
#include "benchenvironment.h"
#include "chat/conversation/dialogmanager.h"
#include "chat/history/conversationfiltermodel.h"
#include "chat/history/dialoginfomodel.h"
#include "chat/markdown/markdownrenderer.h"
#include "core/configengine.h"
#include "core/jsonfile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Number of conversation files and index entries fill writes; each conversation holds one question
// and one answer per exchange, so 2 * Exchanges = 20 messages.
constexpr int Conversations = 10000;
constexpr int Exchanges = 10;

// Times every event the GUI thread handles (outermost deliveries only): the wall time, which
// includes waiting for a core on a busy machine, and the CPU time the thread spent on it.
class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // An event delivered while another is still being handled is passed through untimed, so
        // its cost is counted once, inside the outermost event that contains it.
        if (depth++ > 0) {
            const bool result = QGuiApplication::notify(receiver, event);
            // depth is decremented on both paths; if it were not, no later event would be seen as
            // outermost and timed again.
            --depth;
            return result;
        }
        QElapsedTimer timer;
        timer.start();
        // The wall timer and the CPU reading are taken separately, and each maximum is kept on its
        // own, so the longest wall time and the longest CPU time may come from different events.
        const qint64 cpu = BenchEnvironment::threadCpuNs();
        const bool result = QGuiApplication::notify(receiver, event);
        longestCpuNs = std::max(longestCpuNs, BenchEnvironment::threadCpuNs() - cpu);
        longestNs = std::max(longestNs, timer.nsecsElapsed());
        --depth;
        return result;
    }

    // "wall ms (CPU ms)" of the longest event since the last call.
    QString takeLongest()
    {
        // One decimal each: for example, 12,345,678 ns is shown as "12.3 ms".
        const QString text = QStringLiteral("%1 ms (CPU %2 ms)")
                                 .arg(longestNs / 1e6, 0, 'f', 1)
                                 .arg(longestCpuNs / 1e6, 0, 'f', 1);
        // Resetting makes each figure cover only the events since the previous call; main calls
        // this once before the first search to drop the events of startup.
        longestNs = 0;
        longestCpuNs = 0;
        return text;
    }

private:
    // Zero outside any delivery and one inside the outermost delivery.
    int depth = 0;
    qint64 longestNs = 0;
    qint64 longestCpuNs = 0;
};

// Five answers as the chat stores them (HTML), with a place for the topic and a word of
// their own.
QStringList answerTemplates()
{
    QStringList answers;
    for (int i = 0; i < 5; ++i) {
        // The index i fills %1 in the Markdown before conversion. @TOPIC@ and @WORD@ are replaced
        // later, in fill, in the HTML this returns.
        answers << MarkdownRenderer::toHtml(
            QStringLiteral("## About @TOPIC@ (@WORD@)\n\n"
                           "Most people choose @TOPIC@ by **feel** rather than by numbers; try "
                           "a few before you decide, and keep the *old ones* for later. Answer "
                           "%1.\n\n"
                           "1. **First**: read what the maker says about @TOPIC@\n"
                           "2. Compare the travel, the force and the sound\n"
                           "3. Type a long text and listen to your fingers\n\n"
                           "| Kind | Force | Sound |\n|---|---|---|\n| Linear | 45 g | quiet |\n"
                           "| Tactile | 55 g | soft |\n\n"
                           "```\nsettings --profile %1 default\n```\n\n"
                           "A good keyboard disappears under your fingers after a week of "
                           "typing; until then, give it time and adjust the details.")
                .arg(i));
    }
    return answers;
}

// Fifty topics, each answer on one of them.
QString topic(int n)
{
    // Adjective n % 5 and noun (n / 5) % 10 give fifty pairs that repeat every 50 values of n; for
    // example, n = 23 gives "wireless firmware".
    static const char* const nouns[] = {"switches", "keycaps",  "lighting", "macros",
                                        "firmware", "layouts",  "cables",   "stabilizers",
                                        "profiles", "shortcuts"};
    static const char* const adjectives[] = {"quiet", "fast", "custom", "wireless", "heavy"};
    return QStringLiteral("%1 %2").arg(QLatin1String(adjectives[n % 5]),
                                       QLatin1String(nouns[(n / 5) % 10]));
}

// Writes the files directly: building them through the manager would take hours.
void fill(const QString& historyDir)
{
    const QStringList answers = answerTemplates();
    QJsonArray index;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int c = 0; c < Conversations; ++c) {
        // Conversations are 3607 s apart, so the file names, which are timestamps to the second,
        // are all distinct; 10,000 of them span about 417 days.
        const QDateTime time = start.addSecs(c * 3607);
        const QString fileName = time.toString(QStringLiteral("yyyyMMddHHmmss"));
        QJsonArray chat;
        for (int e = 0; e < Exchanges; ++e) {
            // A word such as "w12x3" is used only by this conversation and exchange, and it
            // appears in both the question and the answer.
            const QString word = QStringLiteral("w%1x%2").arg(c).arg(e);
            chat.append(
                QJsonObject {{QStringLiteral("sender"), 0},
                             {QStringLiteral("content"),
                              QStringLiteral("Question %1 of conversation %2: how do I set up %3?")
                                  .arg(e)
                                  .arg(c)
                                  .arg(word)},
                             {QStringLiteral("reasoningContent"), QString()}});
            // The template rotates with (c + e) % 5 and the topic index is c * 7 + e * 3; for
            // example, c = 2, e = 1 gives template 3 and topic 17, "custom macros".
            chat.append(
                QJsonObject {{QStringLiteral("sender"), 1},
                             {QStringLiteral("content"),
                              QString(answers.at((c + e) % answers.size()))
                                  .replace(QStringLiteral("@WORD@"), word)
                                  .replace(QStringLiteral("@TOPIC@"), topic(c * 7 + e * 3))},
                             {QStringLiteral("reasoningContent"), QString()}});
        }
        // The file is the timestamp plus ".json"; the index entry below stores the same timestamp
        // as fileName, without the extension.
        JsonFile::write(historyDir + QLatin1Char('/') + fileName + QStringLiteral(".json"),
                        QJsonDocument(QJsonObject {{QStringLiteral("chat"), chat}}).toJson());
        index.append(QJsonObject {
            {QStringLiteral("title"), QStringLiteral("Conversation %1 about keyboards").arg(c)},
            {QStringLiteral("fileName"), fileName},
            {QStringLiteral("modifiedTime"),
             QLocale::c().toString(time, QStringLiteral("ddd MMM d HH:mm:ss yyyy"))}});
    }
    // The index is written once, after every conversation file exists, as "OverallTable.json"
    // beside them.
    JsonFile::write(historyDir + QStringLiteral("/OverallTable.json"),
                    QJsonDocument(QJsonObject {{QStringLiteral("history"), index}}).toJson());
}

double residentMb()
{
    // The second field of /proc/self/statm is the resident size in pages, converted here at 4096
    // bytes a page; the function returns 0 where the file cannot be opened.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 / (1024 * 1024) : 0;
}

struct Timed
{
    double ms = 0;
    int found = 0;
};

// Waits until the manager answers the search for text; the number of conversations found.
int waitForAnswer(DialogManager& manager, const QString& text)
{
    // Stays -1 when the 120 s timeout ends the loop before a matching answer arrives.
    int found = -1;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(&manager, &DialogManager::searchFinished, &loop,
                         [&](const QString& searched, const QStringList& fileNames) {
                             // Answers to other texts, such as earlier searches still finishing,
                             // are ignored; only the answer for this text ends the wait.
                             if (searched != text)
                                 return;
                             found = fileNames.size();
                             loop.quit();
                         });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    // The lambda captures found and loop by reference, so it is disconnected before they go out of
    // scope.
    QObject::disconnect(connection);
    return found;
}

Timed searchOnce(DialogManager& manager, const QString& text)
{
    QElapsedTimer timer;
    // The time runs from the request until the answer has come back through the event loop, so it
    // covers the whole search and not only the call.
    timer.start();
    manager.searchConversations(text);
    const int found = waitForAnswer(manager, text);
    return {timer.nsecsElapsed() / 1e6, found};
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchEnvironment environment;
    TimedApplication app(argc, argv);

    ConfigEngine config;
    BenchEnvironment::initialize(config);
    const QString historyDir = config.dataLocation() + QStringLiteral("/ChatHistory");
    QDir().mkpath(historyDir);
    std::printf("writing %d conversations of %d messages...\n", Conversations, 2 * Exchanges);
    std::fflush(stdout);
    fill(historyDir);

    // Taken before the manager exists, so the difference printed after the first search also
    // includes what building the manager's conversation list allocates.
    const double before = residentMb();
    DialogManager manager(&config, nullptr);
    std::printf("conversations listed: %d\n", manager.dialogInfoModel()->rowCount());

    // Discards the longest events from startup and from building the manager, so the next figure
    // covers the first search only.
    app.takeLongest();
    const Timed cold = searchOnce(manager, QStringLiteral("custom firmware"));
    std::printf("first search (reads every file): %8.1f ms, %d found, longest GUI event %s\n",
                cold.ms, cold.found, qPrintable(app.takeLongest()));
    std::printf("memory kept by the search:       %8.1f MB\n", residentMb() - before);

    // "W9999X9" and "FEEL" differ only in case from generated words, and "zebra" appears in no
    // generated question or Markdown.
    const QStringList texts {QStringLiteral("keyboard"),
                             QStringLiteral("W9999X9"),
                             QStringLiteral("wireless macros"),
                             QStringLiteral("zebra"),
                             QStringLiteral("FEEL"),
                             QStringLiteral("w5000x3"),
                             QStringLiteral("span style"),
                             QStringLiteral("quiet cables")};
    std::vector<double> times;
    for (const QString& text : texts) {
        const Timed timed = searchOnce(manager, text);
        times.push_back(timed.ms);
        std::printf("  search %-20s %8.1f ms, %5d found\n",
                    qPrintable(QLatin1Char('"') + text + QLatin1Char('"')), timed.ms, timed.found);
    }
    // With eight texts, the median index times.size() / 2 is 4, the upper of the two middle times.
    std::sort(times.begin(), times.end());
    std::printf("later searches: median %.1f ms, slowest %.1f ms, longest GUI event %s\n",
                times[times.size() / 2], times.back(), qPrintable(app.takeLongest()));

    // Typing "heavy cables", a letter every 120 ms; only the last search answers.
    const QString word = QStringLiteral("heavy cables");
    QElapsedTimer typing;
    // Searches "h" through "heavy cable" without waiting for any answer; the pause lets the event
    // loop run between letters.
    for (int letters = 1; letters < word.size(); ++letters) {
        manager.searchConversations(word.left(letters));
        QEventLoop pause;
        QTimer::singleShot(120, &pause, &QEventLoop::quit);
        pause.exec();
    }
    // The timer starts only at the last letter, so the figure is the delay after the user finishes
    // typing.
    typing.start();
    manager.searchConversations(word);
    const int found = waitForAnswer(manager, word);
    std::printf("typing \"%s\" a letter every 120 ms: the last letter's result after %.1f ms "
                "(%d found, %d rows listed); longest GUI event %s\n",
                qPrintable(word), typing.nsecsElapsed() / 1e6, found,
                manager.historyModel()->rowCount(), qPrintable(app.takeLongest()));

    QElapsedTimer call;
    call.start();
    // Each call uses a different text and no answer is awaited, so the average over 100 calls is
    // the cost of the call itself on the GUI thread.
    for (int i = 0; i < 100; ++i)
        manager.searchConversations(QStringLiteral("x%1").arg(i));
    std::printf("searchConversations() call on the GUI thread: %.3f ms\n",
                call.nsecsElapsed() / 1e6 / 100);
    return 0;
}
