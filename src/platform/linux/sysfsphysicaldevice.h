#pragma once

#include "platform/linux/sysfsinputdevice.h"
#include "platform/systemkeyboards.h"

#include <QString>
#include <QStringList>

// The physical device an input device belongs to, read from where the kernel put it in the
// device tree:
// - USB: the USB device ("usb1/1-2"), whose interfaces each bring input devices of their own;
//   a keyboard paired with a receiver is a HID device nested in the receiver's, and stands for
//   itself.
// - Bluetooth: its HID device ("0005:VVVV:PPPP.N"), never the USB adapter above it that
//   every Bluetooth device shares.
// - A laptop's keyboard and the machine's buttons: the device the input hangs from.
class SysfsPhysicalDevice
{
public:
    // root: the folder that stands for "/sys", which the walk up the device tree never leaves.
    SysfsPhysicalDevice(const SysfsInputDevice& input, const QString& root);

    // The folder that stands for the physical device: its input devices share it.
    QString key() const;
    SystemKeyboards::Bus bus() const;
    // "wired", "ble" or "wireless" (behind a receiver).
    QString connectType() const;
    // What tells this device from another of its model, and where it comes from.
    QString identity() const;
    SystemKeyboards::Identity identityKind() const;
    // The device is a receiver and this is its own interface, not a paired device's.
    bool isReceiver() const;

private:
    QString text(const QString& path) const;
    QString usbSerial() const;
    QString portIdentity() const;
    bool hasNestedHidDevices() const;

    SysfsInputDevice input;
    QString root;
    QStringList hidFolders; // the HID devices above the input device, nearest first
    QString usbDevice; // the nearest USB device above it (a Bluetooth adapter, for Bluetooth)
    int busType;
};
