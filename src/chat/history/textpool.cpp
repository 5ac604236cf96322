/*
 * Packs texts into blocks of at least one megabyte, each reserved up front, and hands out slot
 * numbers. Each slot records a block, an offset and a length. Released slot numbers are reused.
 * Once more than 4 MiB is used and that is over twice the live bytes, compact copies every live
 * text into fresh blocks.
 */
#include "chat/history/textpool.h"

namespace {

constexpr int BlockSize = 1 << 20;

} // namespace

int TextPool::add(const QByteArray& text)
{
    // An empty text gets -1, which release and view both ignore.
    if (text.isEmpty())
        return -1;
    int slot = entries.size();
    if (freeSlots.isEmpty())
        entries.append(Slot());
    else
        slot = freeSlots.takeLast();
    place(&entries[slot], text.constData(), text.size());
    liveBytes += text.size();
    return slot;
}

void TextPool::release(int slot)
{
    if (slot < 0 || slot >= entries.size() || entries.at(slot).block < 0)
        return;
    liveBytes -= entries.at(slot).length;
    entries[slot] = Slot();
    freeSlots.append(slot);
    // For example, 5 MiB used with 2 MiB live compacts; 5 MiB used with 3 MiB live does not.
    if (usedBytes > 4 * qint64(BlockSize) && usedBytes > 2 * liveBytes)
        compact();
}

QByteArray TextPool::view(int slot) const
{
    if (slot < 0 || slot >= entries.size() || entries.at(slot).block < 0)
        return {};
    const Slot& at = entries.at(slot);
    return QByteArray::fromRawData(blocks.at(at.block).constData() + at.offset, at.length);
}

qint64 TextPool::size() const
{
    return liveBytes;
}

void TextPool::place(Slot* slot, const char* data, int length)
{
    // A text longer than a block gets a block of its own length.
    if (blocks.isEmpty() || blocks.constLast().capacity() - blocks.constLast().size() < length) {
        blocks.append(QByteArray());
        blocks.last().reserve(qMax(BlockSize, length));
    }
    QByteArray& block = blocks.last();
    slot->block = blocks.size() - 1;
    slot->offset = block.size();
    slot->length = length;
    block.append(data, length); // within the reserve: the block's data stays where it is
    usedBytes += length;
}

void TextPool::compact()
{
    // The copy keeps the old blocks' bytes alive while the slots are placed again; they are freed
    // when old goes out of scope.
    const QVector<QByteArray> old = blocks;
    blocks.clear();
    usedBytes = 0;
    for (Slot& slot : entries) {
        if (slot.block >= 0)
            place(&slot, old.at(slot.block).constData() + slot.offset, slot.length);
    }
}
