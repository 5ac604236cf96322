#include "platform/linux/sysfsphysicaldevice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// "0003:3A91:0019.0001": a HID device, named by bus, vendor, product and an instance number.
const QRegularExpression
    HidDeviceName(QStringLiteral("^[0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}\\.[0-9A-Fa-f]+$"));
// The product texts of USB receivers that pass their keyboard's keys on as their own.
const QRegularExpression ReceiverName(QStringLiteral("receiver|dongle|2\\.4 ?g"),
                                      QRegularExpression::CaseInsensitiveOption);

} // namespace

SysfsPhysicalDevice::SysfsPhysicalDevice(const SysfsInputDevice& input, const QString& root)
    : input(input)
    , root(QFileInfo(root).canonicalFilePath())
    , busType(input.busType())
{
    QDir dir(input.path());
    while (dir.cdUp() && dir.absolutePath().startsWith(this->root + QLatin1Char('/'))) {
        if (HidDeviceName.match(dir.dirName()).hasMatch())
            hidFolders.append(dir.absolutePath());
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) {
            usbDevice = dir.absolutePath();
            break;
        }
    }
}

QString SysfsPhysicalDevice::text(const QString& path) const
{
    return QString::fromUtf8(SysfsInputDevice::readAttribute(path));
}

QString SysfsPhysicalDevice::key() const
{
    if (busType == SysfsInputDevice::BusBluetooth && !hidFolders.isEmpty())
        return hidFolders.first();
    if (busType == SysfsInputDevice::BusUsb && hidFolders.size() > 1)
        return hidFolders.first(); // paired with a receiver
    if (busType == SysfsInputDevice::BusUsb && !usbDevice.isEmpty())
        return usbDevice;
    // The device the input hangs from ("serio0", "LNXPWRBN:00"); "input" folders in between.
    QDir dir(input.path());
    while (dir.cdUp() && dir.dirName() == QLatin1String("input")) { }
    return dir.absolutePath();
}

SystemKeyboards::Bus SysfsPhysicalDevice::bus() const
{
    switch (busType) {
    case SysfsInputDevice::BusUsb:
        return SystemKeyboards::Bus::Usb;
    case SysfsInputDevice::BusBluetooth:
        return SystemKeyboards::Bus::Bluetooth;
    case SysfsInputDevice::BusI8042:
    case SysfsInputDevice::BusHost:
        return SystemKeyboards::Bus::BuiltIn;
    default:
        return SystemKeyboards::Bus::Other;
    }
}

QString SysfsPhysicalDevice::connectType() const
{
    if (busType == SysfsInputDevice::BusBluetooth)
        return QStringLiteral("ble");
    const bool paired = busType == SysfsInputDevice::BusUsb && hidFolders.size() > 1;
    return paired || isReceiver() ? QStringLiteral("wireless") : QStringLiteral("wired");
}

bool SysfsPhysicalDevice::isReceiver() const
{
    if (busType != SysfsInputDevice::BusUsb || usbDevice.isEmpty() || hidFolders.size() > 1)
        return false;
    return ReceiverName.match(text(usbDevice + QStringLiteral("/product"))).hasMatch()
        || hasNestedHidDevices();
}

// A receiver of paired devices shows each of them as a HID device nested in one of its own.
bool SysfsPhysicalDevice::hasNestedHidDevices() const
{
    const QDir usb(usbDevice);
    for (const QString& interface : usb.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir interfaceDir(usb.filePath(interface));
        for (const QString& hid : interfaceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!HidDeviceName.match(hid).hasMatch())
                continue;
            const QStringList inside =
                QDir(interfaceDir.filePath(hid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& child : inside) {
                if (HidDeviceName.match(child).hasMatch())
                    return true;
            }
        }
    }
    return false;
}

QString SysfsPhysicalDevice::usbSerial() const
{
    return usbDevice.isEmpty() ? QString() : text(usbDevice + QStringLiteral("/serial"));
}

// A USB device without a serial is told apart from another of its model by the port it is
// plugged into ("1-2.3": bus 1, port 2 of the root hub, port 3 of the hub there), which stays
// the same across starts and re-plugs into the same socket.
QString SysfsPhysicalDevice::portIdentity() const
{
    const QString vendor = text(usbDevice + QStringLiteral("/idVendor")).toLower();
    const QString product = text(usbDevice + QStringLiteral("/idProduct")).toLower();
    return QStringLiteral("%1:%2@usb-%3").arg(vendor, product, QFileInfo(usbDevice).fileName());
}

SystemKeyboards::Identity SysfsPhysicalDevice::identityKind() const
{
    if (busType == SysfsInputDevice::BusBluetooth)
        return input.uniq().isEmpty() ? SystemKeyboards::Identity::None
                                      : SystemKeyboards::Identity::Address;
    if (busType != SysfsInputDevice::BusUsb || usbDevice.isEmpty())
        return SystemKeyboards::Identity::None;
    const bool paired = hidFolders.size() > 1;
    if (!(paired ? input.uniq() : usbSerial()).isEmpty())
        return SystemKeyboards::Identity::Serial;
    // Paired without a serial of its own: the receiver's, which has one or a port.
    return usbSerial().isEmpty() ? SystemKeyboards::Identity::Port
                                 : SystemKeyboards::Identity::Serial;
}

QString SysfsPhysicalDevice::identity() const
{
    switch (identityKind()) {
    case SystemKeyboards::Identity::None:
        return {};
    case SystemKeyboards::Identity::Address:
        return input.uniq().toLower();
    case SystemKeyboards::Identity::Serial:
    case SystemKeyboards::Identity::Port:
        break;
    }
    const bool paired = hidFolders.size() > 1;
    if (paired && !input.uniq().isEmpty())
        return input.uniq();
    const QString receiverOrDevice = usbSerial().isEmpty() ? portIdentity() : usbSerial();
    // A receiver's paired devices without serials of their own are told apart by model only.
    return paired ? receiverOrDevice + QLatin1Char('/') + input.productId() : receiverOrDevice;
}
