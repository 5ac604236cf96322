#pragma once

#include <QString>

// What a press of the AI key that the desktop saw (not the device library) stands for: the
// keyboard to charge it to, a key that only shares the AI key's code (a laptop's mic-mute
// key), or a press with no AI keyboard to charge.
struct AiKeyPress
{
    enum class Kind { Keyboard, NotTheAiKey, NoKeyboard };

    Kind kind = Kind::NoKeyboard;
    QString sn; // the keyboard's serial number, with Kind::Keyboard only
};
