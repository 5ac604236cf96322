#pragma once

#include <QList>

// The kernel's translation of keyboard-page HID usages to input key codes (hid-input.c,
// "hid_keyboard"), so that fake devices declare exactly the keys a real report descriptor
// gives them. A keyboard whose key array runs from usage 0x00 to 0xFF (most do) declares
// F13-F24 among them, F20 included.
class HidKeyMap
{
public:
    // The key codes of the usages min..max of the keyboard page and of its eight modifiers
    // (0xE0-0xE7), without repeats, in ascending order.
    static QList<int> keyboardPage(int usageMin, int usageMax);

    // "capabilities/key" of a USB keyboard whose descriptor covers usages 0x00-0xFF, as such
    // keyboards print it on a 64-bit kernel (a Logitech K120's, for one).
    static constexpr const char* FullRangeKeyboardBitmap =
        "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe";
};
