/*
 * Checks a raw-input buffer's size and type, copies its keyboard fields into a KeyRecord and lets
 * WindowsMessageDecoder decide, keeping its per-device held state.
 */
#include "platform/win/rawinputrecord.h"

#include <windows.h>

bool RawInputRecord::isAiKeyPress(const void* record, std::size_t size,
                                  WindowsMessageDecoder::KeyState& state, std::uintptr_t* device)
{
    if (record == nullptr || size < sizeof(RAWINPUTHEADER))
        return false;
    const auto* input = static_cast<const RAWINPUT*>(record);
    // The type is checked first, and then the size must also cover RAWKEYBOARD before any of its
    // fields are read.
    if (input->header.dwType != RIM_TYPEKEYBOARD
        || size < sizeof(RAWINPUTHEADER) + sizeof(RAWKEYBOARD))
        return false;
    WindowsMessageDecoder::KeyRecord key;
    key.deviceType = input->header.dwType;
    key.makeCode = input->data.keyboard.MakeCode;
    key.flags = input->data.keyboard.Flags;
    key.virtualKey = input->data.keyboard.VKey;
    key.device = reinterpret_cast<std::uintptr_t>(input->header.hDevice);
    if (!WindowsMessageDecoder::isAiKeyPress(key, state))
        return false;
    if (device)
        *device = key.device;
    return true;
}
