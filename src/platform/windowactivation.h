#pragma once

#include <QString>

class QWindow;

// How a window of a program that runs in the background comes up over the others with the
// keyboard focus, when the AI key asks for it.
class WindowActivation
{
public:
    // Windows refuses the foreground to a background process (the taskbar flashes and the
    // typing goes to the other program): Qt is told to take it for our windows all the same.
    // Elsewhere nothing is needed. Call once the application object exists.
    static void allowFromBackground();
    // Whether coming up over the others needs the stay-on-top hint for a moment. Windows: yes.
    // X11: no; raising and activating with the key's time does it there, and a change of the
    // hint makes Qt replace the window's X window at its next show.
    static bool needsStayOnTopMoment();
    // Whether a window may ask for the focus itself. Wayland leaves that to the compositor
    // (Qt 5.15 only warns there).
    static bool canRequestActivation();
    // A request from the user that reached us without an input event of ours (a shortcut of
    // the desktop ran "lumora --toggle"): X11 window managers judge an activation by the time
    // of the user's last action, so it becomes now.
    static void userActedJustNow();
    // In the process the user started (the shortcut command), before it asks the running
    // program to come up: Windows lets only the foreground process hand the foreground on.
    static void allowOtherProcess();
    // Wayland: a window takes the focus only with an activation token the desktop handed out
    // for the user's action (the desktop shortcut's press brings one); false when it could not
    // be used (no Wayland, no token, a compositor without xdg-activation). Elsewhere false.
    static bool activateWithToken(QWindow* window, const QString& token);
};
