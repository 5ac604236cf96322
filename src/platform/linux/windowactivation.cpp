/*
 * Window activation on Linux. X11 may request activation directly and has its user time stamped,
 * while Wayland activates only with a desktop-given token passed to WaylandActivation.
 */
#include "platform/windowactivation.h"

#include "platform/linux/waylandactivation.h"

#include <QGuiApplication>
#include <QX11Info>

void WindowActivation::allowFromBackground() { }

bool WindowActivation::needsStayOnTopMoment()
{
    return false;
}

bool WindowActivation::canRequestActivation()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowActivation::userActedJustNow()
{
    if (!QX11Info::isPlatformX11())
        return;
    const quint32 now = QX11Info::getTimestamp();
    // Stamps both times with the X server's current timestamp.
    QX11Info::setAppTime(now);
    QX11Info::setAppUserTime(now);
}

void WindowActivation::allowOtherProcess() { }

bool WindowActivation::activateWithToken(QWindow* window, const QString& token)
{
    if (token.isEmpty() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    return WaylandActivation::activate(window, token);
}
