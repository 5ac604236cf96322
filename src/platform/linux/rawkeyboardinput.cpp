#include "platform/rawkeyboardinput.h"

#include "core/logging.h"

#include <QDebug>

void RawKeyboardInput::registerRawKeyboardInput(WId window)
{
    // No window-bound raw keyboard input here: the X server's raw key events (GlobalAiKey) or
    // the desktop's global shortcut bring the AI key.
    qCDebug(lcPlatform) << "Window" << window
                        << "takes no raw keyboard input; the AI key comes from the desktop";
}

bool RawKeyboardInput::deliversAiKey()
{
    return false;
}
