/*
 * Checks how the history store handles files it cannot use. A broken index or conversation is left
 * untouched by reads, but the first write copies it aside as a ".broken-" file and then replaces
 * it. A file or folder in the wrong place makes each listed operation fail with the given debug
 * lines and leaves the blocking item as it was. A writer process killed in the middle of its
 * writes must leave a conversation that still parses. init gives each test function a new
 * HistoryFixture, and so a fresh data folder, which cleanup destroys.
 */
#include "historyfixture.h"

#include "core/jsonfile.h"
#include "support/killedwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

class TestChatHistoryFailures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void brokenFileIsKeptAside_data();
    void brokenFileIsKeptAside();
    void failuresAreLogged_data();
    void failuresAreLogged();
    void killedWriterLeavesParsableFile();

private:
    std::unique_ptr<HistoryFixture> f;
};

void TestChatHistoryFailures::init()
{
    f = std::make_unique<HistoryFixture>();
    QVERIFY(f->env.isValid());
}

void TestChatHistoryFailures::cleanup()
{
    f.reset();
}

void TestChatHistoryFailures::brokenFileIsKeptAside_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("original");

    // Every row's original is unusable to the store: cut-off JSON, non-JSON bytes, or valid JSON
    // whose root or history or chat member has the wrong type.
    const QByteArray cut = R"({"history": [{"title": "kept", "fileName": "2026)";
    QTest::newRow("index cut short, append") << Target::Index << Operation::AppendIndexEntry << cut;
    // The length is passed explicitly because the content begins with a NUL byte, where the const
    // char* constructor alone would stop.
    QTest::newRow("index garbage, rename")
        << Target::Index << Operation::RenameIndexEntry << QByteArray("\x00\xff not json", 11);
    QTest::newRow("index is an array")
        << Target::Index << Operation::AppendIndexEntry << QByteArray(R"([{"title": "old"}])");
    QTest::newRow("history is no array") << Target::Index << Operation::AppendIndexEntry
                                         << QByteArray(R"({"history": {"title": "old"}})");
    const QByteArray chatCut = R"({"chat": [{"sender": 0, "content": "my only cop)";
    QTest::newRow("chat cut short, append")
        << Target::Conversation << Operation::AppendMessage << chatCut;
    QTest::newRow("chat cut short, remove")
        << Target::Conversation << Operation::RemoveLastMessage << chatCut;
    QTest::newRow("chat cut short, new file")
        << Target::Conversation << Operation::StartNewFile << chatCut;
    QTest::newRow("chat is text") << Target::Conversation << Operation::AppendMessage
                                  << QByteArray(R"({"chat": "hello"})");
}

void TestChatHistoryFailures::brokenFileIsKeptAside()
{
    QFETCH(Target, target);
    QFETCH(Operation, operation);
    QFETCH(QByteArray, original);
    const QString path = f->pathOf(target);
    QVERIFY(putFile(path, original));

    // Reading alone yields nothing and touches nothing.
    if (target == Target::Index)
        QVERIFY(!f->run(Operation::LoadIndex));
    else
        QVERIFY(f->store.loadConversation(Name).messages.isEmpty());
    QVERIFY(f->keptAside().isEmpty());
    QCOMPARE(fileBytes(path), original);

    // Registered before the write; QTest fails the test if this info line is never emitted.
    QTest::ignoreMessage(
        QtInfoMsg, QRegularExpression(QStringLiteral("Kept the unreadable file .*\\.broken-")));
    QVERIFY(f->run(operation));
    // After the write the target parses again, so the store put a document of its own in place of
    // the broken content instead of failing.
    QCOMPARE(int(JsonFile::read(path).status), int(JsonFile::Status::Loaded));
    const QStringList aside = f->keptAside();
    QCOMPARE(aside.size(), 1);
    // completeBaseName drops only the final ".json", so the copy's name starts with the index's or
    // the conversation's base name followed by ".broken-".
    QVERIFY2(aside.at(0).startsWith(QFileInfo(path).completeBaseName() + ".broken-"),
             qPrintable(aside.at(0)));
    // historyDir() is used as a prefix with no separator added, so it ends in one; the copy must
    // hold the original bytes unchanged.
    QCOMPARE(fileBytes(f->store.historyDir() + aside.at(0)), original);

    // The file is ours now; further writes keep nothing more aside.
    QVERIFY(f->run(operation));
    QCOMPARE(f->keptAside().size(), 1);
}

void TestChatHistoryFailures::failuresAreLogged_data()
{
    QTest::addColumn<bool>("historyIsFile"); // else the target path is a folder
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("messages"); // paths as <index> and <chat>

    // The real paths depend on the fixture that init makes for each row, so the table names them
    // by placeholder and the test function substitutes them.
    const QString open = failedToOpen(QStringLiteral("<index>"));
    const QString openChat = failedToOpen(QStringLiteral("<chat>"));
    const QString missing = doesNotExist(QStringLiteral("<index>"));
    const QString missingChat = doesNotExist(QStringLiteral("<chat>"));
    // A regular file where the history folder belongs: nothing can be written, even as root.
    QTest::newRow("no folder: append entry")
        << true << Operation::AppendIndexEntry << QStringList {open};
    // Rename, append and remove expect a does-not-exist line as well as the open failure, while
    // append entry and new file expect only the failure to open.
    QTest::newRow("no folder: rename")
        << true << Operation::RenameIndexEntry << QStringList {missing, open};
    QTest::newRow("no folder: new file")
        << true << Operation::StartNewFile << QStringList {openChat};
    QTest::newRow("no folder: append")
        << true << Operation::AppendMessage << QStringList {missingChat, openChat};
    QTest::newRow("no folder: remove")
        << true << Operation::RemoveLastMessage << QStringList {missingChat, openChat};
    QTest::newRow("no folder: load")
        << true << Operation::LoadConversation << QStringList {missingChat};
    // A folder in place of the file: it exists but cannot be read, so nothing is written.
    QTest::newRow("unreadable index: load") << false << Operation::LoadIndex << QStringList {open};
    QTest::newRow("unreadable index: append")
        << false << Operation::AppendIndexEntry << QStringList {open};
    QTest::newRow("unreadable index: rename")
        << false << Operation::RenameIndexEntry << QStringList {open};
    QTest::newRow("unreadable chat: append")
        << false << Operation::AppendMessage << QStringList {openChat};
    QTest::newRow("unreadable chat: remove")
        << false << Operation::RemoveLastMessage << QStringList {openChat};
    QTest::newRow("unreadable chat: load")
        << false << Operation::LoadConversation << QStringList {openChat};
}

void TestChatHistoryFailures::failuresAreLogged()
{
    QFETCH(bool, historyIsFile);
    QFETCH(Operation, operation);
    QFETCH(QStringList, messages);
    if (historyIsFile) {
        // historyDir() ends in a separator, so chopped(1) is the folder's own path; a regular file
        // there blocks anything beneath it.
        QVERIFY(putFile(f->store.historyDir().chopped(1), "not a folder"));
        // The first loadIndex logs this line when the regular file stands where the folder should
        // be created; a pattern is used because the rest of the line names the path.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to create directory: "));
        QVERIFY(f->store.loadIndex().isEmpty());
    } else {
        // mkpath on the file paths themselves leaves folders where the index and the conversation
        // belong, which exist but cannot be opened as files.
        QVERIFY(QDir().mkpath(f->store.indexPath()));
        QVERIFY(QDir().mkpath(f->store.conversationPath(Name)));
    }

    // message is taken by value, so the placeholders are replaced in a copy and the fetched list
    // stays as it was.
    for (QString message : messages) {
        message.replace(QStringLiteral("<index>"), f->store.indexPath())
            .replace(QStringLiteral("<chat>"), f->store.conversationPath(Name));
        // Each expected line is registered before the call; QTest fails the test if any of them is
        // not emitted.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    }
    QVERIFY(!f->run(operation));
    // The failed operation must leave the blocking file or folders exactly as they were.
    if (historyIsFile)
        QCOMPARE(fileBytes(f->store.historyDir().chopped(1)), QByteArray("not a folder"));
    else
        QVERIFY(QFileInfo(f->store.indexPath()).isDir()
                && QFileInfo(f->pathOf(Target::Conversation)).isDir());
}

void TestChatHistoryFailures::killedWriterLeavesParsableFile()
{
    // The writer process works in a folder of its own under the same data home, and a second store
    // reads what it left.
    const QString dataDir = f->env.dataHome() + QStringLiteral("/writer");
    const ChatHistoryStore reader(dataDir);
    // Several kill delays make the kill land at different points of the writer's append and remove
    // loop.
    for (int delayMs : {1, 7, 23, 61}) {
        // An empty text means the writer was started, reported ready and was killed as expected;
        // anything else is the reason, printed by QVERIFY2.
        const QString failure =
            KilledWriter::run(QStringLiteral(HISTORYWRITER_PATH), {dataDir, Name}, delayMs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString path = reader.conversationPath(Name);
        QCOMPARE(int(JsonFile::read(path).status), int(JsonFile::Status::Loaded));
        const auto loaded = reader.loadConversation(Name);
        // The writer only ever alternates between the question alone and question plus answer, so
        // either count is a whole state; any other count would mean a half-applied write.
        QVERIFY(loaded.messages.size() == 1 || loaded.messages.size() == 2);
        QCOMPARE(loaded.messages.at(0).content, QStringLiteral("question"));
    }
}

QTEST_GUILESS_MAIN(TestChatHistoryFailures)
#include "tst_chathistoryfailures.moc"
