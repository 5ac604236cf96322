#pragma once

#include <QString>

class QWindow;

// xdg-activation on Qt's Wayland connection, which Qt 5.15 does not speak itself: the
// compositor's activation global is looked up on a queue of our own (Qt's queue is left alone)
// and asked to activate the window's surface with the token.
class WaylandActivation
{
public:
    // False (and logged) when the window has no Wayland surface or the compositor has no
    // xdg-activation.
    static bool activate(QWindow* window, const QString& token);
};
