/*
 * Tests the Windows message decoding. The constants the decoder repeats must equal the system
 * headers' values, the system-command check must ignore the low bits, and raw-input keyboard
 * records built in memory must give one AI-key press per stroke, ignore other keys and records,
 * and name the sending device. keyboardRecord fills just the fields GetRawInputData writes. press
 * passes a record to RawInputRecord::isAiKeyPress together with a KeyState shared across a test,
 * so the order of calls within each test is part of what it checks.
 */
#include "platform/win/rawinputrecord.h"
#include "platform/windowsmessagedecoder.h"
#include "wintest.h"

#include <windows.h>

namespace {

using Decoder = WindowsMessageDecoder;

// A keyboard record as GetRawInputData writes it for one key stroke.
RAWINPUT keyboardRecord(USHORT makeCode, USHORT flags, HANDLE device = nullptr)
{
    // Value-initialised, so every field the record does not set reads as zero.
    RAWINPUT record {};
    record.header.dwType = RIM_TYPEKEYBOARD;
    record.header.dwSize = sizeof(RAWINPUT);
    record.header.hDevice = device;
    record.data.keyboard.MakeCode = makeCode;
    record.data.keyboard.Flags = flags;
    // Every record claims VK_F20; a test that needs another virtual key overwrites it afterwards.
    record.data.keyboard.VKey = VK_F20;
    // Message follows the break flag: WM_KEYUP for a release, otherwise WM_KEYDOWN.
    record.data.keyboard.Message = (flags & RI_KEY_BREAK) ? WM_KEYUP : WM_KEYDOWN;
    return record;
}

bool press(const RAWINPUT& record, Decoder::KeyState& state, size_t size = sizeof(RAWINPUT))
{
    // The sending device is written here and then dropped; tests that check it call isAiKeyPress
    // directly.
    std::uintptr_t device = 0;
    return RawInputRecord::isAiKeyPress(&record, size, state, &device);
}

} // namespace

// The decoder repeats a few values of the Windows headers so that it builds everywhere.
LUMORA_WIN_TEST(decoderConstantsAreTheSystemsOwn)
{
    CHECK(Decoder::RimTypeKeyboard == RIM_TYPEKEYBOARD);
    CHECK(Decoder::KeyBreakFlag == RI_KEY_BREAK);
    CHECK(Decoder::KeyE0Flag == RI_KEY_E0);
    CHECK(Decoder::AiKeyVirtualKey == VK_F20);
    CHECK(Decoder::ScMinimize == SC_MINIMIZE);
    CHECK(Decoder::ScRestore == SC_RESTORE);
    // The scan code the system maps F20 to must be the make code the decoder looks for.
    CHECK(MapVirtualKeyW(VK_F20, MAPVK_VK_TO_VSC) == Decoder::AiKeyMakeCode);
}

LUMORA_WIN_TEST(systemCommandIgnoresTheLowBits)
{
    CHECK(Decoder::isMinimiseRestoreToggle(SC_MINIMIZE));
    // The low four bits of a system command are ignored, so SC_RESTORE | 0x2 and SC_MINIMIZE | 0xF
    // still count as the toggle.
    CHECK(Decoder::isMinimiseRestoreToggle(SC_RESTORE | 0x2));
    CHECK(Decoder::isMinimiseRestoreToggle(SC_MINIMIZE | 0xF));
    CHECK(!Decoder::isMinimiseRestoreToggle(SC_MAXIMIZE));
    CHECK(!Decoder::isMinimiseRestoreToggle(SC_CLOSE));
    CHECK(!Decoder::isMinimiseRestoreToggle(SC_MOVE | 0x2)); // a drag by the keyboard
}

LUMORA_WIN_TEST(rawInputCountsOnePressPerStroke)
{
    Decoder::KeyState state;
    const RAWINPUT down = keyboardRecord(Decoder::AiKeyMakeCode, RI_KEY_MAKE);
    const RAWINPUT up = keyboardRecord(Decoder::AiKeyMakeCode, RI_KEY_BREAK);
    // The first make of a stroke is a press and marks the key as down in state.
    CHECK(press(down, state));
    CHECK(!press(down, state)); // auto-repeat while held
    CHECK(!press(down, state));
    // The break is not a press, but it clears the down mark, so the next make counts again.
    CHECK(!press(up, state));
    CHECK(press(down, state)); // the next stroke
}

LUMORA_WIN_TEST(rawInputIgnoresOtherRecords)
{
    Decoder::KeyState state;
    // A make with another scan code is no press and marks nothing down, as the aiKeyDown check
    // below confirms.
    CHECK(!press(keyboardRecord(0x1E, RI_KEY_MAKE), state)); // "A"
    RAWINPUT mouse {};
    mouse.header.dwType = RIM_TYPEMOUSE;
    mouse.header.dwSize = sizeof(RAWINPUT);
    CHECK(!press(mouse, state));
    CHECK(state.aiKeyDown.empty());
    // A record cut short is no press, and leaves the state alone.
    const RAWINPUT down = keyboardRecord(Decoder::AiKeyMakeCode, RI_KEY_MAKE);
    // Sizes below the header plus RAWKEYBOARD are refused before the keyboard fields are read. The
    // last check shows that exactly that size is enough.
    CHECK(!press(down, state, sizeof(RAWINPUTHEADER)));
    CHECK(!press(down, state, sizeof(RAWINPUTHEADER) + sizeof(RAWKEYBOARD) - 1));
    // A null record with size 0 and a null device pointer is refused as well.
    CHECK(!RawInputRecord::isAiKeyPress(nullptr, 0, state, nullptr));
    CHECK(press(down, state, sizeof(RAWINPUTHEADER) + sizeof(RAWKEYBOARD)));
}

// The E0-prefixed 6B is another key; each press names the keyboard it came from.
LUMORA_WIN_TEST(rawInputNamesTheKeyboard)
{
    Decoder::KeyState state;
    const HANDLE first = reinterpret_cast<HANDLE>(std::uintptr_t(0x10041));
    const HANDLE second = reinterpret_cast<HANDLE>(std::uintptr_t(0x10077));
    // Same make code as the AI key, but with the E0 flag and another virtual key, so it is not a
    // press and marks nothing down for the first handle.
    RAWINPUT launchApp = keyboardRecord(Decoder::AiKeyMakeCode, RI_KEY_MAKE | RI_KEY_E0, first);
    launchApp.data.keyboard.VKey = VK_LAUNCH_APP1;
    CHECK(!press(launchApp, state));
    std::uintptr_t device = 0;
    const RAWINPUT fromSecond = keyboardRecord(Decoder::AiKeyMakeCode, RI_KEY_MAKE, second);
    // The press reports the record's hDevice through the out pointer.
    CHECK(RawInputRecord::isAiKeyPress(&fromSecond, sizeof(RAWINPUT), state, &device));
    CHECK(device == reinterpret_cast<std::uintptr_t>(second));
    const RAWINPUT fromFirst = keyboardRecord(Decoder::AiKeyMakeCode, RI_KEY_MAKE, first);
    // Still a press after the second keyboard's make, with no break in between, so a key held down
    // on one keyboard does not hide a press on another.
    CHECK(RawInputRecord::isAiKeyPress(&fromFirst, sizeof(RAWINPUT), state, &device));
    CHECK(device == reinterpret_cast<std::uintptr_t>(first));
}
