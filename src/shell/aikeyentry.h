#pragma once

#include "device/aikeypress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class DesktopShortcut;
class DeviceListManager;
class GlobalAiKey;

// The AI key as the desktop sees it: the raw keyboard input of the chat window (Windows), the X
// server's raw key events (X11), the desktop's own global shortcut where nothing else hears
// the keyboard (Wayland), or the "lumora --toggle" command bound to a shortcut of the desktop.
// A press that names the device it came from is charged to that keyboard
// (DeviceListManager::desktopKeyPress); one that names none goes to the AI keyboard there is;
// with none the user is told. Presses that the device library reports with their serial do
// not pass here.
class AiKeyEntry : public QObject
{
    Q_OBJECT

public:
    // How the AI key reaches Lumora on this desktop.
    enum class Route {
        RawKeys, // raw keyboard input: every program, always (Windows, X11)
        ShortcutPending, // the desktop's global shortcut, not confirmed yet
        DesktopShortcut, // the desktop's global shortcut
        ShortcutCommand, // only "lumora --toggle", bound to a shortcut by the user
    };

    // Two presses from different routes this close together are one press of the key: on
    // XWayland the key can reach both the X server and the desktop's shortcut.
    static constexpr int SameKeyMs = 300;

    explicit AiKeyEntry(DeviceListManager* devices, QObject* parent = nullptr);
    ~AiKeyEntry() override;

    // Starts listening: X11's raw key events, and the desktop's global shortcut where the
    // session is Wayland's (on Windows the chat window's raw input does it).
    void start();
    GlobalAiKey* globalAiKey() const;
    Route route() const;
    // What the user needs to know about the route, for the guide and the settings window.
    QString routeHint() const;

    // A press from the window's raw input or the X server; source names its device, or is
    // empty.
    void onDesktopPress(const QString& source);
    // The shortcut command: a press that names no device.
    void onShortcutCommand();
    // The token the desktop gave with its shortcut's last press, to take the focus with
    // (Wayland); empty once taken, and for presses of other routes.
    QString takeActivationToken();

signals:
    // The keyboard the press belongs to.
    void requested(QString sn);
    // The AI key was pressed, but no AI keyboard is there to charge it to.
    void noKeyboard();
    void routeChanged();

private:
    enum class Source { Keys, Shortcut, Command };
    void press(Source from, const QString& device);
    void logRoute() const;

    QPointer<DeviceListManager> devices;
    GlobalAiKey* aiKey;
    DesktopShortcut* shortcut = nullptr;
    bool rawInput = false;
    QElapsedTimer lastPress;
    Source lastSource = Source::Keys;
    QString activationToken;
};
