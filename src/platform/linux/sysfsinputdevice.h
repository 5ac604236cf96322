#pragma once

#include <QByteArray>
#include <QString>

// One input device as the kernel shows it under sysfs ("class/input/inputN", a link into the
// device tree): its name, ids and capabilities. A physical device often has several (a
// keyboard's boot and media interfaces, a mouse's keyboard interface); SysfsPhysicalDevice
// tells which device they belong to.
class SysfsInputDevice
{
public:
    static constexpr int EventKey = 1; // EV_KEY in "capabilities/ev"
    static constexpr int EventRelative = 2; // EV_REL
    static constexpr int KeyA = 30;
    static constexpr int KeySpace = 57;
    static constexpr int KeyF20 = 190; // what the AI key sends
    static constexpr int ButtonLeft = 0x110; // BTN_LEFT
    static constexpr int RelativeX = 0;
    static constexpr int RelativeY = 1;
    static constexpr int BusUsb = 0x03;
    static constexpr int BusBluetooth = 0x05;
    static constexpr int BusI8042 = 0x11; // a laptop's own keyboard
    static constexpr int BusHost = 0x19; // buttons of the machine (ACPI, platform drivers)

    // folder: a "class/input/inputN" entry or the device folder it links to.
    explicit SysfsInputDevice(const QString& folder);

    bool exists() const;
    // The resolved folder of the input device in the device tree.
    QString path() const;
    QString name() const;
    // The device's own unique id: a Bluetooth device's address, a serial some drivers report.
    QString uniq() const;
    int busType() const;
    QString vendorId() const; // the kernel's four hex digits
    QString productId() const;
    bool hasKey(int code) const;
    bool hasEvent(int type) const;
    bool hasRelative(int code) const;
    // Letters and the space bar: something one types on.
    bool isKeyboard() const;
    // Moves a pointer: relative X and Y and a left button.
    bool isPointer() const;
    // "/dev/input/eventN" of the device's event node, or empty.
    QString eventNode() const;

    // A capability bitmap as the kernel prints it: hexadecimal words of the kernel's long,
    // the most significant first, separated by spaces.
    static bool bitmapHas(const QByteArray& text, int bit, int wordBits);
    // The kernel's long in bits: 64 on a 64-bit kernel, whatever this program was built for.
    static int kernelWordBits();
    // One attribute file: its first line, at most a page.
    static QByteArray readAttribute(const QString& path);

private:
    QByteArray attribute(const QString& relative) const;
    QString text(const QString& relative) const;
    bool capability(const QString& kind, int bit) const;

    QString folder;
};
