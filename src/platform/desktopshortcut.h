#pragma once

#include <QObject>
#include <QString>

// The AI key through the desktop's own global shortcuts, where no program may listen to the
// keyboard (Wayland): the desktop binds a shortcut for us (proposing the AI key, and asking the
// user where it asks) and reports each time it is pressed. On Linux this is the desktop
// portal's GlobalShortcuts; Windows has raw input and needs none.
class DesktopShortcut : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Unavailable, // no such service here
        Binding, // asked; the desktop (or the user) has not answered yet
        Bound,
        Refused, // the desktop or the user said no
    };

    using QObject::QObject;

    // The implementation of the platform the app was built for.
    static DesktopShortcut* create(QObject* parent = nullptr);
    // Whether the session is one where no program hears the keyboard (Wayland, XWayland).
    static bool isWantedHere();
    // Tells the desktop which application this is. Desktops that know programs outside a
    // sandbox only by an id want it before any other request, so it is the first call.
    static void registerApplication(const QString& appId);

    // Starts binding the shortcut; false at once where the service is not there.
    virtual bool start(const QString& description) = 0;
    virtual State state() const = 0;
    // How the desktop says the shortcut is pressed, once bound; may be empty.
    virtual QString trigger() const = 0;

signals:
    // activationToken: the token that lets the window take the focus, where the desktop gives
    // one.
    void activated(QString activationToken);
    void stateChanged();
};
