/*
 * Registers a window to receive raw keyboard input even while it is in the background; on this
 * platform the AI key is reported as delivered.
 */
#include "platform/rawkeyboardinput.h"

#include "core/logging.h"

#include <QDebug>

#include <windows.h>

void RawKeyboardInput::registerRawKeyboardInput(WId window)
{
    RAWINPUTDEVICE device;
    device.usUsagePage = 0x01; // generic desktop
    device.usUsage = 0x06; // keyboard
    device.dwFlags = RIDEV_INPUTSINK; // also while another application has the focus
    device.hwndTarget = reinterpret_cast<HWND>(window);
    // A failure is only logged; the window then gets no raw input and so no AI key.
    if (RegisterRawInputDevices(&device, 1, sizeof(device)))
        qCDebug(lcPlatform) << "Raw input device registered successfully.";
    else
        qCDebug(lcPlatform) << "Failed to register raw input device!";
}

bool RawKeyboardInput::deliversAiKey()
{
    return true;
}
