#pragma once

#include <QString>

// The X server's input devices as the tests see them. The AI key that xdotool presses comes
// from the X server's own test device (XTEST), which names no kernel device; giving it a
// "Device Node" property, as the X input drivers give every real keyboard, makes its key
// events name a device of a fake sysfs tree. Talks to the display of DISPLAY on a connection
// of its own.
class XInputDevices
{
public:
    // Sets the XTEST keyboard's "Device Node" to node ("/dev/input/event7").
    static bool setTestKeyboardNode(const QString& node);
    // Removes it again: the key names no device.
    static bool clearTestKeyboardNode();
};
