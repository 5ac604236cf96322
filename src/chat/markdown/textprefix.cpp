/*
 * Counts the leading characters two texts share by comparing whole 512-character blocks with
 * memcmp first, then scanning at most one block a character at a time.
 */
#include "chat/markdown/textprefix.h"

#include <algorithm>
#include <cstring>

int TextPrefix::commonLength(QStringView a, QStringView b)
{
    constexpr qsizetype Chunk = 512;
    const qsizetype length = std::min(a.size(), b.size());
    qsizetype common = 0;
    while (common + Chunk <= length
           && std::memcmp(a.data() + common, b.data() + common, Chunk * sizeof(QChar)) == 0)
        common += Chunk;
    // Once the block loop stops, the first difference or the end lies within the next block. For
    // example, 1300 equal characters take two blocks (1024) and then a scan of 276.
    const qsizetype rest = std::min(Chunk, length - common);
    const QChar* first = a.data() + common;
    common += std::mismatch(first, first + rest, b.data() + common).first - first;
    return int(common);
}
