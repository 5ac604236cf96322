#pragma once

#include <cstdint>
#include <vector>

// The two Windows messages the chat window acts on, decoded from their plain fields so that the
// rules run (and are tested) on every platform; the Windows glue only copies the fields out of
// the message.
class WindowsMessageDecoder
{
public:
    // Values of the Windows headers, repeated here because the rules must build everywhere.
    static constexpr std::uint32_t RimTypeKeyboard = 1; // RIM_TYPEKEYBOARD
    static constexpr std::uint16_t KeyBreakFlag = 0x01; // RI_KEY_BREAK: the key went up
    static constexpr std::uint16_t KeyE0Flag = 0x02; // RI_KEY_E0: the key sent an E0 prefix
    static constexpr std::uint16_t AiKeyMakeCode = 0x6B; // scan set 1: F20, the AI key
    static constexpr std::uint16_t AiKeyVirtualKey = 0x83; // VK_F20
    static constexpr std::uintptr_t ScMinimize = 0xF020; // SC_MINIMIZE
    static constexpr std::uintptr_t ScRestore = 0xF120; // SC_RESTORE
    static constexpr std::uintptr_t SysCommandMask = 0xFFF0; // the low four bits are the system's

    // The fields of one raw-input keyboard record that count.
    struct KeyRecord
    {
        std::uint32_t deviceType = 0;
        std::uint16_t makeCode = 0;
        std::uint16_t flags = 0;
        std::uint16_t virtualKey = 0;
        std::uintptr_t device = 0; // the record's hDevice: 0 for input a program made up
    };

    // What is known about the AI key between records: a held key repeats its make record
    // until the break record comes, on each keyboard by itself.
    struct KeyState
    {
        std::vector<std::uintptr_t> aiKeyDown; // the devices whose AI key is held
    };

    // True exactly once per physical press of the AI key: on its first make record. Its
    // release and the auto-repeat records sent while it is held do not count. The AI key is
    // F20's make code without the E0 prefix (E0 6B is another key, "Launch App 1") and F20's
    // virtual key. Records of other devices and other keys leave the state alone.
    static bool isAiKeyPress(const KeyRecord& record, KeyState& state);

    // True for the taskbar's minimise and restore commands, whatever the system put in the
    // low four bits of wParam.
    static bool isMinimiseRestoreToggle(std::uintptr_t wParam);
};
