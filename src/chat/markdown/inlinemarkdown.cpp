/*
 * Writes the inline content of one text block as Markdown and escapes plain text. blockText feeds
 * each fragment of a block to a Spans object. Spans compares the fragment's bold, italic, strike,
 * link and code formatting with what is already open, closes the markers no longer wanted and
 * opens new ones. It defers whitespace at the edges of each piece, so markers never sit next to
 * spaces. finish closes whatever is still open. isFixedPitch decides what counts as code, here and
 * for code blocks, and caches the answer for each font family.
 */
#include "chat/markdown/inlinemarkdown.h"

#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFragment>

namespace {

// The enum's order indexes MarkerText, and it is also the order in which markers open: bold, then
// italic, then strike.
enum Marker { Bold, Italic, Strike };
const char* const MarkerText[] = {"**", "*", "~~"};

int leadingSpaces(const QString& text)
{
    int count = 0;
    while (count < text.size() && text.at(count).isSpace())
        ++count;
    return count;
}

int trailingSpaces(const QString& text)
{
    int count = 0;
    while (count < text.size() && text.at(text.size() - 1 - count).isSpace())
        ++count;
    return count;
}

// The fence is one backtick longer than the longest run inside, so "a``b" becomes "```a``b```". A
// space pads text that begins or ends with a backtick, so it does not merge into the fence. In a
// table the pipe is escaped as well.
QString codeSpan(QString text, bool inTable)
{
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c == QLatin1Char('`') ? run + 1 : 0;
        longest = qMax(longest, run);
    }
    if (inTable)
        text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    const QString fence(longest + 1, QLatin1Char('`'));
    const bool pad = text.startsWith(QLatin1Char('`')) || text.endsWith(QLatin1Char('`'));
    const QString space = pad ? QStringLiteral(" ") : QString();
    return fence + space + text + space + fence;
}

QString linkTarget(const QString& href)
{
    // A bare space or "(" would end the link destination, so such a target goes in angle brackets.
    if (href.contains(QLatin1Char(' ')) || href.contains(QLatin1Char('(')))
        return QLatin1Char('<') + href + QLatin1Char('>');
    return href;
}

bool isWordCharacter(const QString& text, int at)
{
    // Positions outside the text count as non-word, so a "_" at either end of the text is escaped.
    return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
}

// What would start a block at the beginning of a line: a heading, a quote, a list item, a
// rule or a heading underline.
bool startsBlock(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The text has already been escaped, so "*" never reaches here unescaped. "#" and ">" are
    // escaped whatever follows them.
    const QChar first = text.at(0);
    const bool spaceAfter = text.size() == 1 || text.at(1).isSpace();
    if (first == QLatin1Char('#') || first == QLatin1Char('>'))
        return true;
    if ((first == QLatin1Char('-') || first == QLatin1Char('+')) && spaceAfter)
        return true;
    // A line of only "-" or "=" and spaces, such as "---" or "= =", could be a rule or a heading's
    // underline and is escaped whole. "-x" is not.
    if (first == QLatin1Char('-') || first == QLatin1Char('=')) {
        for (const QChar c : text) {
            if (c != first && !c.isSpace())
                return false;
        }
        return true;
    }
    return false;
}

// "1. " or "1) " would start an ordered list: the position of the "." or ")", else -1.
int orderedMarkerAt(const QString& text)
{
    // At most 9 digits can number a list item, so a run of 10 digits gives -1.
    int digits = 0;
    while (digits < text.size() && digits < 10 && text.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits == 10 || digits >= text.size())
        return -1;
    const QChar mark = text.at(digits);
    if (mark != QLatin1Char('.') && mark != QLatin1Char(')'))
        return -1;
    // Returns the position of the punctuation, not one past it: "12. x" gives 2, and escaped
    // inserts the backslash there, giving "12\. x".
    return digits + 1 == text.size() || text.at(digits + 1).isSpace() ? digits : -1;
}

// Writes the fragments of one block, keeping a stack of open emphasis markers.
class Spans
{
public:
    Spans(bool heading, bool inTable)
        : heading(heading)
        , inTable(inTable)
    { }

    // Bold in a heading is left out, because a heading's bold is its style. Line separators split
    // the fragment into pieces that share its format, with a hard break between each.
    void add(const QTextFragment& fragment)
    {
        const QTextCharFormat format = fragment.charFormat();
        QString text = fragment.text();
        text.remove(QChar::ObjectReplacementCharacter); // images: the answer keeps no image
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        QVector<Marker> wanted;
        if (!heading && format.fontWeight() > QFont::Normal)
            wanted.append(Bold);
        if (format.fontItalic())
            wanted.append(Italic);
        if (format.fontStrikeOut())
            wanted.append(Strike);
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        const bool code = InlineMarkdown::isFixedPitch(format);
        const QStringList lines = text.split(QChar::LineSeparator);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                lineBreak();
            piece(lines.at(i), wanted, href, code);
        }
    }

    QString finish()
    {
        closeTo(0);
        closeLink();
        return out;
    }

private:
    void piece(const QString& text, const QVector<Marker>& wanted, const QString& href, bool code)
    {
        const int lead = leadingSpaces(text);
        // A whitespace-only piece is only added to the pending space, so it cannot open or close
        // markers.
        if (lead == text.size()) {
            pendingSpace += text;
            return;
        }
        const int trail = trailingSpaces(text);
        const QString core = text.mid(lead, text.size() - lead - trail);
        const bool linkChanges = href != openHref;
        int keep = 0;
        // Keeps the longest bottom part of the open stack that is still wanted. Markers above it
        // are closed, and reopened below if they are still wanted. A link change keeps none, since
        // emphasis must not cross the link's brackets.
        while (!linkChanges && keep < open.size() && wanted.contains(open.at(keep)))
            ++keep;
        closeTo(keep);
        if (linkChanges)
            closeLink();
        // Pending and leading spaces are written after the closing markers and before the opening
        // ones, so the markers hug the text. At the start of a line they are dropped.
        if (!atLineStart())
            out += pendingSpace + text.left(lead);
        pendingSpace.clear();
        if (linkChanges && !href.isEmpty()) {
            out += QLatin1Char('[');
            openHref = href;
        }
        for (Marker marker : {Bold, Italic, Strike}) {
            if (wanted.contains(marker) && !open.contains(marker)) {
                out += QLatin1String(MarkerText[marker]);
                open.append(marker);
            }
        }
        // Once "[" or a marker has just been written, out no longer ends at a line start, so the
        // text is escaped as mid-line.
        out +=
            code ? codeSpan(core, inTable) : InlineMarkdown::escaped(core, atLineStart(), inTable);
        // Trailing spaces wait for the next non-blank piece; if none comes, finish drops them.
        pendingSpace = text.right(trail);
    }

    void lineBreak()
    {
        pendingSpace.clear();
        // A backslash before the newline is a Markdown hard break. A table cell cannot hold a
        // newline, so it gets "<br>" instead.
        out += inTable ? QStringLiteral("<br>") : QStringLiteral("\\\n");
    }

    bool atLineStart() const { return out.isEmpty() || out.endsWith(QLatin1Char('\n')); }

    void closeTo(int keep)
    {
        while (open.size() > keep)
            out += QLatin1String(MarkerText[open.takeLast()]);
    }

    void closeLink()
    {
        if (openHref.isEmpty())
            return;
        // Emphasis is closed before "](", so no marker straddles the link's end.
        closeTo(0);
        out += QStringLiteral("](") + linkTarget(openHref) + QLatin1Char(')');
        openHref.clear();
    }

    const bool heading;
    const bool inTable;
    QString out;
    // A stack of open markers, closed last-first.
    QVector<Marker> open;
    // The target of the open link; empty when no link is open.
    QString openHref;
    QString pendingSpace; // spaces end a piece outside its closing markers
};

} // namespace

QString InlineMarkdown::blockText(const QTextBlock& block, bool heading, bool inTable)
{
    Spans spans(heading, inTable);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        // Invalid fragments are skipped.
        if (it.fragment().isValid())
            spans.add(it.fragment());
    }
    return spans.finish();
}

QString InlineMarkdown::escaped(const QString& text, bool lineStart, bool inTable)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        bool escape = false;
        switch (c.unicode()) {
        case '\\':
        case '`':
        case '*':
        case '[':
        case ']':
            escape = true;
            break;
        case '_': // inside a word it is just a character
            // "snake_case" stays as it is, while "_x" and "x_" are escaped.
            escape = !isWordCharacter(text, i - 1) || !isWordCharacter(text, i + 1);
            break;
        case '~':
            // Only runs of two or more tildes are escaped, since strike-through needs "~~": "~~"
            // becomes "\~\~" and a single "~" stays.
            escape = next == QLatin1Char('~') || (i > 0 && text.at(i - 1) == QLatin1Char('~'));
            break;
        case '<':
            // These could open an HTML tag, comment or instruction; "a < b" stays as it is.
            escape = next.isLetter() || next == QLatin1Char('/') || next == QLatin1Char('!')
                || next == QLatin1Char('?');
            break;
        case '&':
            // These could start an HTML entity.
            escape = next.isLetter() || next == QLatin1Char('#');
            break;
        case '|':
            escape = inTable;
            break;
        default:
            break;
        }
        if (escape)
            out += QLatin1Char('\\');
        out += c;
    }
    if (!lineStart)
        return out;
    // These checks run on the escaped text, so a leading backslash added here comes before any
    // escape already made.
    if (startsBlock(out))
        return QLatin1Char('\\') + out;
    const int ordered = orderedMarkerAt(out);
    if (ordered >= 0)
        out.insert(ordered, QLatin1Char('\\'));
    return out;
}

bool InlineMarkdown::isFixedPitch(const QTextCharFormat& format)
{
    // The format's fixed-pitch flag decides first; otherwise the family name, lower-cased, is
    // looked up.
    if (format.fontFixedPitch())
        return true;
    const QString family = format.fontFamily().toLower();
    if (family.isEmpty())
        return false;
    static QHash<QString, bool> known {
        {QStringLiteral("monospace"), true},   {QStringLiteral("courier"), true},
        {QStringLiteral("courier new"), true}, {QStringLiteral("consolas"), true},
        {QStringLiteral("menlo"), true},       {QStringLiteral("dejavu sans mono"), true},
    };
    auto it = known.find(family);
    // A family not yet in the table is asked of the font database once and stored under its
    // lower-cased name, so the table grows by one entry per new family.
    if (it == known.end())
        it = known.insert(family, QFontInfo(QFont(format.fontFamily())).fixedPitch());
    return it.value();
}
