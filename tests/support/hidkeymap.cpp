/*
 * Builds the list of input key codes that a fake keyboard declares, by looking each keyboard-page
 * usage up in a 256-entry table indexed by usage. An entry of 0 means the usage gives no key. The
 * eight modifier usages are always added, and the result is deduplicated and sorted.
 */
#include "hidkeymap.h"

#include <algorithm>

namespace {

constexpr unsigned char U = 240; // KEY_UNKNOWN: a usage the kernel has no name for

// clang-format off
constexpr unsigned char KeyboardPage[256] = {
      0,  0,  0,  0, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38,
     50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  2,  3,
      4,  5,  6,  7,  8,  9, 10, 11, 28,  1, 14, 15, 57, 12, 13, 26,
     27, 43, 43, 39, 40, 41, 51, 52, 53, 58, 59, 60, 61, 62, 63, 64,
     65, 66, 67, 68, 87, 88, 99, 70,119,110,102,104,111,107,109,106,
    105,108,103, 69, 98, 55, 74, 78, 96, 79, 80, 81, 75, 76, 77, 71,
     72, 73, 82, 83, 86,127,116,117,183,184,185,186,187,188,189,190,
    191,192,193,194,134,138,130,132,128,129,131,137,133,135,136,113,
    115,114,  U,  U,  U,121,  U, 89, 93,124, 92, 94, 95,  U,  U,  U,
    122,123, 90, 91, 85,  U,  U,  U,  U,  U,  U,  U,111,  U,  U,  U,
      U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,
      U,  U,  U,  U,  U,  U,179,180,  U,  U,  U,  U,  U,  U,  U,  U,
      U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,  U,
      U,  U,  U,  U,  U,  U,  U,  U,111,  U,  U,  U,  U,  U,  U,  U,
     29, 42, 56,125, 97, 54,100,126,164,166,165,163,161,115,114,113,
    150,158,159,128,136,177,178,176,142,152,173,140,  U,  U,  U,  U,
};
// clang-format on

constexpr int ModifiersFirst = 0xE0;
constexpr int ModifiersLast = 0xE7;

} // namespace

QList<int> HidKeyMap::keyboardPage(int usageMin, int usageMax)
{
    QList<int> codes;
    const auto add = [&codes](int usage) {
        // usage is always 0..255 here, because the first loop clamps its range and the modifier
        // loop stays inside 0xE0-0xE7.
        const int code = KeyboardPage[usage];
        // A zero entry declares nothing, and a code reached by two usages is kept once, so the
        // list has no repeats.
        if (code != 0 && !codes.contains(code))
            codes.append(code);
    };
    // With usageMin above usageMax, or a range wholly outside 0..255, this loop adds nothing and
    // only the modifiers remain. For example, (0x00, 0x65) walks 102 usages.
    for (int usage = qMax(0, usageMin); usage <= qMin(255, usageMax); ++usage)
        add(usage);
    // Runs whatever the range, so a key array that stops short of 0xE0 still declares the
    // modifiers.
    for (int usage = ModifiersFirst; usage <= ModifiersLast; ++usage)
        add(usage);
    // Sorting after deduplication makes the order independent of usage order.
    std::sort(codes.begin(), codes.end());
    return codes;
}
