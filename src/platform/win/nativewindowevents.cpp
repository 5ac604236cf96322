/*
 * Decodes the chat window's Windows messages. A WM_INPUT raw-input record is read whole and passed
 * to RawInputRecord along with the kept keyState. On an AI key press, the sending device's name is
 * stored for aiKeySource. WM_SYSCOMMAND is checked for a minimise/restore toggle.
 */
#include "platform/nativewindowevents.h"

#include "platform/win/rawinputrecord.h"

#include <QByteArray>

#include <windows.h>

#include <vector>

namespace {

// The raw-input record behind a WM_INPUT message, or an empty buffer when it cannot be read
// whole.
std::vector<BYTE> readRawInput(LPARAM lParam)
{
    const HRAWINPUT handle = reinterpret_cast<HRAWINPUT>(lParam);
    UINT size = 0;
    // A first call without a buffer returns 0 and the record's size; a size below a header cannot
    // hold a record.
    if (GetRawInputData(handle, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)) != 0
        || size < sizeof(RAWINPUTHEADER))
        return {};
    std::vector<BYTE> buffer(size, 0);
    // A copy whose size differs from the reported size counts as unreadable and gives an empty
    // buffer.
    if (GetRawInputData(handle, RID_INPUT, buffer.data(), &size, sizeof(RAWINPUTHEADER)) != size)
        return {};
    return buffer;
}

// The device's name, which names its device instance as its HID collection's path does.
QString deviceName(std::uintptr_t device)
{
    if (device == 0)
        return {};
    const HANDLE handle = reinterpret_cast<HANDLE>(device);
    UINT length = 0;
    if (GetRawInputDeviceInfoW(handle, RIDI_DEVICENAME, nullptr, &length) != 0 || length == 0)
        return {};
    // length counts wide characters, and one extra zero keeps the name terminated.
    std::vector<wchar_t> name(length + 1, L'\0');
    if (GetRawInputDeviceInfoW(handle, RIDI_DEVICENAME, name.data(), &length) == UINT(-1))
        return {};
    return QString::fromWCharArray(name.data());
}

} // namespace

NativeWindowEvents::Event NativeWindowEvents::decode(const QByteArray& eventType, void* message)
{
    // Any other event type gives None.
    if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
        return Event::None;
    const MSG* msg = static_cast<const MSG*>(message);
    switch (msg->message) {
    case WM_INPUT: {
        const std::vector<BYTE> buffer = readRawInput(msg->lParam);
        std::uintptr_t device = 0;
        if (!RawInputRecord::isAiKeyPress(buffer.data(), buffer.size(), keyState, &device))
            return Event::None;
        // Replaced only on an AI key press; device 0 leaves the source empty.
        source = deviceName(device);
        return Event::AiKeyPressed;
    }
    case WM_SYSCOMMAND:
        return WindowsMessageDecoder::isMinimiseRestoreToggle(msg->wParam)
            ? Event::MinimiseRestoreToggle
            : Event::None;
    default:
        return Event::None;
    }
}

QString NativeWindowEvents::aiKeySource() const
{
    return source;
}
