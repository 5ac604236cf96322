/*
 * Checks the history store's normal behaviour on disk: the exact JSON it writes into a fresh
 * folder, how a first message takes over an older file of the same name, renaming every index
 * entry that carries a name, recreating a conversation deleted from outside, the time texts the
 * index reader accepts, that members it does not know are written back unchanged, and when a file
 * name counts as in use. Each test function works in a new HistoryFixture made by init and dropped
 * by cleanup, so the data folder starts out absent.
 */
#include "historyfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

class TestChatHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshDirectory();
    void firstMessageReplacesOlderFile();
    void renameChangesEveryEntryOfThatFileName();
    void regenerateAfterFileDeletedFromOutside();
    void indexTimeTexts_data();
    void indexTimeTexts();
    void unknownMembersSurviveRewrite_data();
    void unknownMembersSurviveRewrite();
    void fileNameInUse_data();
    void fileNameInUse();

private:
    std::unique_ptr<HistoryFixture> f;
};

void TestChatHistoryStore::init()
{
    f = std::make_unique<HistoryFixture>();
    QVERIFY(f->env.isValid());
}

void TestChatHistoryStore::cleanup()
{
    f.reset();
}

void TestChatHistoryStore::freshDirectory()
{
    // Constructing the store creates nothing; the history folder appears only with the first
    // loadIndex, and loadIndex alone still writes no index file.
    QVERIFY(!QFileInfo::exists(f->store.historyDir()));
    QVERIFY(f->store.loadIndex().isEmpty());
    QVERIFY(QFileInfo(f->store.historyDir()).isDir());
    QVERIFY(!QFileInfo::exists(f->store.indexPath()));

    // A local time with whole seconds, so the reload below can compare it exactly against what the
    // text date gives back.
    const QDateTime created(QDate(2026, 12, 9), QTime(1, 28, 28));
    const QString name = QStringLiteral("20261209012828");
    QVERIFY(f->store.appendIndexEntry(QStringLiteral("Hello"), name, created));
    QVERIFY(f->store.appendMessage(name, true, 0, QStringLiteral("Hi"), QString()));
    QVERIFY(f->store.appendMessage(name, false, 1, QStringLiteral("<p>A</p>"),
                                   QStringLiteral("<p>R</p>")));

    // Indented JSON, and an English text date that other locales read back the same way.
    QCOMPARE(fileBytes(f->store.indexPath()),
             QByteArray("{\n"
                        "    \"history\": [\n"
                        "        {\n"
                        "            \"fileName\": \"20261209012828\",\n"
                        "            \"modifiedTime\": \"Wed Dec 9 01:28:28 2026\",\n"
                        "            \"title\": \"Hello\"\n"
                        "        }\n"
                        "    ]\n"
                        "}\n"));
    // Members come out in key order because QJsonObject keeps its keys sorted, and an empty
    // reasoning is still written as an empty string.
    QCOMPARE(fileBytes(f->store.conversationPath(name)),
             QByteArray("{\n"
                        "    \"chat\": [\n"
                        "        {\n"
                        "            \"content\": \"Hi\",\n"
                        "            \"reasoningContent\": \"\",\n"
                        "            \"sender\": 0\n"
                        "        },\n"
                        "        {\n"
                        "            \"content\": \"<p>A</p>\",\n"
                        "            \"reasoningContent\": \"<p>R</p>\",\n"
                        "            \"sender\": 1\n"
                        "        }\n"
                        "    ]\n"
                        "}\n"));

    // A second store over the same folder sees it all: nothing lives in the object.
    const auto entries =
        ChatHistoryStore(f->env.dataHome() + QStringLiteral("/lumora")).loadIndex();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).title, QStringLiteral("Hello"));
    QCOMPARE(entries.at(0).fileName, name);
    QCOMPARE(entries.at(0).modifiedTime, created);

    const auto loaded = f->store.loadConversation(name);
    QCOMPARE(int(loaded.outcome), int(ChatHistoryStore::Conversation::Outcome::Loaded));
    QCOMPARE(loaded.messages.size(), 2);
    QCOMPARE(loaded.messages.at(1).sender, 1);
    QCOMPARE(loaded.messages.at(1).content, QStringLiteral("<p>A</p>"));
    QCOMPARE(loaded.messages.at(1).reasoningContent, QStringLiteral("<p>R</p>"));
    // Ordinary writes over readable files never copy anything aside.
    QVERIFY(f->keptAside().isEmpty());
}

void TestChatHistoryStore::firstMessageReplacesOlderFile()
{
    // Two conversations started in the same second share a name; the second one's first
    // question takes the file over, which is why callers ask isFileNameInUse first.
    const QJsonObject message {{QStringLiteral("sender"), 0}, {QStringLiteral("content"), "old"}};
    // Three stored messages make it plain whether the new question was appended or took the file
    // over.
    QVERIFY(putFile(f->store.conversationPath(Name),
                    json({{QStringLiteral("chat"), QJsonArray {message, message, message}}})));
    // The file alone puts the name in use, even though no index entry names it.
    QVERIFY(f->store.isFileNameInUse(Name));

    QVERIFY(f->run(Operation::StartNewFile));
    const QJsonArray chat = fileObject(f->store.conversationPath(Name)).value("chat").toArray();
    QCOMPARE(chat.size(), 1);
    QCOMPARE(chat.at(0).toObject().value("content").toString(), QStringLiteral("question"));
    QVERIFY(f->keptAside().isEmpty()); // a readable file is replaced, not kept
}

void TestChatHistoryStore::renameChangesEveryEntryOfThatFileName()
{
    // Two entries carry the name, one carries another name, one has a fileName that is a number
    // with the same digits, and one element is not an object; only the string matches may be
    // renamed and the rest must be written back as it was.
    const QJsonArray history {
        QJsonObject {{"title", "a"}, {"fileName", Name}, {"pinned", true}},
        QJsonObject {{"title", "b"}, {"fileName", "20260101120001"}},
        QJsonObject {{"title", "c"}, {"fileName", Name}},
        QJsonObject {{"title", "d"}, {"fileName", 20260101120000.0}}, // a number, not the name
        QStringLiteral("not an entry"),
    };
    QVERIFY(putFile(f->store.indexPath(), json({{"history", history}})));

    QVERIFY(f->run(Operation::RenameIndexEntry));
    const QJsonArray after = fileObject(f->store.indexPath()).value("history").toArray();
    QCOMPARE(after.size(), history.size());
    QStringList titles;
    for (const QJsonValue& entry : after)
        titles << entry.toObject().value("title").toString();
    // The last element is not an object, so toObject gives an empty one and its title reads as
    // empty.
    QCOMPARE(titles, (QStringList {"renamed", "b", "renamed", "d", ""}));
    // Other members of a renamed entry must survive the rewrite.
    QCOMPARE(after.at(0).toObject().value("pinned"), QJsonValue(true));
    QCOMPARE(after.at(4), history.at(4));

    // An empty name (what an out-of-range row gives) matches nothing.
    QVERIFY(f->store.renameIndexEntry(QString(), QStringLiteral("x")));
    // The last element has no fileName at all, so this also shows that a missing fileName does not
    // count as equal to an empty name.
    QCOMPARE(fileObject(f->store.indexPath()).value("history").toArray(), after);
}

void TestChatHistoryStore::regenerateAfterFileDeletedFromOutside()
{
    // Question and answer are on disk before the file is deleted behind the store's back.
    QVERIFY(f->run(Operation::StartNewFile));
    QVERIFY(f->run(Operation::AppendMessage));
    QVERIFY(QFile::remove(f->store.conversationPath(Name)));

    // Removing from a missing file logs that it does not exist but still succeeds, writing a
    // conversation with an empty chat array.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(doesNotExist(f->store.conversationPath(Name))));
    QVERIFY(f->run(Operation::RemoveLastMessage));
    QCOMPARE(fileObject(f->store.conversationPath(Name)),
             QJsonObject({{QStringLiteral("chat"), QJsonArray()}}));

    // A later append works on the recreated file, so the deleted question and answer do not come
    // back.
    QVERIFY(f->store.appendMessage(Name, false, 1, QStringLiteral("again"), QString()));
    const auto loaded = f->store.loadConversation(Name);
    QCOMPARE(loaded.messages.size(), 1);
    QCOMPARE(loaded.messages.at(0).content, QStringLiteral("again"));
}

void TestChatHistoryStore::indexTimeTexts_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime time(QDate(2025, 2, 20), QTime(9, 5, 7));
    // The English text date that the store writes itself, as in freshDirectory.
    QTest::newRow("text date") << QJsonValue("Thu Feb 20 09:05:07 2025") << time;
    // What earlier builds wrote on a system with another language.
    QTest::newRow("system names") << QJsonValue(
        QLocale::system().toString(time, QStringLiteral("ddd MMM d HH:mm:ss yyyy")))
                                  << time;
    QTest::newRow("single-digit day")
        << QJsonValue("Sun Mar 1 00:00:00 2026") << QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    QTest::newRow("last second of a year") << QJsonValue("Thu Dec 31 23:59:59 2026")
                                           << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    // Texts that the direct reader of our own format leaves to the general one.
    QTest::newRow("day name of another date")
        << QJsonValue("Mon Feb 20 09:05:07 2025")
        << QDateTime::fromString(QStringLiteral("Mon Feb 20 09:05:07 2025"), Qt::TextDate);
    QTest::newRow("padded day") << QJsonValue("Thu Feb 20 9:05:07 2025")
                                << QDateTime::fromString(QStringLiteral("Thu Feb 20 9:05:07 2025"),
                                                         Qt::TextDate);
    // From here on neither reader accepts the text, or the value is not a string at all, so the
    // time must stay invalid.
    QTest::newRow("trailing text") << QJsonValue("Thu Feb 20 09:05:07 2025 x") << QDateTime();
    QTest::newRow("no such day") << QJsonValue("Thu Feb 30 09:05:07 2025") << QDateTime();
    QTest::newRow("not a date") << QJsonValue("yesterday") << QDateTime();
    QTest::newRow("iso date") << QJsonValue("2025-02-20T09:05:07") << QDateTime();
    QTest::newRow("empty") << QJsonValue("") << QDateTime();
    QTest::newRow("number") << QJsonValue(1740042307) << QDateTime();
    // Undefined marks the row where the entry has no modifiedTime member at all.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QDateTime();
}

void TestChatHistoryStore::indexTimeTexts()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QDateTime, expected);
    QJsonObject entry {{"title", "t"}, {"fileName", Name}};
    // Only a defined value is inserted, so the missing row writes no modifiedTime member.
    if (!stored.isUndefined())
        entry.insert("modifiedTime", stored);
    QVERIFY(putFile(f->store.indexPath(), json({{"history", QJsonArray {entry, QJsonObject()}}})));

    const auto entries = f->store.loadIndex();
    QCOMPARE(entries.size(), 2); // an empty element still yields a row
    QCOMPARE(entries.at(0).title, QStringLiteral("t"));
    QCOMPARE(entries.at(0).fileName, Name);
    // Validity is checked on its own so invalid expectations need no exact value; only valid ones
    // are then compared exactly.
    QCOMPARE(entries.at(0).modifiedTime.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(entries.at(0).modifiedTime, expected);
    QVERIFY(entries.at(1).title.isEmpty() && entries.at(1).fileName.isEmpty());
    QVERIFY(!entries.at(1).modifiedTime.isValid());
}

void TestChatHistoryStore::unknownMembersSurviveRewrite_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Target>("target");
    // Only operations that rewrite an existing file are listed: loads write nothing, and
    // StartNewFile takes the file over.
    QTest::newRow("append index entry") << Operation::AppendIndexEntry << Target::Index;
    QTest::newRow("rename") << Operation::RenameIndexEntry << Target::Index;
    QTest::newRow("append message") << Operation::AppendMessage << Target::Conversation;
    QTest::newRow("remove last") << Operation::RemoveLastMessage << Target::Conversation;
}

void TestChatHistoryStore::unknownMembersSurviveRewrite()
{
    QFETCH(Operation, operation);
    QFETCH(Target, target);
    // Unknown members sit in an entry or message, at the root and as a nested object, so a rewrite
    // must keep each level.
    const QJsonObject entry {{"title", "t"}, {"fileName", Name}, {"pinned", true}};
    const QJsonObject message {{"sender", 0}, {"content", "q"}, {"rating", 5}};
    const QJsonObject extra {{"nested", QJsonArray {1, 2}}};
    QVERIFY(putFile(f->store.indexPath(),
                    json({{"history", QJsonArray {entry}}, {"version", 2}, {"x", extra}})));
    // Two messages let RemoveLastMessage leave the first one behind, so both conversation rows
    // still have a first message to check.
    QVERIFY(
        putFile(f->store.conversationPath(Name),
                json({{"chat", QJsonArray {message, message}}, {"model", "R1"}, {"x", extra}})));

    QVERIFY(f->run(operation));
    const QJsonObject root = fileObject(f->pathOf(target));
    QCOMPARE(root.value("x").toObject(), extra);
    if (target == Target::Index) {
        QCOMPARE(root.value("version"), QJsonValue(2));
        QCOMPARE(root.value("history").toArray().at(0).toObject().value("pinned"),
                 QJsonValue(true));
    } else {
        QCOMPARE(root.value("model"), QJsonValue("R1"));
        // The first message, its unknown rating included, is compared whole, which holds after
        // both the append and the remove.
        QCOMPARE(root.value("chat").toArray().at(0).toObject(), message);
    }
}

void TestChatHistoryStore::fileNameInUse_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("inUse");

    // named and other differ only in the fileName of their single entry.
    const QByteArray named = json({{"history", QJsonArray {QJsonObject {{"fileName", Name}}}}});
    const QByteArray other =
        json({{"history", QJsonArray {QJsonObject {{"fileName", "20260101120001"}}}}});
    // An empty index column means no index file is written, so only the conversation file can
    // decide.
    QTest::newRow("neither") << QByteArray() << false << false;
    QTest::newRow("other name in index") << other << false << false;
    // An index entry keeps a name in use even after its conversation file is gone.
    QTest::newRow("named in index, file gone") << named << false << true;
    QTest::newRow("file only") << other << true << true;
    // A broken index names nothing, so only the file decides.
    QTest::newRow("broken index, file") << QByteArray("{oops") << true << true;
    QTest::newRow("broken index, no file") << QByteArray("{oops") << false << false;
}

void TestChatHistoryStore::fileNameInUse()
{
    QFETCH(QByteArray, index);
    QFETCH(bool, fileExists);
    QFETCH(bool, inUse);
    // The index is written only after this load, so the result shows that isFileNameInUse reads
    // the index file again rather than relying on what this call saw.
    f->store.loadIndex();
    if (!index.isEmpty())
        QVERIFY(putFile(f->store.indexPath(), index));
    if (fileExists)
        QVERIFY(f->run(Operation::StartNewFile));
    QCOMPARE(f->store.isFileNameInUse(Name), inUse);
}

QTEST_GUILESS_MAIN(TestChatHistoryStore)
#include "tst_chathistorystore.moc"
