#pragma once

#include <QString>

class QWindow;

// Brings the chat window back when a later start of the program asks for it.
class WindowWaker
{
public:
    // What a later start asks of the running instance: a plain start brings the window back;
    // "lumora --toggle" brings the bar up or puts it away, as the AI key does.
    static QString wakeMessage();
    static QString toggleMessage();

    // When message is the wake message and window is minimised or hidden: shows it normally,
    // raises and activates it, and returns true. Anything else changes nothing.
    static bool wake(QWindow* window, const QString& message);
};
