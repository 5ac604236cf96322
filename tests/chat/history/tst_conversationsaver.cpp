/*
 * Checks that ConversationSaver, given the same appendIndexEntry, appendMessage and
 * removeLastMessage calls as the history store plus the store to act on, leaves on disk the same
 * files as the store does. Each test gets a fresh HistoryFixture from init, and cleanup destroys
 * it. The tests cover a matching call sequence, a conversation file deleted or rewritten by others
 * between flushes, an unparsable file found before the first write, and the saver's destructor
 * writing without a flush. Results are compared as raw bytes or read back as JSON through fixture
 * helpers.
 */
#include "chat/history/conversationsaver.h"
#include "historyfixture.h"

#include <QFile>
#include <QtTest>

#include <memory>

// The saver must leave exactly the files the store would write, only sooner for the window.
class TestConversationSaver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesWhatTheStoreWrites();
    void aFileDeletedFromOutsideIsStartedAgain();
    void aFileChangedFromOutsideIsReadAgain();
    void aBrokenFileIsKeptAsideBeforeTheFirstWrite();
    void everythingIsWrittenWhenTheSaverGoes();

private:
    // Rebuilt by init and dropped by cleanup for every test function, so no test sees files left
    // by another.
    std::unique_ptr<HistoryFixture> f;
};

void TestConversationSaver::init()
{
    f = std::make_unique<HistoryFixture>();
    QVERIFY(f->env.isValid());
    f->store.loadIndex(); // makes the history folder
}

void TestConversationSaver::cleanup()
{
    f.reset();
}

void TestConversationSaver::writesWhatTheStoreWrites()
{
    // A second fixture gets each call made directly on its store, so its files are the bytes the
    // saver's must match.
    HistoryFixture reference;
    reference.store.loadIndex();
    ConversationSaver saver;
    // Fixed so both fixtures write identical times; addSecs(i) keeps each entry's time distinct.
    const QDateTime created(QDate(2026, 12, 9), QTime(1, 28, 28));
    for (int i = 0; i < 6; ++i) {
        const QString content = QStringLiteral("<p>message %1</p>").arg(i);
        // With i from 0 to 5, entries are added at i = 0 and i = 3, which is why the index holds 2
        // entries at the end.
        if (i % 3 == 0) {
            const QString title = QStringLiteral("Conversation %1").arg(i);
            saver.appendIndexEntry(f->store, title, Name, created.addSecs(i));
            reference.store.appendIndexEntry(title, Name, created.addSecs(i));
        }
        saver.appendMessage(f->store, Name, i == 0, i % 2, content, QStringLiteral("r"));
        reference.store.appendMessage(Name, i == 0, i % 2, content, QStringLiteral("r"));
        // At i = 3 the message just appended is removed, so a removal between appends is compared
        // too.
        if (i == 3) {
            saver.removeLastMessage(f->store, Name);
            reference.store.removeLastMessage(Name);
        }
    }
    // Files are read only after flush, so nothing the saver still holds is missed.
    saver.flush();
    QCOMPARE(fileBytes(f->pathOf(Target::Conversation)),
             fileBytes(reference.pathOf(Target::Conversation)));
    QCOMPARE(fileBytes(f->pathOf(Target::Index)), fileBytes(reference.pathOf(Target::Index)));
    QCOMPARE(f->store.loadIndex().size(), 2);
}

void TestConversationSaver::aFileDeletedFromOutsideIsStartedAgain()
{
    ConversationSaver saver;
    saver.appendMessage(f->store, Name, true, 0, QStringLiteral("q"), QString());
    saver.flush();
    const QString path = f->pathOf(Target::Conversation);
    QVERIFY(QFile::remove(path));
    // QTest fails the test if this debug message, built by doesNotExist(path), is not logged.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(doesNotExist(path)));
    // After the deletion only "a" is expected, so the chat array must hold exactly one entry.
    saver.removeLastMessage(f->store, Name);
    saver.appendMessage(f->store, Name, false, 1, QStringLiteral("a"), QString());
    saver.flush();
    const QJsonArray chat = fileObject(path).value(QStringLiteral("chat")).toArray();
    QCOMPARE(chat.size(), 1);
    QCOMPARE(chat.at(0).toObject().value(QStringLiteral("content")).toString(),
             QStringLiteral("a"));
}

void TestConversationSaver::aFileChangedFromOutsideIsReadAgain()
{
    ConversationSaver saver;
    saver.appendMessage(f->store, Name, true, 0, QStringLiteral("q"), QString());
    saver.flush();
    const QString path = f->pathOf(Target::Conversation);
    // The file is replaced by an empty chat and an extra key; keeping "other" and having one
    // message shows the next append read this content rather than the saver's last write.
    QVERIFY(putFile(
        path,
        json(QJsonObject {{QStringLiteral("chat"), QJsonArray {}}, {QStringLiteral("other"), 1}})));
    saver.appendMessage(f->store, Name, false, 1, QStringLiteral("a"), QString());
    saver.flush();
    const QJsonObject root = fileObject(path);
    QCOMPARE(root.value(QStringLiteral("chat")).toArray().size(), 1);
    QCOMPARE(root.value(QStringLiteral("other")).toInt(), 1);
}

void TestConversationSaver::aBrokenFileIsKeptAsideBeforeTheFirstWrite()
{
    const QString path = f->pathOf(Target::Conversation);
    QVERIFY(putFile(path, "{ not json"));
    // The saver must log an info message starting with this text while handling the unreadable
    // file.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Kept the unreadable file"));
    ConversationSaver saver;
    saver.appendMessage(f->store, Name, false, 1, QStringLiteral("a"), QString());
    saver.flush();
    // One file is moved aside, and the path then holds a new file with only the appended message.
    QCOMPARE(f->keptAside().size(), 1);
    QCOMPARE(fileObject(path).value(QStringLiteral("chat")).toArray().size(), 1);
}

void TestConversationSaver::everythingIsWrittenWhenTheSaverGoes()
{
    {
        ConversationSaver saver;
        saver.appendIndexEntry(f->store, QStringLiteral("q"), Name, QDateTime::currentDateTime());
        saver.appendMessage(f->store, Name, true, 0, QStringLiteral("q"), QString());
        for (int i = 0; i < 50; ++i)
            saver.appendMessage(f->store, Name, false, 1, QString(500, QLatin1Char('x')),
                                QString());
    }
    QCOMPARE(
        fileObject(f->pathOf(Target::Conversation)).value(QStringLiteral("chat")).toArray().size(),
        51);
    QCOMPARE(f->store.loadIndex().size(), 1);
}

QTEST_GUILESS_MAIN(TestConversationSaver)
#include "tst_conversationsaver.moc"
