/*
 * Turns a stored conversation into Markdown text and saves it to a chosen file. markdown joins
 * blocks with blank lines: the escaped title as a heading, then each question as a bold label and
 * its escaped text. Each answer gets a bold label, its reasoning converted from HTML and quoted,
 * and the converted answer.
 */
#include "chat/history/conversationexporter.h"

#include "chat/markdown/htmltomarkdown.h"
#include "core/atomicfile.h"

#include <QStringList>
#include <QUrl>

namespace {

constexpr int SenderQuestion = 0;

QString quoted(const QString& markdown)
{
    QStringList lines = markdown.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.isEmpty() ? QStringLiteral(">") : QStringLiteral("> ") + line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString ConversationExporter::markdown(const QString& title,
                                       const QVector<ChatHistoryStore::Message>& messages)
{
    QStringList parts {QStringLiteral("# ") + HtmlToMarkdown::escaped(title)};
    for (const ChatHistoryStore::Message& message : messages) {
        if (message.sender == SenderQuestion) {
            // A rule separates each question from what came before, except when it follows the
            // heading directly.
            if (parts.size() > 1)
                parts.append(QStringLiteral("---"));
            parts.append(QStringLiteral("**") + tr("Question") + QStringLiteral("**"));
            parts.append(HtmlToMarkdown::escaped(message.content));
            continue;
        }
        parts.append(QStringLiteral("**") + tr("Answer") + QStringLiteral("**"));
        const QString reasoning = HtmlToMarkdown::convert(message.reasoningContent);
        // Blank reasoning or a blank answer is left out, but the Answer label stays.
        if (!reasoning.trimmed().isEmpty())
            parts.append(quoted(QStringLiteral("*") + tr("Reasoning") + QStringLiteral("*\n\n")
                                + reasoning));
        const QString answer = HtmlToMarkdown::convert(message.content);
        if (!answer.trimmed().isEmpty())
            parts.append(answer);
    }
    return parts.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

bool ConversationExporter::write(const QString& filePath, const QString& markdown)
{
    const QUrl url(filePath);
    const QString path = url.isLocalFile() ? url.toLocalFile() : filePath;
    return !path.isEmpty() && AtomicFile::replace(path, markdown.toUtf8());
}
