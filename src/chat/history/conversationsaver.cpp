/*
 * Queues each change to a conversation file on one pool thread, applies it to an in-memory copy of
 * the parsed JSON, and then rewrites the whole file. appendMessage and removeLastMessage resolve
 * the path on the caller's thread and hand value copies to lambdas. On the worker, loadForUpdate
 * decides whether the cached root can be reused or the file must be read again through
 * ChatHistoryStore. write records the file's size and modification time, so the next change can
 * tell whether the file is still as it was left. path, root, status and written are touched only
 * by the worker; flush waits for all queued work, and the destructor calls it.
 */
#include "chat/history/conversationsaver.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

const QString ChatKey = QStringLiteral("chat");

} // namespace

ConversationSaver::ConversationSaver()
{
    // One thread runs the lambdas in the order they were queued, so an append and a later removal
    // on the same file never overlap.
    worker.setMaxThreadCount(1);
    // -1 keeps the thread alive between changes instead of letting it expire after idling.
    worker.setExpiryTimeout(-1);
}

ConversationSaver::~ConversationSaver()
{
    flush();
}

void ConversationSaver::flush()
{
    worker.waitForDone();
}

void ConversationSaver::appendMessage(const ChatHistoryStore& store, const QString& fileName,
                                      bool startNewFile, int sender, const QString& content,
                                      const QString& reasoningContent)
{
    const QString target = store.conversationPath(fileName);
    // Everything is captured by value except this, which stays valid because the destructor waits
    // for the pool.
    worker.start([this, target, startNewFile, sender, content, reasoningContent] {
        append(target, startNewFile,
               QJsonObject {{QStringLiteral("sender"), sender},
                            {QStringLiteral("content"), content},
                            {QStringLiteral("reasoningContent"), reasoningContent}});
    });
}

void ConversationSaver::removeLastMessage(const ChatHistoryStore& store, const QString& fileName)
{
    const QString target = store.conversationPath(fileName);
    worker.start([this, target] { removeLast(target); });
}

void ConversationSaver::append(const QString& target, bool startNewFile, const QJsonObject& message)
{
    // The status is read before the write so writeDocument knows what the old file was; root then
    // starts with only this message.
    if (startNewFile) {
        // Replaces any file of that name; an unparsable one is kept aside by the write.
        path = target;
        status = ChatHistoryStore::inspect(target, ChatKey).status;
        root = QJsonObject {{ChatKey, QJsonArray {message}}};
        write();
        return;
    }
    // On a failed read nothing is written, and the message is dropped.
    if (!loadForUpdate(target))
        return;
    QJsonArray chat = root.value(ChatKey).toArray();
    chat.append(message);
    root.insert(ChatKey, chat);
    write();
}

void ConversationSaver::removeLast(const QString& target)
{
    if (!loadForUpdate(target))
        return;
    QJsonArray chat = root.value(ChatKey).toArray();
    // An empty chat array is still written back unchanged.
    if (!chat.isEmpty())
        chat.removeLast();
    root.insert(ChatKey, chat);
    write();
}

void ConversationSaver::appendIndexEntry(const ChatHistoryStore& store, const QString& title,
                                         const QString& fileName, const QDateTime& time)
{
    worker.start([store, title, fileName, time] { store.appendIndexEntry(title, fileName, time); });
}

// The conversation as the store would read it for a rewrite; from memory when the file is
// still as we left it.
bool ConversationSaver::loadForUpdate(const QString& target)
{
    // The cached root is reused only for the same path when the file's existence, size and
    // modification time all match the last successful write.
    if (path == target && isCurrent(target))
        return true;
    ChatHistoryStore::Document document;
    if (!ChatHistoryStore::readForUpdate(target, ChatKey, true, &document)) {
        path.clear();
        return false;
    }
    path = target;
    root = document.root;
    status = document.status;
    return true;
}

bool ConversationSaver::isCurrent(const QString& target) const
{
    const QFileInfo info(target);
    return written.path == target && written.exists && info.exists() && info.size() == written.size
        && info.lastModified() == written.modified;
}

void ConversationSaver::write()
{
    // Resetting first means a failed write leaves exists false, so the next change reads the file
    // from disk.
    written = Written();
    written.path = path;
    if (ChatHistoryStore::writeDocument(path, root, status)) {
        const QFileInfo info(path);
        written.exists = info.exists();
        written.size = info.size();
        written.modified = info.lastModified();
    }
    // Later writes of this cached root no longer pass on the status read before the first one.
    status = JsonFile::Status::Loaded;
}
