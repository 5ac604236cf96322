/*
 * Answers a later start's message to the running chat window. Two fixed strings name the requests,
 * and wake restores a window only for the wake string and only while that window is minimised or
 * hidden.
 */
#include "app/windowwaker.h"

#include "core/logging.h"

#include <QDebug>
#include <QWindow>

QString WindowWaker::wakeMessage()
{
    return QStringLiteral("Show first window.");
}

QString WindowWaker::toggleMessage()
{
    return QStringLiteral("Toggle the chat bar.");
}

bool WindowWaker::wake(QWindow* window, const QString& message)
{
    if (!window || message != wakeMessage())
        return false;
    if (window->windowState() != Qt::WindowMinimized && window->visibility() != QWindow::Hidden)
        return false;
    window->setVisibility(QWindow::Windowed);
    window->showNormal();
    window->raise();
    window->requestActivate();
    qCInfo(lcApp) << "Chat window woken by a later start, visible:" << window->isVisible();
    return true;
}
