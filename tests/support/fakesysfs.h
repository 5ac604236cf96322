#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder laid out like the kernel's sysfs, for LUMORA_SYSFS_ROOT, with devices where a real
// kernel puts them and the capabilities their report descriptors give them:
// - USB: "devices/pci0000:00/0000:00:14.0/usb1/1-N" (ids, product, serial), its interfaces
//   "1-N:1.I", a HID device "0003:VVVV:PPPP.K" in each, and the input devices of that HID
//   device ("input/inputM" with "eventE"); a receiver's paired devices are HID devices nested
//   in its last interface's.
// - Bluetooth: below the USB adapter's "bluetooth/hci0/hci0:H" (classic), or
//   "devices/virtual/misc/uhid" (low energy); the device's address is its "uniq".
// - A laptop's keyboard below "devices/platform/i8042/serio0".
// The "class/input" links ("inputM", "eventE") come last, so a watcher of that folder sees a
// device only once it is complete. RealDevices has the devices of a real desk.
class FakeSysfs
{
public:
    // One input device of a HID application collection.
    enum class Input {
        Keyboard, // key array over usages 0x00-0xFF, as most keyboards have: F20 included
        BootKeyboard, // key array over usages 0x00-0x65: no F13-F24
        Mouse,
        ConsumerControl, // media keys
        SystemControl, // power, sleep, wake
        LaptopKeyboard, // AT set 2 through the i8042 controller
        LaptopKeyboardMicMuteAsF20, // the same, with the mic-mute key mapped to F20 (hwdb)
    };
    enum class Bus { Usb, Bluetooth, BluetoothLe, Laptop };

    // A device paired with a receiver.
    struct Paired
    {
        QString name;
        QString product; // four lower-case hex digits, the receiver's vendor
        QString uniq; // the serial the receiver reports for it, or empty
        QList<Input> inputs;
    };

    struct Device
    {
        Bus bus = Bus::Usb;
        QString name; // the input devices' name ("<manufacturer> <product>" for USB)
        QString usbProduct; // the USB device's "product"; empty: the name
        QString vendor; // four lower-case hex digits
        QString product;
        QString serial; // USB: the device's serial ("" when it has none); Bluetooth: address
        QList<QList<Input>> interfaces; // per USB interface: the inputs of its HID device
        QList<Paired> paired;
    };

    FakeSysfs();

    bool isValid() const;
    QString root() const;
    // Adds the device; returns the folder that stands for it (USB: the USB device; Bluetooth:
    // its HID device; laptop: the serio port).
    QString plug(const Device& device);
    // Removes the device's class links, then its folders.
    void unplug(const QString& path);
    // The device nodes of the device's input devices ("/dev/input/eventE"), in order.
    QStringList eventNodes(const QString& path) const;
    // The folder of the index-th device paired with the receiver at path.
    QString pairedPath(const QString& receiverPath, int index) const;

    // A capability bitmap as the kernel prints it.
    static QByteArray bitmap(const QList<int>& bits, int wordBits = 64);

private:
    struct Plugged
    {
        QString removable; // removed on unplug
        QStringList links; // class/input entries
        QStringList eventNodes;
        QStringList paired;
    };

    QString usbDevice(const Device& device);
    QString bluetoothDevice(const Device& device);
    void addHid(const QString& parent, const QString& hidName, const QString& name,
                const QString& uniq, const QList<Input>& inputs, Bus bus, Plugged* plugged);
    void addInput(const QString& hid, const QString& name, const QString& uniq, Input input,
                  Bus bus, const QString& vendor, const QString& product, Plugged* plugged);
    QString hidName(int bus, const QString& vendor, const QString& product);
    void link(const QString& target, Plugged* plugged);
    void write(const QString& path, const QByteArray& content) const;

    QTemporaryDir dir;
    QHash<QString, Plugged> devices; // by the folder that stands for the device
    int nextInput = 3;
    int nextEvent = 3;
    int nextHid = 1;
    int nextPort = 1;
    int nextConnection = 256;
};
