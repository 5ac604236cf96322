/*
 * Applies the chat's look to answer documents once their HTML is loaded, and draws what Qt's
 * layout leaves out. styleText runs the list, block and fragment passes in turn. styleLists hides
 * Qt's list markers but keeps their style in a user property, which paintDecorations later reads
 * to draw bullets and numbers itself, along with bars for the quote levels that styleBlocks
 * records. For tables, naturalColumnWidths measures each column on one line, fitColumns shrinks
 * the widest columns until they fit, and setColumnWidths fixes the result so documents holding
 * different rows of one table line up.
 */
#include "chat/answerview/piecestyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <vector>

namespace {

// The width of a block's text on one line, measured by itself: Qt's table layout would first lay
// every cell out at its smallest and at its largest width.
qreal oneLineWidth(const QTextBlock& block, const QTextDocument& document)
{
    QTextLayout text(block.text(), document.defaultFont());
    text.setFormats(block.textFormats());
    text.setTextOption(document.defaultTextOption());
    text.beginLayout();
    // Every line gets a width no text reaches, so a line breaks only where the text itself forces
    // one, and maximumWidth is the widest line.
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine())
        line.setLineWidth(1e6);
    text.endLayout();
    return text.maximumWidth();
}

// The list's own marker style, kept when the layout is told to draw none.
constexpr int MarkerStyle = QTextFormat::UserProperty + 1;
// Pixels: the list indent per level, each quote level's left margin and bar offset, the bar's
// width, the space between a marker and its item's text, and the narrowest width a fitted column
// gets.
constexpr qreal IndentWidth = 22;
constexpr qreal QuoteIndent = 14;
constexpr qreal QuoteBarWidth = 3;
constexpr qreal MarkerGap = 7;
constexpr qreal MinColumnWidth = 90;

int headingPixelSize(int level, int base)
{
    // Pixels added to the base size per heading level, with the level clamped to 0–6; e.g. base 14
    // at level 2 gives 18, and levels 5 and 6 stay at the base.
    static const int extra[] = {0, 6, 4, 2, 1, 0, 0};
    return base + extra[std::clamp(level, 0, 6)];
}

QString roman(int number)
{
    // Greedy over the values, subtractive pairs included, largest first; e.g. 14 takes x, then iv,
    // giving xiv. Zero or less gives an empty string.
    static const std::pair<int, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto& [value, letters] : digits) {
        for (; number >= value; number -= value)
            text += QLatin1String(letters);
    }
    return text;
}

QString alphabetic(int number)
{
    QString text;
    // Bijective base 26, last letter first: 1 is a and 26 is z; 27 gives a from (26 % 26), then a
    // from (26 / 26 = 1), so aa; 28 gives ab. Zero gives an empty string.
    for (; number > 0; number = (number - 1) / 26)
        text.prepend(QChar(u'a' + (number - 1) % 26));
    return text;
}

// The HTML export writes a quote as a paragraph indented by 40 px on both sides per level.
int quoteLevel(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    // Qt's own property wins over the margins when the import set one.
    if (format.hasProperty(QTextFormat::BlockQuoteLevel))
        return format.intProperty(QTextFormat::BlockQuoteLevel);
    const qreal margin = format.leftMargin();
    // Otherwise a block counts as a quote only when it is outside a list and has equal, positive
    // left and right margins in whole steps of 40; e.g. 80 and 80 give level 2, while 80 and 40
    // give none.
    if (block.textList() || margin <= 0 || margin != format.rightMargin()
        || std::fmod(margin, 40) != 0)
        return 0;
    return int(margin / 40);
}

} // namespace

void PieceStyle::styleText(QTextDocument& document, const Palette& palette)
{
    document.setDefaultFont(palette.font);
    document.setIndentWidth(IndentWidth);
    document.setDocumentMargin(0);
    styleLists(document);
    styleBlocks(document, palette);
    styleFragments(document, palette);
}

void PieceStyle::styleCode(QTextDocument& document, const Palette& palette)
{
    document.setDefaultFont(palette.codeFont);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    // Tabs stop every four spaces of the code font.
    option.setTabStopDistance(QFontMetricsF(palette.codeFont).horizontalAdvance(QLatin1Char(' '))
                              * 4);
    document.setDefaultTextOption(option);
}

void PieceStyle::styleLists(QTextDocument& document)
{
    // A list spans many blocks. done keeps each list's format from being rewritten once per item,
    // because a second visit would store the already cleared style as the marker.
    QSet<QTextList*> done;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (!list || done.contains(list))
            continue;
        done.insert(list);
        QTextListFormat format = list->format();
        // The real style is kept under MarkerStyle before it is cleared: an undefined style makes
        // Qt's layout draw no marker, and paintDecorations draws one from this property instead.
        format.setProperty(MarkerStyle, int(format.style()));
        format.setStyle(QTextListFormat::ListStyleUndefined);
        list->setFormat(format);
    }
}

void PieceStyle::styleBlocks(QTextDocument& document, const Palette& palette)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        QTextBlockFormat change;
        if (format.headingLevel() > 0) {
            // Levels 1 and 2 get 14 px above, deeper levels 10 px, and all get 6 px below.
            change.setTopMargin(format.headingLevel() <= 2 ? 14 : 10);
            change.setBottomMargin(6);
        }
        const int quote = quoteLevel(block);
        if (quote > 0) {
            // The level is stored even when it came from margins, so paintDecorations finds it;
            // the 40 px margins on both sides become 14 px per level on the left only, where the
            // bars go.
            change.setProperty(QTextFormat::BlockQuoteLevel, quote);
            change.setLeftMargin(QuoteIndent * quote);
            change.setRightMargin(0);
        }
        // Non-breakable lines are code lines; their whole block takes the code tint, and
        // styleFragments then leaves their runs untinted.
        if (format.nonBreakableLines())
            change.setBackground(palette.codeBackground);
        // Merging only where something changed keeps each block's other properties and leaves
        // untouched blocks alone.
        if (!change.properties().isEmpty()) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(change);
        }
    }
}

// Headings in sizes that suit a chat, code in the code font on a tint, links in the link
// colour.
void PieceStyle::styleFragments(QTextDocument& document, const Palette& palette)
{
    // Changes are collected here and applied after the walk, since setting a character format can
    // split or merge the fragments being iterated.
    std::vector<std::tuple<int, int, QTextCharFormat>> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int heading = block.blockFormat().headingLevel();
        const bool codeLine = block.blockFormat().nonBreakableLines();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            // Any run that names its own font family is taken as code.
            const bool code = format.hasProperty(QTextFormat::FontFamily);
            if (heading == 0 && !code && !format.isAnchor())
                continue;
            if (heading > 0) {
                // Point size and size adjustment are cleared so the pixel size alone sets the
                // heading's size.
                format.clearProperty(QTextFormat::FontPointSize);
                format.clearProperty(QTextFormat::FontSizeAdjustment);
                format.setProperty(QTextFormat::FontPixelSize,
                                   headingPixelSize(heading, palette.font.pixelSize()));
                format.setFontWeight(QFont::Bold);
            }
            if (code) {
                format.setFontFamily(palette.codeFont.family());
                format.setFontStyleHint(QFont::Monospace);
                format.setProperty(QTextFormat::FontPixelSize, palette.codeFont.pixelSize());
                // Runs in a code line get no tint of their own, because their block already has
                // it.
                if (!codeLine)
                    format.setBackground(palette.codeBackground);
            }
            if (format.isAnchor())
                format.setForeground(palette.link);
            changes.emplace_back(fragment.position(), fragment.length(), format);
        }
    }
    QTextCursor cursor(&document);
    // Each stored format is the fragment's whole format with the changes applied, so setCharFormat
    // replaces it without losing its other properties.
    for (const auto& [position, length, format] : changes) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

QTextTable* PieceStyle::tableOf(const QTextDocument& document)
{
    // Only direct children of the root frame are searched, and the first table found is returned.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

void PieceStyle::styleTable(QTextDocument& document, const Palette& palette, bool header)
{
    QTextTable* table = tableOf(document);
    if (!table)
        return;
    QTextTableFormat format = table->format();
    // The table itself draws no border, spacing or padding; the cells' padding and top lines set
    // below give the look.
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    format.setBorderCollapse(true);
    table->setFormat(format);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setLeftPadding(CellPaddingX);
            cellFormat.setRightPadding(CellPaddingX);
            cellFormat.setTopPadding(CellPaddingY);
            cellFormat.setBottomPadding(CellPaddingY);
            // A line above every row but the table's first: the frame closes the last one.
            if (row > 0 || !header) {
                cellFormat.setTopBorder(1);
                cellFormat.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cellFormat.setTopBorderBrush(palette.tableLine);
            }
            if (header && row == 0)
                cellFormat.setBackground(palette.tableHeader);
            cell.setFormat(cellFormat);
        }
    }
    // The blocks a document keeps before and after a table would show as empty lines.
    for (QTextBlock block : {document.firstBlock(), document.lastBlock()}) {
        // An empty block (length 1, holding only its separator) outside a table is hidden and laid
        // out again; paintDecorations skips hidden blocks as well.
        if (block.length() == 1 && !QTextCursor(block).currentTable()) {
            block.setVisible(false);
            document.markContentsDirty(block.position(), block.length());
        }
    }
    document.setDefaultFont(palette.font);
    document.setDocumentMargin(0);
}

void PieceStyle::setColumnWidths(QTextDocument& document, const QVector<qreal>& widths)
{
    QTextTable* table = tableOf(document);
    // Widths given for a different number of columns leave the table as it is.
    if (!table || widths.size() != table->columns())
        return;
    QTextTableFormat format = table->format();
    QVector<QTextLength> constraints;
    for (qreal width : widths)
        constraints.append(QTextLength(QTextLength::FixedLength, width));
    format.setColumnWidthConstraints(constraints);
    // The table's width is fixed at the sum of its columns; e.g. 100 and 200 give 300.
    format.setWidth(
        QTextLength(QTextLength::FixedLength, std::accumulate(widths.begin(), widths.end(), 0.0)));
    table->setFormat(format);
}

QVector<qreal> PieceStyle::naturalColumnWidths(const QTextDocument& document)
{
    QTextTable* table = tableOf(document);
    if (!table)
        return {};
    QVector<qreal> widths(table->columns(), 0);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // Every column is at least its two paddings wide, 20 px, even when all its cells are
            // empty.
            widths[column] = std::max(widths[column], 2 * CellPaddingX);
            // Each block of the cell is measured, up to the cell's last position, and the widest
            // sets the column with padding added.
            for (QTextBlock block = cell.firstCursorPosition().block();
                 block.isValid() && block.position() <= cell.lastCursorPosition().position();
                 block = block.next()) {
                const qreal text = oneLineWidth(block, document);
                widths[column] = std::max(widths[column], std::ceil(text) + 2 * CellPaddingX);
            }
        }
    }
    return widths;
}

QVector<qreal> PieceStyle::fitColumns(const QVector<qreal>& natural, qreal available)
{
    const qreal total = std::accumulate(natural.begin(), natural.end(), 0.0);
    if (total <= available || natural.isEmpty())
        return natural;
    // The widest columns give up width first: find the cap that makes the sum fit.
    QVector<qreal> sorted = natural;
    // Sorting ascending takes out the narrow columns that fit first, leaving their unused width
    // for the rest to share.
    std::sort(sorted.begin(), sorted.end());
    qreal left = available;
    qreal cap = MinColumnWidth;
    for (int i = 0; i < sorted.size(); ++i) {
        // This is each remaining column's even share of what is left, and the first column wider
        // than its share sets the cap. E.g. natural 50, 300, 400 in 450: 50 fits its share of 150,
        // leaving 400; 300 exceeds its share of 200, so the cap is 200 and the widths become 50,
        // 200, 200.
        const qreal share = left / (sorted.size() - i);
        if (sorted.at(i) > share) {
            cap = share;
            break;
        }
        left -= sorted.at(i);
    }
    // No cap goes below 90, so in a narrow width the sum may still exceed available; e.g. 200 and
    // 300 in 100 give 90 and 90.
    cap = std::max(cap, MinColumnWidth);
    QVector<qreal> widths;
    for (qreal width : natural)
        widths.append(std::min(width, cap));
    return widths;
}

QString PieceStyle::markerText(int style, int number)
{
    // Any other style, decimal included, gets a decimal number; e.g. upper alpha 28 gives AB., and
    // lower roman 14 gives xiv.
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
        return alphabetic(number) + QLatin1Char('.');
    case QTextListFormat::ListUpperAlpha:
        return alphabetic(number).toUpper() + QLatin1Char('.');
    case QTextListFormat::ListLowerRoman:
        return roman(number) + QLatin1Char('.');
    case QTextListFormat::ListUpperRoman:
        return roman(number).toUpper() + QLatin1Char('.');
    default:
        return QString::number(number) + QLatin1Char('.');
    }
}

void PieceStyle::paintDecorations(QPainter* painter, QTextDocument& document, const QRectF& clip,
                                  int listStart, const Palette& palette)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // This is the list of the document's first block, the only list whose numbers continue from
    // listStart; it is null when that block is in no list.
    QTextList* continued = document.begin().textList();
    const QFontMetricsF metrics(palette.font);
    painter->save();
    painter->setFont(palette.font);
    painter->setRenderHint(QPainter::Antialiasing);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Hidden blocks, such as the empty ones around a table, get no decoration.
        if (!block.isVisible())
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        // Blocks are walked in order down the document, so the walk stops at the first block below
        // clip.
        if (rect.bottom() < clip.top())
            continue;
        if (rect.top() > clip.bottom())
            break;
        const int quote = block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel);
        // One bar is drawn per quote level, at that level's indent; e.g. level 2 draws bars at x 0
        // and 14, each 3 px wide over the block's height.
        for (int level = 0; level < quote; ++level)
            painter->fillRect(QRectF(QuoteIndent * level, rect.top(), QuoteBarWidth, rect.height()),
                              palette.quoteBar);
        QTextList* list = block.textList();
        const QTextLayout* text = block.layout();
        // Only lists marked by styleLists are drawn, and only once their block has been laid out
        // into lines.
        if (!list || !list->format().hasProperty(MarkerStyle) || !text || text->lineCount() == 0)
            continue;
        const QTextLine line = text->lineAt(0);
        // The marker sits on the first line's own baseline, so it lines up with larger or bolder
        // text.
        const qreal baseline = text->position().y() + line.y() + line.ascent();
        const qreal textStart = text->position().x() + line.x();
        const int style = list->format().intProperty(MarkerStyle);
        painter->setPen(palette.marker);
        painter->setBrush(palette.marker);
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare) {
            // Bullets are at least 2 px in radius, centred half an x-height above the baseline and
            // ending MarkerGap before the text.
            const qreal radius = std::max<qreal>(2, metrics.xHeight() * 0.3);
            const QPointF centre(textStart - MarkerGap - radius, baseline - metrics.xHeight() / 2);
            const QRectF dot(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
            if (style == QTextListFormat::ListSquare) {
                painter->drawRect(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            } else {
                if (style == QTextListFormat::ListCircle)
                    painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(dot);
            }
            continue;
        }
        // itemNumber counts from 0; e.g. the first item of a list that continues three items is
        // numbered 1 + 3 = 4.
        const int number = list->itemNumber(block) + 1 + (list == continued ? listStart : 0);
        const QString marker = markerText(style, number);
        // Numbers are right-aligned, so each ends MarkerGap before the text.
        painter->drawText(
            QPointF(textStart - MarkerGap - metrics.horizontalAdvance(marker), baseline), marker);
    }
    painter->restore();
}
