#pragma once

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
};
