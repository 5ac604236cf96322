/*
 * Holds one piece of an answer (text, code or a table) as one or more documents, called parts,
 * stacked vertically, and maps between one running piece position and each part's own positions.
 * set rebuilds or edits the documents from new source and settings, then calls layout. layout
 * places the parts from index laidOut onward, recording each part's y, height, first piece
 * position (start) and the local range [from, to] it shows. Every query, text and paint method
 * below reads those places, so they hold only once layout has run after the last change.
 */
#include "chat/answerview/piecedocuments.h"

#include "chat/answerview/codehighlighting.h"
#include "chat/answerview/htmlblocks.h"
#include "chat/markdown/textprefix.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {

// Blocks match only if text, block, character and list formats agree and their fragments agree
// pairwise in length and character format. The loop ends when either block runs out, and the two
// must run out together.
bool sameBlock(const QTextBlock& a, const QTextBlock& b)
{
    if (a.text() != b.text() || a.blockFormat() != b.blockFormat()
        || a.charFormat() != b.charFormat() || !a.textList() != !b.textList()
        || (a.textList() && a.textList()->format() != b.textList()->format()))
        return false;
    for (auto x = a.begin(), y = b.begin();; ++x, ++y) {
        if (x.atEnd() || y.atEnd())
            return x.atEnd() && y.atEnd();
        if (x.fragment().length() != y.fragment().length()
            || x.fragment().charFormat() != y.fragment().charFormat())
            return false;
    }
}

// How many leading blocks two documents of text have alike (none when either holds a frame,
// a table, whose cells' blocks have places of their own).
int sameLeadingBlocks(const QTextDocument& a, const QTextDocument& b)
{
    if (!a.rootFrame()->childFrames().isEmpty() || !b.rootFrame()->childFrames().isEmpty())
        return 0;
    int same = 0;
    // Counts up to the first block that differs. Example: an old document of 3 blocks and a new
    // one of 4 whose third block changed gives 2.
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid() && sameBlock(x, y);
         x = x.next(), y = y.next())
        ++same;
    return same;
}

bool samePalette(const PieceStyle::Palette& a, const PieceStyle::Palette& b)
{
    // A palette field left out of this comparison would not make set rebuild the documents when
    // only that field changes.
    return a.font == b.font && a.codeFont == b.codeFont && a.link == b.link && a.marker == b.marker
        && a.codeBackground == b.codeBackground && a.tableLine == b.tableLine
        && a.tableHeader == b.tableHeader && a.quoteBar == b.quoteBar;
}

} // namespace

PieceDocuments::PieceDocuments() = default;
PieceDocuments::~PieceDocuments() = default;

qreal PieceDocuments::set(const QString& source, const Settings& settings)
{
    // A change of kind, language, theme or palette drops every document, because styling and
    // highlighting are applied when a document is made. A table is also rebuilt when the width
    // changes. Text and code keep their documents and are only laid out again.
    const bool fresh = settings.kind != current.kind || settings.language != current.language
        || settings.dark != current.dark || !samePalette(settings.palette, current.palette)
        || (settings.kind == Kind::Table && !qFuzzyCompare(settings.width, current.width));
    const bool widthChanged = !qFuzzyCompare(settings.width, current.width);
    current = settings;
    if (fresh)
        clear();
    // Setting laidOut to 0 makes layout place every part again at the new width.
    if (widthChanged)
        laidOut = 0;
    // -1 tells the caller that nothing changed; otherwise the result is the y from which to
    // repaint.
    qreal changedFrom = -1;
    switch (settings.kind) {
    case Kind::Text:
        changedFrom = setText(source);
        break;
    case Kind::Code:
        changedFrom = setCode(source);
        break;
    case Kind::Table:
        changedFrom = setTable(source);
        break;
    }
    // A new width relays out even an unchanged source, and since any line may move, the repaint
    // starts at 0.
    if (changedFrom >= 0 || widthChanged) {
        layout();
        if (widthChanged)
            changedFrom = 0;
        else if (settings.kind == Kind::Text)
            changedFrom = textChangedFrom();
    }
    return changedFrom;
}

// Where the text's last change shows: from the top of the last block it left as it was, so that
// the space between that block and the first changed one is painted again too.
qreal PieceDocuments::textChangedFrom() const
{
    // When fewer than two blocks are alike, or there is more than one part, the whole piece is
    // repainted. With sameBlocks 3, the repaint starts at the top of block 2, the last one left
    // unchanged.
    if (sameBlocks < 2 || parts.size() != 1)
        return 0;
    const QTextDocument& document = *parts.front().document;
    return document.documentLayout()
        ->blockBoundingRect(document.findBlockByNumber(sameBlocks - 1))
        .top();
}

void PieceDocuments::clear()
{
    parts.clear();
    tableHtml.clear();
    laidOut = 0;
    columnWidths.clear();
    extent = QSizeF();
}

QSizeF PieceDocuments::size() const
{
    return extent;
}

std::unique_ptr<QTextDocument> PieceDocuments::newDocument(const QString& html) const
{
    // A zero margin makes the document's size equal to its content. Undo is off because these
    // documents are only ever replaced or edited by code.
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(current.palette.font);
    document->setDocumentMargin(0);
    // Without a body tag Qt puts an extra empty block before a first block that is empty (an
    // empty heading, a blank line of code written as a paragraph): one blank line too many.
    const int bodyAt = html.indexOf(HtmlBlocks::headEnd());
    // HTML without "</head>" is set unchanged.
    if (bodyAt < 0)
        document->setHtml(html);
    else
        document->setHtml(
            QString(html).insert(bodyAt + HtmlBlocks::headEnd().size(), QLatin1String("<body>")));
    return document;
}

qreal PieceDocuments::setText(const QString& html)
{
    // The same source as the single part already has: nothing to rebuild.
    if (parts.size() == 1 && parts.front().source == html)
        return -1;
    Part part;
    part.document = newDocument(html);
    PieceStyle::styleText(*part.document, current.palette);
    part.source = html;
    // This compares the old document with the new one before the old is dropped, and only a single
    // old part can be compared. textChangedFrom reads the count after layout.
    sameBlocks = parts.size() == 1 ? sameLeadingBlocks(*parts.front().document, *part.document) : 0;
    parts.clear();
    laidOut = 0;
    parts.push_back(std::move(part));
    // set replaces this 0 with textChangedFrom once layout has run.
    return 0;
}

qreal PieceDocuments::setCode(const QString& code)
{
    // The code document is made once per settings, with its style and highlighter; later calls
    // edit its text in place.
    if (parts.empty()) {
        Part part;
        part.document = std::make_unique<QTextDocument>();
        part.document->setUndoRedoEnabled(false);
        PieceStyle::styleCode(*part.document, current.palette);
        CodeHighlighting::attach(part.document.get(), current.language, current.dark);
        parts.push_back(std::move(part));
    }
    Part& part = parts.front();
    // Only the text after the common prefix is replaced. Example: old "int a" and new "int ab;"
    // share 5 characters, so "b;" is inserted at 5 and nothing is removed.
    const int common = TextPrefix::commonLength(part.source, code);
    if (common == part.source.size() && common == code.size())
        return -1;
    // The repaint starts at the top of the block holding the first changed character, measured
    // before the edit while the layout is still the old one.
    const qreal from =
        part.document->documentLayout()->blockBoundingRect(part.document->findBlock(common)).top();
    QTextCursor cursor(part.document.get());
    cursor.setPosition(common);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(code.mid(common));
    laidOut = 0;
    part.source = code;
    return std::max<qreal>(0, from);
}

// Places the parts from the first one that changed; those above it stay where they are.
void PieceDocuments::layout()
{
    // laidOut may exceed the number of parts after they shrank, so it is clamped. Parts before
    // first keep their y, start and widest.
    const std::size_t first = std::min(laidOut, parts.size());
    qreal y = 0;
    // Text is at least as wide as the set width; code and tables take their documents' own widths.
    qreal width = current.kind == Kind::Text ? current.width : 0;
    int position = 0;
    if (first > 0) {
        const Part& above = parts.at(first - 1);
        y = above.y + above.height;
        width = above.widest;
        // The next part starts one past the last piece position of the part above. Example: start
        // 0, from 0, to 10 gives 11, so each part takes to - from + 1 positions.
        position = above.start + above.to - above.from + 1;
    }
    for (std::size_t index = first; index < parts.size(); ++index) {
        Part& part = parts[index];
        QTextDocument* document = part.document.get();
        if (current.kind == Kind::Text && !qFuzzyCompare(document->textWidth(), current.width))
            document->setTextWidth(current.width);
        part.y = y;
        part.start = position;
        part.from = 0;
        // characterCount includes the final paragraph separator, so to is the last cursor position
        // in the document.
        part.to = document->characterCount() - 1;
        // A table piece is the table alone; a table that text holds stays part of the text.
        const QTextTable* table =
            current.kind == Kind::Table ? PieceStyle::tableOf(*document) : nullptr;
        if (table) {
            part.from = table->firstPosition();
            part.to = table->lastPosition();
        }
        const QSizeF size = document->documentLayout()->documentSize();
        part.height = size.height();
        y += part.height;
        width = std::max(width, size.width());
        // widest is a running maximum over this part and all parts above it, so a later layout
        // that starts partway down can resume from it.
        part.widest = width;
        position += part.to - part.from + 1;
    }
    laidOut = parts.size();
    // Rounded up to whole units so the piece never clips its content.
    extent = QSizeF(std::ceil(width), std::ceil(y));
}

int PieceDocuments::length() const
{
    if (parts.empty())
        return 0;
    // The piece position of the end of the last part, which is the largest position any part maps
    // to.
    return parts.back().start + parts.back().to - parts.back().from;
}

int PieceDocuments::partAt(int position) const
{
    int index = 0;
    // The last part whose start is at or before position; positions before 0 fall into part 0.
    while (index + 1 < int(parts.size()) && parts.at(index + 1).start <= position)
        ++index;
    return index;
}

int PieceDocuments::partAtY(qreal y) const
{
    int index = 0;
    while (index + 1 < int(parts.size()) && parts.at(index + 1).y <= y)
        ++index;
    return index;
}

int PieceDocuments::toLocal(const Part& part, int position)
{
    // Clamps into the part. Example: with start 11, from 3 and to 20, position 15 gives 7 and
    // position 40 gives 20.
    return part.from + std::clamp(position - part.start, 0, part.to - part.from);
}

int PieceDocuments::toPiece(const Part& part, int local)
{
    // The inverse of toLocal, with local first clamped into [from, to].
    return part.start + std::clamp(local, part.from, part.to) - part.from;
}

// A cursor in part's document over the piece positions [start, end), clipped to the part.
QTextCursor PieceDocuments::cursorIn(const Part& part, int start, int end) const
{
    QTextCursor cursor(part.document.get());
    cursor.setPosition(toLocal(part, start));
    cursor.setPosition(toLocal(part, end), QTextCursor::KeepAnchor);
    return cursor;
}

int PieceDocuments::positionAt(const QPointF& point) const
{
    if (parts.empty())
        return 0;
    // Points above the first part or below the last one map into those parts, and FuzzyHit gives
    // the nearest position instead of failing.
    const Part& part = parts.at(partAtY(point.y()));
    const QPointF local(point.x(), point.y() - part.y);
    return toPiece(part, part.document->documentLayout()->hitTest(local, Qt::FuzzyHit));
}

QRectF PieceDocuments::cursorRect(int position) const
{
    if (parts.empty())
        return QRectF();
    const Part& part = parts.at(partAt(position));
    const int local = cursorIn(part, position, position).position();
    const QTextBlock block = part.document->findBlock(local);
    const QTextLayout* text = block.layout();
    const QTextLine line = text ? text->lineForTextPosition(local - block.position()) : QTextLine();
    // A position with no laid-out line gets a 1 by 1 rectangle at the part's top.
    if (!line.isValid())
        return QRectF(0, part.y, 1, 1);
    const qreal x = line.cursorToX(local - block.position());
    // The line's place in the part's document, shifted down by the part's y.
    return QRectF(text->position().x() + x, part.y + text->position().y() + line.y(), 1,
                  line.height());
}

int PieceDocuments::moved(int position, QTextCursor::MoveOperation op) const
{
    if (parts.empty())
        return -1;
    const int index = partAt(position);
    const Part& part = parts.at(index);
    QTextCursor cursor = cursorIn(part, position, position);
    const int before = cursor.position();
    // The move counts only if the cursor moved and stayed inside [from, to]. In a table part,
    // leaving the table's range falls through to the neighbouring parts.
    if (cursor.movePosition(op) && cursor.position() != before && cursor.position() >= part.from
        && cursor.position() <= part.to)
        return toPiece(part, cursor.position());
    // Out of this document: into the next or the one before, if there is one.
    const bool down = op == QTextCursor::Down;
    const bool up = op == QTextCursor::Up;
    const bool forward = down || op == QTextCursor::Right || op == QTextCursor::NextCharacter
        || op == QTextCursor::NextWord || op == QTextCursor::WordRight;
    const bool backward = up || op == QTextCursor::Left || op == QTextCursor::PreviousCharacter
        || op == QTextCursor::PreviousWord || op == QTextCursor::WordLeft;
    // The current x lets Up and Down land at the same column in the neighbouring part, by hit
    // testing one unit inside it.
    const qreal x = cursorRect(position).x();
    if (forward && index + 1 < int(parts.size()))
        return down ? positionAt(QPointF(x, parts.at(index + 1).y + 1)) : parts.at(index + 1).start;
    if (backward && index > 0)
        return up ? positionAt(QPointF(x, part.y - 1)) : part.start - 1;
    // No neighbouring part in that direction, or an operation that is neither forward nor
    // backward.
    return -1;
}

QPair<int, int> PieceDocuments::unitAt(int position, QTextCursor::SelectionType unit) const
{
    if (parts.empty())
        return {0, 0};
    const Part& part = parts.at(partAt(position));
    QTextCursor cursor = cursorIn(part, position, position);
    // The block's text without its separator. Example: a block at local 10 with length 6 gives
    // local 10 to 15, then mapped to piece positions.
    if (unit == QTextCursor::BlockUnderCursor) {
        const QTextBlock block = cursor.block();
        return {toPiece(part, block.position()),
                toPiece(part, block.position() + block.length() - 1)};
    }
    cursor.select(unit);
    return {toPiece(part, cursor.selectionStart()), toPiece(part, cursor.selectionEnd())};
}

// As QTextDocument::toPlainText() gives it: blocks (a table's cells) joined by line breaks,
// but without the empty lines that a table's frame adds before and after it.
QString PieceDocuments::plainText(int start, int end) const
{
    QStringList texts;
    for (const Part& part : parts) {
        const int last = part.start + part.to - part.from;
        // Parts outside the range are skipped. A part that begins exactly at end adds an empty
        // entry, so the joined text ends with the line break between the parts.
        if (end <= part.start || start > last) {
            if (end == part.start && start < end)
                texts.append(QString()); // the selection ends where this part starts
            continue;
        }
        if (!PieceStyle::tableOf(*part.document)) {
            texts.append(QTextDocumentFragment(cursorIn(part, start, end)).toPlainText());
            continue;
        }
        // A cursor over several cells would select whole cells: the blocks are read directly.
        const int first = toLocal(part, start);
        const int stop = toLocal(part, end);
        QStringList cells;
        for (QTextBlock block = part.document->findBlock(first);
             block.isValid() && block.position() <= stop; block = block.next()) {
            // Each block contributes the piece of its text that lies inside [first, stop).
            const int from = std::max(first, block.position()) - block.position();
            const int to = std::min(stop, block.position() + block.length() - 1) - block.position();
            cells.append(block.text().mid(from, to - from));
        }
        // Line separators and non-breaking spaces inside cells come out as line breaks and plain
        // spaces.
        texts.append(cells.join(QLatin1Char('\n'))
                         .replace(QChar::LineSeparator, QLatin1Char('\n'))
                         .replace(QChar::Nbsp, QLatin1Char(' ')));
    }
    // Parts are joined by one line break each.
    return texts.join(QLatin1Char('\n'));
}

QTextDocumentFragment PieceDocuments::fragment(int start, int end) const
{
    // Each part's selected fragment goes into this document, separated from the one before by a
    // new block.
    QTextDocument combined;
    QTextCursor out(&combined);
    bool first = true;
    for (const Part& part : parts) {
        const int last = part.start + part.to - part.from;
        if (end <= part.start || start > last)
            continue;
        const QTextDocumentFragment selected(cursorIn(part, start, end));
        // For tables, when appendTableRows reports true for a later part, that part's fragment is
        // not inserted again as a block of its own.
        if (!first && current.kind == Kind::Table && appendTableRows(combined, selected))
            continue;
        if (!first)
            out.insertBlock();
        out.insertFragment(selected);
        first = false;
    }
    return QTextDocumentFragment(&combined);
}

qreal PieceDocuments::topMargin() const
{
    // 0 when there are no parts.
    return parts.empty() ? 0 : parts.front().document->firstBlock().blockFormat().topMargin();
}

qreal PieceDocuments::bottomMargin() const
{
    return parts.empty() ? 0 : parts.back().document->lastBlock().blockFormat().bottomMargin();
}

QVector<QTextDocument*> PieceDocuments::documents() const
{
    QVector<QTextDocument*> list;
    for (const Part& part : parts)
        list.append(part.document.get());
    return list;
}

void PieceDocuments::paint(QPainter* painter, const QRectF& area, const QColor& textColor,
                           const Selection& selection, int listStart) const
{
    // Starts at the part under the area's top and stops at the first part that begins below the
    // area.
    for (int index = partAtY(area.top()); index < int(parts.size()); ++index) {
        const Part& part = parts.at(index);
        if (part.y > area.bottom())
            break;
        QAbstractTextDocumentLayout::PaintContext context;
        // The clip and the selection are in the part's own coordinates, hence shifted by -y.
        context.clip = area.translated(0, -part.y);
        context.palette.setColor(QPalette::Text, textColor);
        const QTextCursor selected = cursorIn(part, selection.start, selection.end);
        // The selection is drawn only when it is non-empty and the clipped cursor keeps part of it
        // in this part.
        if (selection.start < selection.end && selected.hasSelection()) {
            QAbstractTextDocumentLayout::Selection range;
            range.cursor = selected;
            range.format.setBackground(selection.background);
            range.format.setForeground(selection.foreground);
            context.selections.append(range);
        }
        // save and restore keep each part's translation from adding to the next one's.
        painter->save();
        painter->translate(0, part.y);
        part.document->documentLayout()->draw(painter, context);
        // Decorations are drawn only for text pieces, after the document itself.
        if (current.kind == Kind::Text)
            PieceStyle::paintDecorations(painter, *part.document, context.clip, listStart,
                                         current.palette);
        painter->restore();
    }
}
