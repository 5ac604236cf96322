#pragma once

#include "device/vendor/basedevice.h"

// An AI keyboard as the system lists it (SystemKeyboards, judged by KeyboardCatalog). Opening
// succeeds while the keyboard is connected; its serial number is its identity there (the
// serial it reports, a Bluetooth address, or its model and USB port). Key presses do not pass
// here: the desktop reports the AI key with the device it came from (raw input on Windows,
// XInput2 on X11), and the device list finds the keyboard.
class SystemDevice : public BaseDevice
{
    Q_OBJECT

public:
    using BaseDevice::BaseDevice;

    // The product's name; marked as the AI keyboard it is (only those are listed) when the
    // name does not say so.
    QVariantMap getDeviceDetails() override;
    QVariantMap getAiKeyData() override;

protected:
    bool open(const QString& path, const QString& reportPath) override;

private:
    QString serial;
};
