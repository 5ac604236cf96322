/*
 * Converts the chat's stored rich-text HTML to Markdown by loading it into a QTextDocument and
 * walking its frames, tables and blocks in document order with a Writer. The Writer builds a list
 * of output lines. Consecutive code lines are held back in `code` and written as one fenced block
 * only when a non-code block, a table or the end of the document arrives. Every block that writes
 * output first calls start, which adds the separating line and drops list state when a list ends.
 * The inline text of each block comes from InlineMarkdown::blockText.
 */
#include "chat/markdown/htmltomarkdown.h"

#include "chat/markdown/inlinemarkdown.h"

#include <QFontInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// The kind of the block written last; start reads it to decide whether a separator goes before the
// next block. None only before anything has been written.
enum class Kind { None, Paragraph, ListItem, Code, Other };

// How the Markdown import lays out a quote: each level indents 40 px on both sides.
constexpr qreal QuoteIndent = 40;

int headingLevel(const QTextBlock& block)
{
    return block.blockFormat().headingLevel();
}

// Uses the explicit BlockQuoteLevel property when the block has one; otherwise it infers the level
// from the left margin, so a margin of 80 gives qRound(80 / 40) = 2. List items and margins under
// 40 give 0, since their indentation is not a quote.
int quoteLevel(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockQuoteLevel))
        return format.intProperty(QTextFormat::BlockQuoteLevel);
    if (block.textList() || format.leftMargin() < QuoteIndent)
        return 0;
    return qRound(format.leftMargin() / QuoteIndent);
}

bool hasNoVerticalMargins(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    return qFuzzyIsNull(format.topMargin()) && qFuzzyIsNull(format.bottomMargin());
}

// A line of a code block: kept line breaks, or fixed pitch throughout on a block without
// margins (a paragraph that is just inline code keeps its margins).
bool isCodeLine(const QTextBlock& block)
{
    // Empty blocks are never code lines here: mayBeEmptyCodeLine handles them, so that an empty
    // line is kept only when more code follows it.
    if (block.textList() || headingLevel(block) > 0 || block.text().isEmpty())
        return false;
    if (block.blockFormat().nonBreakableLines())
        return true;
    if (!hasNoVerticalMargins(block))
        return false;
    // Every valid fragment must be fixed pitch; one proportional fragment makes the block prose.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && !InlineMarkdown::isFixedPitch(fragment.charFormat()))
            return false;
    }
    return true;
}

// An empty line inside a code block looks the same; it counts only when more code follows.
bool mayBeEmptyCodeLine(const QTextBlock& block)
{
    return block.text().isEmpty() && !block.textList()
        && (block.blockFormat().nonBreakableLines()
            || (hasNoVerticalMargins(block) && InlineMarkdown::isFixedPitch(block.charFormat())));
}

bool isRule(const QTextBlock& block)
{
    return block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// Any style other than the three bullet styles counts as numbered, so every such list gets "N."
// markers.
bool isOrdered(QTextListFormat::Style style)
{
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle
        && style != QTextListFormat::ListSquare;
}

// The fence is one backtick longer than the longest run of three or more backticks in the code,
// and at least three long. Code holding "````" gets a five-backtick fence. Shorter runs cannot
// close a fence, so longest starts at 2 and ignores them.
QString fence(const QStringList& code)
{
    static const QRegularExpression backticks(QStringLiteral("`{3,}"));
    int longest = 2;
    for (const QString& line : code) {
        QRegularExpressionMatchIterator it = backticks.globalMatch(line);
        while (it.hasNext())
            longest = qMax(longest, it.next().capturedLength());
    }
    return QString(longest + 1, QLatin1Char('`'));
}

class Writer
{
public:
    QString run(QTextDocument& document)
    {
        frame(document.rootFrame());
        // Writes a code block that runs to the end of the document, which no later block would
        // flush.
        flushCode();
        // Only lines made entirely of whitespace are dropped from the end.
        while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
            lines.removeLast();
        return lines.join(QLatin1Char('\n'));
    }

private:
    void frame(QTextFrame* frame)
    {
        // A table is written as a whole, other nested frames are walked recursively, and plain
        // blocks are written one by one.
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextTable* child = qobject_cast<QTextTable*>(it.currentFrame()))
                table(child);
            else if (it.currentFrame())
                this->frame(it.currentFrame());
            else
                block(it.currentBlock());
        }
    }

    void block(const QTextBlock& block)
    {
        if (isCodeLine(block)) {
            // More code has followed, so the empty lines counted since the last code line are
            // restored first.
            for (; emptyCodeLines > 0; --emptyCodeLines)
                code.append(QString());
            // Line breaks kept inside one block come through as LineSeparator and become real
            // newlines, one code line each.
            code.append(block.text().replace(QChar::LineSeparator, QLatin1Char('\n')));
            return;
        }
        // An empty, code-looking block right after code is only counted. If a non-code block
        // follows, flushCode discards the count.
        if (!code.isEmpty() && mayBeEmptyCodeLine(block)) {
            ++emptyCodeLines;
            return;
        }
        // Runs before anything else, so a pending code block is written ahead of this block.
        flushCode();
        if (isRule(block)) {
            start(Kind::Other, 0);
            lines.append(QStringLiteral("---"));
            return;
        }
        if (block.textList()) {
            listItem(block);
            return;
        }
        const int heading = headingLevel(block);
        const QString text = InlineMarkdown::blockText(block, heading > 0, false);
        // A whitespace-only block writes nothing and skips start, so it adds no separator and
        // previous keeps its value.
        if (text.trimmed().isEmpty())
            return;
        const int quote = quoteLevel(block);
        // Each quote level adds "> " to every line, so level 2 gives "> > ".
        const QString prefix = QStringLiteral("> ").repeated(quote);
        start(heading > 0 ? Kind::Other : Kind::Paragraph, quote);
        if (heading > 0)
            addLines(QString(heading, QLatin1Char('#')) + QLatin1Char(' ') + text, prefix, prefix);
        else
            addLines(text, prefix, prefix);
    }

    void listItem(const QTextBlock& block)
    {
        QTextList* list = block.textList();
        const QTextListFormat format = list->format();
        // The list's indent is its nesting level, counted from 1.
        const int level = qMax(1, format.indent());
        // An ordered item numbers from itemNumber + 1, so the third item reads "3.". Every bullet
        // style becomes "-".
        QString marker = isOrdered(format.style())
            ? QString::number(list->itemNumber(block) + 1) + QLatin1Char('.')
            : QStringLiteral("-");
        if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked)
            marker += QStringLiteral(" [x]");
        else if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Unchecked)
            marker += QStringLiteral(" [ ]");
        // A nested item starts where the text of the item around it starts.
        listWidths.resize(level);
        // The indent is the sum of the marker widths of the outer levels. Under "1." (width 3), a
        // level-2 "- " item starts at column 3 and its continuation lines at 3 + 2 = 5.
        int indent = 0;
        for (int i = 0; i + 1 < level; ++i)
            indent += listWidths.at(i);
        // The width runs up to the first space, plus one: "-" gives 2 and "10." gives 4. "- [x]"
        // also gives 2, so a task box does not push nested text further in.
        const int markerWidth = marker.indexOf(QLatin1Char(' ')) < 0
            ? marker.size() + 1
            : marker.indexOf(QLatin1Char(' ')) + 1;
        // Remembered for deeper items nested under this one. The resize above drops the widths of
        // levels that have closed.
        listWidths[level - 1] = markerWidth;
        const QString quote = QStringLiteral("> ").repeated(quoteLevel(block));
        const QString text = InlineMarkdown::blockText(block, false, false);
        // Two lists in a row are kept apart by a blank line.
        const bool anotherList = level == 1 && list != topList;
        // anotherList is computed before topList changes. A top-level item belonging to a
        // different list than the last one therefore gets a separator, even directly after another
        // list.
        if (level == 1)
            topList = list;
        start(Kind::ListItem, quoteLevel(block), anotherList);
        addLines(text, quote + QString(indent, QLatin1Char(' ')) + marker + QLatin1Char(' '),
                 quote + QString(indent + markerWidth, QLatin1Char(' ')));
    }

    void table(QTextTable* table)
    {
        // A code block just before the table is written first, and the table then follows it as a
        // block of its own.
        flushCode();
        start(Kind::Other, 0);
        // The first row of the QTextTable always becomes the Markdown header, since the delimiter
        // row follows it.
        for (int row = 0; row < table->rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columns(); ++column)
                cells.append(cellText(table, row, column));
            lines.append(QStringLiteral("| ") + cells.join(QStringLiteral(" | "))
                         + QStringLiteral(" |"));
            if (row == 0)
                lines.append(separatorRow(table));
        }
    }

    // Cells covered by a span give an empty string, so each row keeps one entry per column. A
    // cell's non-empty blocks are trimmed and joined by "<br>", because a Markdown table cell must
    // stay on one line.
    static QString cellText(QTextTable* table, int row, int column)
    {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() != row || cell.column() != column)
            return QString(); // covered by a spanning cell
        QStringList parts;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            // The bold of the header row is its style.
            const QString text = InlineMarkdown::blockText(it.currentBlock(), row == 0, true);
            if (!text.trimmed().isEmpty())
                parts.append(text.trimmed());
        }
        return parts.join(QStringLiteral("<br>"));
    }

    static QString separatorRow(QTextTable* table)
    {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            // Centred is checked before right, so an alignment that has both reads as centred.
            const Qt::Alignment alignment = columnAlignment(table, column);
            if (alignment & Qt::AlignHCenter)
                cells.append(QStringLiteral(":---:"));
            else if (alignment & Qt::AlignRight)
                cells.append(QStringLiteral("---:"));
            else
                cells.append(QStringLiteral("---"));
        }
        return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    }

    // A column is centred or right-aligned when a cell of it is (every cell reads as left
    // aligned otherwise, and the header row carries no alignment of its own).
    static Qt::Alignment columnAlignment(QTextTable* table, int column)
    {
        // The first cell, from the header row down, that is centred or right-aligned decides the
        // whole column.
        for (int row = 0; row < table->rows(); ++row) {
            const Qt::Alignment alignment =
                table->cellAt(row, column).firstCursorPosition().blockFormat().alignment();
            if (alignment & (Qt::AlignHCenter | Qt::AlignRight))
                return alignment;
        }
        return {};
    }

    void flushCode()
    {
        // Reset first: empty lines between the last code line and the next non-code block belong
        // to neither.
        emptyCodeLines = 0;
        if (code.isEmpty())
            return;
        start(Kind::Code, 0);
        const QString marks = fence(code);
        lines.append(marks);
        lines.append(code);
        lines.append(marks);
        code.clear();
    }

    // The blank line between two blocks; none between the items of a list. A blank line
    // between two blocks of one quote stays inside the quote.
    void start(Kind kind, int quote, bool anotherList = false)
    {
        // Consecutive items of one list get no separator between them.
        const bool sameList = kind == Kind::ListItem && previous == Kind::ListItem && !anotherList;
        if (!lines.isEmpty() && !sameList) {
            // The separator is empty outside a shared quote, or ">" repeated for the shared level.
            // Two paragraphs both at quote level 2 get ">>", which Markdown reads as a blank line
            // inside that quote. Different levels get an empty line.
            const int shared = quote == previousQuote ? quote : 0;
            lines.append(QStringLiteral(">").repeated(shared));
        }
        // Leaving lists clears the widths and the outer list, so the next list starts again at
        // indent 0.
        if (kind != Kind::ListItem) {
            listWidths.clear();
            topList = nullptr;
        }
        previous = kind;
        previousQuote = quote;
    }

    void addLines(const QString& text, const QString& firstPrefix, const QString& restPrefix)
    {
        // Multi-line text, such as a hard break ending in a backslash, continues under restPrefix,
        // which keeps quote markers and list indentation on every line.
        const QStringList parts = text.split(QLatin1Char('\n'));
        for (int i = 0; i < parts.size(); ++i)
            lines.append((i == 0 ? firstPrefix : restPrefix) + parts.at(i));
    }

    // The output, one entry per line, joined with newlines in run.
    QStringList lines;
    QStringList code; // the code block being collected
    int emptyCodeLines = 0; // empty lines after it, kept if more code follows
    QVector<int> listWidths; // width of the marker of the open item on each level
    QTextList* topList = nullptr; // the outermost list being written
    Kind previous = Kind::None;
    int previousQuote = 0;
};

} // namespace

QString HtmlToMarkdown::convert(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return Writer().run(document);
}

// Every line is trimmed and escaped as a line start, so "# x" becomes "\# x". A non-empty line
// followed by another non-empty line gets a trailing backslash, so "a\nb" becomes "a\\\nb" and
// keeps its break. Blank lines stay empty and separate paragraphs.
QString HtmlToMarkdown::escaped(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = InlineMarkdown::escaped(lines.at(i).trimmed(), true, false);
        // A line break inside a paragraph stays a line break.
        if (!line.isEmpty() && i + 1 < lines.size() && !lines.at(i + 1).trimmed().isEmpty())
            line += QLatin1Char('\\');
        lines[i] = line;
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}
