#include "platform/windowactivation.h"

#include <QtPlatformHeaders/QWindowsWindowFunctions>

void WindowActivation::allowFromBackground()
{
    // SetForegroundWindow() after attaching to the foreground window's input: the key press
    // the raw input reported was the user's, so the window may take the focus.
    QWindowsWindowFunctions::setWindowActivationBehavior(
        QWindowsWindowFunctions::AlwaysActivateWindow);
}

bool WindowActivation::needsStayOnTopMoment()
{
    return true;
}
