/*
 * Holds one answer piece's source, kind, width and palette in settings and hands them to a
 * PieceDocuments that lays them out. Setters that change layout or document colours call refresh,
 * which lays out again and sets the implicit size; setters that only affect painting call repaint,
 * which invalidates tiles. No layout happens before componentComplete, so the properties set while
 * the item is built cause a single layout. Painting goes through VisibleTiles, which draws the
 * documents with the text colour, selection and list offset, and checkView after each frame tracks
 * whether any of the item is shown.
 */
#include "chat/answerview/richtextpiece.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

constexpr qreal BlockSpacing = 12; // above and below a code block or a table

// Any name other than "code" or "table", the empty string included, maps to Text.
PieceDocuments::Kind kindOf(const QString& name)
{
    if (name == QLatin1String("code"))
        return PieceDocuments::Kind::Code;
    if (name == QLatin1String("table"))
        return PieceDocuments::Kind::Table;
    return PieceDocuments::Kind::Text;
}

} // namespace

RichTextPiece::RichTextPiece(QQuickItem* parent)
    : QQuickItem(parent)
    , textColor(Qt::black)
    , selectionColor(QColor(0x33, 0x67, 0xD1))
    , selectedTextColor(Qt::white)
{
    setFlag(ItemHasContents);
    // Defaults until the properties are set: text at 14 pixels, code one pixel smaller at 13, the
    // same gap setFont keeps.
    settings.palette.font.setPixelSize(14);
    settings.palette.codeFont = QFont(QStringLiteral("monospace"));
    settings.palette.codeFont.setStyleHint(QFont::Monospace);
    settings.palette.codeFont.setPixelSize(13);
    settings.palette.text = textColor;
    settings.palette.link = QColor(0x33, 0x67, 0xD1);
    settings.palette.marker = textColor;
    settings.palette.codeBackground = QColor(0xF2, 0xF4, 0xF7);
    settings.palette.tableLine = QColor(0xE7, 0xE7, 0xE7);
    settings.palette.tableHeader = QColor(0xF4, 0xF6, 0xF7);
    // The quote bar follows the table line colour; refresh copies it again because setLineColor
    // changes only tableLine.
    settings.palette.quoteBar = settings.palette.tableLine;
}

RichTextPiece::~RichTextPiece() = default;

QString RichTextPiece::kind() const
{
    return pieceKind;
}

void RichTextPiece::setKind(const QString& kind)
{
    if (pieceKind == kind)
        return;
    pieceKind = kind;
    // settings.kind drives layout, margins and copyCode; pieceKind keeps the string exactly as
    // given, for the getter.
    settings.kind = kindOf(kind);
    refresh();
}

QString RichTextPiece::source() const
{
    return text;
}

void RichTextPiece::setSource(const QString& source)
{
    if (text == source)
        return;
    text = source;
    refresh();
}

QString RichTextPiece::language() const
{
    return settings.language;
}

void RichTextPiece::setLanguage(const QString& language)
{
    if (settings.language == language)
        return;
    settings.language = language;
    refresh();
}

int RichTextPiece::listStart() const
{
    return listOffset;
}

void RichTextPiece::setListStart(int count)
{
    if (listOffset == count)
        return;
    listOffset = count;
    // The list offset is handed to the documents only when painting, so the tiles are redrawn
    // without laying the documents out again.
    repaint();
    emit contentChanged();
}

qreal RichTextPiece::availableWidth() const
{
    return settings.width;
}

void RichTextPiece::setAvailableWidth(qreal width)
{
    // A new width re-wraps text and re-fits tables, so the documents are laid out again.
    if (qFuzzyCompare(settings.width, width))
        return;
    settings.width = width;
    refresh();
}

QFont RichTextPiece::font() const
{
    return settings.palette.font;
}

void RichTextPiece::setFont(const QFont& font)
{
    if (settings.palette.font == font)
        return;
    settings.palette.font = font;
    // The code font follows the text font one pixel smaller and never below 1: 14 gives 13.
    settings.palette.codeFont.setPixelSize(std::max(1, font.pixelSize() - 1));
    refresh();
    emit styleChanged();
}

void RichTextPiece::setColor(const QColor& color)
{
    if (textColor == color)
        return;
    textColor = color;
    // The text colour is passed in at paint time, so no new layout is needed.
    repaint();
    emit styleChanged();
}

// Colours that the documents hold: setting one makes them anew.
#define LUMORA_PALETTE_COLOUR(getter, setter, member)                                              \
    QColor RichTextPiece::getter() const                                                           \
    {                                                                                              \
        return settings.palette.member;                                                            \
    }                                                                                              \
    void RichTextPiece::setter(const QColor& color)                                                \
    {                                                                                              \
        if (settings.palette.member == color)                                                      \
            return;                                                                                \
        settings.palette.member = color;                                                           \
        refresh();                                                                                 \
        emit styleChanged();                                                                       \
    }
// These colours are held inside the documents, so changing one lays them out anew through refresh.
LUMORA_PALETTE_COLOUR(linkColor, setLinkColor, link)
LUMORA_PALETTE_COLOUR(markerColor, setMarkerColor, marker)
LUMORA_PALETTE_COLOUR(codeBackground, setCodeBackground, codeBackground)
LUMORA_PALETTE_COLOUR(lineColor, setLineColor, tableLine)
LUMORA_PALETTE_COLOUR(headerColor, setHeaderColor, tableHeader)
#undef LUMORA_PALETTE_COLOUR

void RichTextPiece::setSelectionColor(const QColor& color)
{
    if (selectionColor == color)
        return;
    selectionColor = color;
    repaint();
    emit styleChanged();
}

void RichTextPiece::setSelectedTextColor(const QColor& color)
{
    if (selectedTextColor == color)
        return;
    selectedTextColor = color;
    repaint();
    emit styleChanged();
}

bool RichTextPiece::dark() const
{
    return settings.dark;
}

void RichTextPiece::setDark(bool value)
{
    if (settings.dark == value)
        return;
    settings.dark = value;
    refresh();
    emit styleChanged();
}

void RichTextPiece::copyCode() const
{
    if (settings.kind == PieceDocuments::Kind::Code)
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

const PieceDocuments& RichTextPiece::content() const
{
    return documents;
}

void RichTextPiece::setSelection(int start, int end)
{
    if (start == selection.start && end == selection.end)
        return;
    selection.start = start;
    selection.end = end;
    repaint();
}

qreal RichTextPiece::topMargin() const
{
    // Text pieces take their margins from their own documents; code blocks and tables always use
    // the fixed 12.
    return isText() ? documents.topMargin() : BlockSpacing;
}

qreal RichTextPiece::bottomMargin() const
{
    return isText() ? documents.bottomMargin() : BlockSpacing;
}

bool RichTextPiece::isText() const
{
    return settings.kind == PieceDocuments::Kind::Text;
}

// Brings the documents up to date; they are made while the item is built only once all its
// properties are set.
void RichTextPiece::refresh()
{
    // Setters called while the item is being built return here; componentComplete runs the first
    // layout.
    if (!isComponentComplete())
        return;
    settings.palette.quoteBar = settings.palette.tableLine;
    // A negative result means the layout did not change. Otherwise it is the y from which it did,
    // so only the tiles from there down are redrawn.
    const qreal changedFrom = documents.set(text, settings);
    if (changedFrom < 0)
        return;
    const QSizeF size = documents.size();
    // A text piece fills the available width; code and tables report their own width, which may be
    // wider.
    setImplicitSize(isText() ? settings.width : size.width(), size.height());
    repaint(changedFrom);
    emit contentChanged();
}

void RichTextPiece::repaint(qreal from)
{
    // The default from of 0 invalidates every tile.
    tiles.invalidate(from);
    update();
}

void RichTextPiece::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void RichTextPiece::checkView()
{
    const QRectF area = tiles.visibleArea();
    // inViewChanged is emitted only when visibility flips, not on every frame.
    if (shown != !area.isEmpty()) {
        shown = !area.isEmpty();
        emit inViewChanged();
    }
    // Scrolling does not change the piece, so a new frame is requested only when VisibleTiles
    // reports the shown area as not yet painted.
    if (tiles.isBehind(area))
        update();
}

bool RichTextPiece::inView() const
{
    return shown;
}

QSGNode* RichTextPiece::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    // The selection colours are copied in just before painting, which is why their setters only
    // repaint.
    selection.background = selectionColor;
    selection.foreground = selectedTextColor;
    return tiles.update(node, [this](QPainter* painter, const QRectF& area) {
        documents.paint(painter, area, textColor, selection, listOffset);
    });
}
