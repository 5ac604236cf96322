/*
 * Applies the AI-key and system-command rules to plain fields, tracking held AI keys per device in
 * the caller's KeyState.
 */
#include "platform/windowsmessagedecoder.h"

#include <algorithm>

bool WindowsMessageDecoder::isAiKeyPress(const KeyRecord& record, KeyState& state)
{
    if (record.deviceType != RimTypeKeyboard || record.makeCode != AiKeyMakeCode
        || (record.flags & KeyE0Flag) || record.virtualKey != AiKeyVirtualKey)
        return false;
    std::vector<std::uintptr_t>& down = state.aiKeyDown;
    const auto held = std::find(down.begin(), down.end(), record.device);
    // A release only clears that device's entry; a break with no earlier press changes nothing.
    if (record.flags & KeyBreakFlag) {
        if (held != down.end())
            down.erase(held);
        return false;
    }
    if (held != down.end())
        return false; // auto-repeat of a key that is still held
    down.push_back(record.device);
    return true;
}

bool WindowsMessageDecoder::isMinimiseRestoreToggle(std::uintptr_t wParam)
{
    // For example, 0xF122 masks to 0xF120, which is a restore.
    const std::uintptr_t command = wParam & SysCommandMask;
    return command == ScMinimize || command == ScRestore;
}
