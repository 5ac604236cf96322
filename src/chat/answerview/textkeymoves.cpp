/*
 * Turns key events into cursor moves for RichTextView through a table of standard key sequences,
 * where the first entry whose sequence the event matches wins and gives its move. isForward and
 * isBackward sort those moves by direction, so that RichTextView::crossed knows whether a move
 * that left its piece goes on into the next piece or the one before.
 */
#include "chat/answerview/textkeymoves.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <iterator>

namespace {

struct KeyMove
{
    QKeySequence::StandardKey key;
    TextKeyMoves::Move move;
};

// Each entry pairs a platform key binding with its move, Select entries with select true. For
// example, an event matching SelectNextChar gives {Right, true}: the anchor stays and only the
// active end moves right.
const KeyMove KeyMoves[] = {
    {QKeySequence::SelectNextChar, {QTextCursor::Right, true}},
    {QKeySequence::SelectPreviousChar, {QTextCursor::Left, true}},
    {QKeySequence::SelectNextWord, {QTextCursor::NextWord, true}},
    {QKeySequence::SelectPreviousWord, {QTextCursor::PreviousWord, true}},
    {QKeySequence::SelectNextLine, {QTextCursor::Down, true}},
    {QKeySequence::SelectPreviousLine, {QTextCursor::Up, true}},
    {QKeySequence::SelectStartOfLine, {QTextCursor::StartOfLine, true}},
    {QKeySequence::SelectEndOfLine, {QTextCursor::EndOfLine, true}},
    {QKeySequence::SelectStartOfBlock, {QTextCursor::StartOfBlock, true}},
    {QKeySequence::SelectEndOfBlock, {QTextCursor::EndOfBlock, true}},
    {QKeySequence::SelectStartOfDocument, {QTextCursor::Start, true}},
    {QKeySequence::SelectEndOfDocument, {QTextCursor::End, true}},
    {QKeySequence::MoveToNextChar, {QTextCursor::Right, false}},
    {QKeySequence::MoveToPreviousChar, {QTextCursor::Left, false}},
    {QKeySequence::MoveToNextWord, {QTextCursor::NextWord, false}},
    {QKeySequence::MoveToPreviousWord, {QTextCursor::PreviousWord, false}},
    {QKeySequence::MoveToNextLine, {QTextCursor::Down, false}},
    {QKeySequence::MoveToPreviousLine, {QTextCursor::Up, false}},
    {QKeySequence::MoveToStartOfLine, {QTextCursor::StartOfLine, false}},
    {QKeySequence::MoveToEndOfLine, {QTextCursor::EndOfLine, false}},
    {QKeySequence::MoveToStartOfDocument, {QTextCursor::Start, false}},
    {QKeySequence::MoveToEndOfDocument, {QTextCursor::End, false}},
};

} // namespace

std::optional<TextKeyMoves::Move> TextKeyMoves::forKey(const QKeyEvent* event)
{
    const auto found = std::find_if(std::begin(KeyMoves), std::end(KeyMoves),
                                    [&](const KeyMove& m) { return event->matches(m.key); });
    // A key with no entry is not a move, so keyPressEvent ignores the event and it goes on to
    // other items.
    if (found == std::end(KeyMoves))
        return std::nullopt;
    return found->move;
}

// Start and End are neither forward nor backward: moved() handles them before crossed() is
// reached. Line-start and line-end moves stay inside their piece, because crossed() returns the
// place unchanged for them.
bool TextKeyMoves::isForward(QTextCursor::MoveOperation op)
{
    return op == QTextCursor::Right || op == QTextCursor::NextCharacter
        || op == QTextCursor::NextWord || op == QTextCursor::Down;
}

bool TextKeyMoves::isBackward(QTextCursor::MoveOperation op)
{
    return op == QTextCursor::Left || op == QTextCursor::PreviousCharacter
        || op == QTextCursor::PreviousWord || op == QTextCursor::Up;
}
