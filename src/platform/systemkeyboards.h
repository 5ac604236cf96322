#pragma once

#include <QList>
#include <QString>

#include <optional>

// The keyboards the system itself lists, one entry per physical keyboard however many input
// nodes or HID collections it shows: who made it, how it is connected, what identifies it and
// whether it is really a keyboard (a gaming mouse and a receiver show keyboard interfaces
// too). Which of them are AI keyboards is not decided here. Linux reads the kernel's sysfs (the
// folder that stands for "/sys" can be moved with LUMORA_SYSFS_ROOT); Windows asks SetupAPI,
// the configuration manager and the HID driver.
class SystemKeyboards
{
public:
    enum class Bus { Usb, Bluetooth, BuiltIn, Other };
    // Where the identity comes from.
    enum class Identity {
        None, // nothing that tells this keyboard from another of its model
        Serial, // the serial number the device reports (over USB, or through its receiver)
        Address, // a Bluetooth device's own address
        Port, // no serial: the model and the USB port it is plugged into
    };

    struct Keyboard
    {
        QString path; // the physical device; identifies the keyboard while it is connected
        QString reportPath; // the node its keys come from (Linux: "/dev/input/eventN")
        QString name; // the product's name
        QString vid; // "0x" and four lower-case hex digits
        QString pid;
        QString serial; // the identity; empty with Identity::None
        Identity identity = Identity::None;
        QString connectType; // "wired", "ble" or "wireless" (behind a receiver)
        Bus bus = Bus::Other;
        bool pointer = false; // the device is also a mouse (a gaming mouse's keyboard interface)
        bool receiver = false; // a wireless receiver's own interface, not a keyboard's
        bool declaresAiKey = false; // F20 among its keys: proves nothing, ordinary keys go to 0xFF
    };

    // Every keyboard of the system, in the order the system registered them; devices whose
    // keys include F20 without letters (a laptop's extra buttons) are listed too.
    static QList<Keyboard> list();
    // The keyboard at path, while it is still connected.
    static std::optional<Keyboard> find(const QString& path);
    // The device a key event came from, named as the desktop names it: the device node of an
    // X input device ("/dev/input/event7"), the raw-input device name on Windows. Any device
    // with keys, keyboard or not; nothing for a node that no device has.
    static std::optional<Keyboard> fromSource(const QString& source);
    // The root the Linux listing reads: LUMORA_SYSFS_ROOT, else "/sys". Unused on Windows.
    static QString sysfsRoot();

    static QString busName(Bus bus);
    static QString identityName(Identity identity);
};
