#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

// The AI key from anywhere on the desktop where no raw keyboard input reaches the chat window
// (Windows has it: NativeWindowEvents). On X11 the key is heard in the X server's raw key
// events (XInput2) on the root window: they arrive whichever program has the focus, also while
// a desktop holds the key for itself (the AI key's F20 is the mic-mute key there), and they
// name the device the key came from. Nothing is grabbed, so the desktop keeps its key. Holding
// the key gives one press: the server makes no raw events for a held key's repeats.
class GlobalAiKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The X key codes of the AI key: F20, what the maker's keyboards send; PROG3 (XF86Launch3),
    // what our hwdb entry makes of it on Linux, so that no desktop takes it for mic mute.
    static constexpr int F20KeyCode = 198;
    static constexpr int Launch3KeyCode = 210;
    static constexpr bool isAiKeyCode(int keyCode)
    {
        return keyCode == F20KeyCode || keyCode == Launch3KeyCode;
    }

    explicit GlobalAiKey(QObject* parent = nullptr);
    ~GlobalAiKey() override;

    // Starts listening. False, said once in the log, without an X11 display with XInput2
    // (Wayland, a headless platform).
    bool start();
    bool isActive() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    // source: the device node of the keyboard the key came from ("/dev/input/event7"), or
    // empty when the X server names none (a synthetic press, XTEST).
    void pressed(QString source);

private:
    void stop();
    bool handleRawKey(const void* event);
    QString deviceNode(int device) const;

    int inputOpcode = -1;
    bool listening = false;
};
