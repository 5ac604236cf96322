/*
 * Implements the shared helpers of the history tests. A fixture opens a ChatHistoryStore in a
 * folder under the test environment's data home, maps each Operation to one store call on Name and
 * reduces its result to a bool. Small file helpers write, read and parse raw bytes, so tests can
 * plant broken files and inspect what the store wrote. failedToOpen and doesNotExist build the
 * exact debug texts that the tests expect the store to log.
 */
#include "historyfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

const QString Name = QStringLiteral("20260101120000");

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QString failedToOpen(const QString& path)
{
    return QStringLiteral("Failed to open file: \"%1\"").arg(path);
}

QString doesNotExist(const QString& path)
{
    return QStringLiteral("File doesn't exist: \"%1\"").arg(path);
}

// store is built from env.dataHome(), so env must be declared before store in the class, as it is;
// member order, not the initializer list, decides which is built first.
HistoryFixture::HistoryFixture()
    : store(env.dataHome() + QStringLiteral("/lumora"))
{ }

// StartNewFile and AppendMessage both call appendMessage; the bool is true only for StartNewFile,
// which the store tests show replaces an existing conversation with just the question.
bool HistoryFixture::run(Operation operation) const
{
    switch (operation) {
    case Operation::LoadIndex:
        return !store.loadIndex().isEmpty();
    case Operation::AppendIndexEntry:
        return store.appendIndexEntry(QStringLiteral("new"), Name, QDateTime::currentDateTime());
    case Operation::RenameIndexEntry:
        return store.renameIndexEntry(Name, QStringLiteral("renamed"));
    case Operation::AppendMessage:
        return store.appendMessage(Name, false, 1, QStringLiteral("answer"), QString());
    case Operation::StartNewFile:
        return store.appendMessage(Name, true, 0, QStringLiteral("question"), QString());
    case Operation::RemoveLastMessage:
        return store.removeLastMessage(Name);
    case Operation::LoadConversation:
        return store.loadConversation(Name).outcome
            == ChatHistoryStore::Conversation::Outcome::Loaded;
    }
    // Reached only for a value outside the enum, since every enumerator returns inside the switch.
    return false;
}

QString HistoryFixture::pathOf(Target target) const
{
    return target == Target::Index ? store.indexPath() : store.conversationPath(Name);
}

QStringList HistoryFixture::keptAside() const
{
    return QDir(store.historyDir()).entryList({QStringLiteral("*.broken-*.json")}, QDir::Files);
}

// Truncate keeps a shorter content from leaving the tail of an earlier file, and a short write
// counts as a failure.
bool putFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

// A missing or unreadable file gives empty bytes, which fileObject then turns into an empty
// object.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject fileObject(const QString& path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object();
}
