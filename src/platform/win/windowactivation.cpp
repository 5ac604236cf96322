#include "platform/windowactivation.h"

#include <QtPlatformHeaders/QWindowsWindowFunctions>

#include <windows.h>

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

bool WindowActivation::canRequestActivation()
{
    return true;
}

void WindowActivation::userActedJustNow() { }

void WindowActivation::allowOtherProcess()
{
    AllowSetForegroundWindow(ASFW_ANY);
}

bool WindowActivation::activateWithToken(QWindow* window, const QString& token)
{
    Q_UNUSED(window)
    Q_UNUSED(token)
    return false;
}
