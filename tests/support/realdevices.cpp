/*
 * Builds the FakeSysfs::Device records that tests plug into a fake sysfs tree, one record per
 * modelled keyboard, mouse or receiver. The USB entries come from a helper that leaves bus at its
 * default and usbProduct empty, so their name also serves as the USB product. The Bluetooth and
 * laptop entries set the bus themselves, and the Bluetooth ones carry their address in serial.
 * Each interfaces list gives, per USB interface, the inputs of that interface's HID device.
 */
#include "realdevices.h"

namespace {

using Input = FakeSysfs::Input;

// Fills only the fields every USB entry needs; bus stays Bus::Usb and paired stays empty.
FakeSysfs::Device usb(const QString& name, const QString& vendor, const QString& product,
                      const QString& serial, const QList<QList<Input>>& interfaces)
{
    FakeSysfs::Device device;
    device.name = name;
    device.vendor = vendor;
    device.product = product;
    device.serial = serial;
    device.interfaces = interfaces;
    return device;
}

} // namespace

FakeSysfs::Device RealDevices::orvikZ19(const QString& serial)
{
    // Two interfaces: the keyboard alone on the first, and the media and system keys together on
    // the second.
    return usb(QStringLiteral("Orvik Z19 AI"), QLatin1String(OrvikVendor), QStringLiteral("0019"),
               serial, {{Input::Keyboard}, {Input::ConsumerControl, Input::SystemControl}});
}

FakeSysfs::Device RealDevices::orvikZ19Bluetooth(const QString& address)
{
    // Reuses the USB record for its name, vendor and product, with the address in serial. The two
    // USB interfaces collapse into a single HID device carrying both the keyboard and media
    // inputs.
    FakeSysfs::Device device = orvikZ19(address);
    device.bus = FakeSysfs::Bus::Bluetooth;
    device.interfaces = {{Input::Keyboard, Input::ConsumerControl}};
    return device;
}

FakeSysfs::Device RealDevices::logitechK120()
{
    // An empty serial is how FakeSysfs marks a device that has none.
    return usb(QStringLiteral("Logitech USB Keyboard"), QStringLiteral("046d"),
               QStringLiteral("c31c"), QString(),
               {{Input::Keyboard}, {Input::ConsumerControl, Input::SystemControl}});
}

FakeSysfs::Device RealDevices::appleKeyboard()
{
    return usb(QStringLiteral("Apple Inc. Apple Keyboard"), QStringLiteral("05ac"),
               QStringLiteral("024f"), QString(), {{Input::Keyboard}, {Input::ConsumerControl}});
}

FakeSysfs::Device RealDevices::dellKb216()
{
    // BootKeyboard's key array stops at usage 0x65, so unlike the full-range keyboards this one
    // declares no F13-F24.
    return usb(QStringLiteral("Dell KB216 Wired Keyboard"), QStringLiteral("413c"),
               QStringLiteral("2113"), QString(),
               {{Input::BootKeyboard}, {Input::ConsumerControl, Input::SystemControl}});
}

FakeSysfs::Device RealDevices::gamingMouse()
{
    // The mouse interface comes first, and its second interface carries a full Keyboard input, so
    // a device that is not a keyboard still declares keyboard keys.
    return usb(QStringLiteral("Logitech G502 HERO Gaming Mouse"), QStringLiteral("046d"),
               QStringLiteral("c08b"), QStringLiteral("0E6D395D3333"),
               {{Input::Mouse}, {Input::Keyboard, Input::ConsumerControl}});
}

FakeSysfs::Device RealDevices::unifyingReceiver()
{
    // The third interface has no inputs of its own. FakeSysfs nests the paired devices' HID
    // devices in the last interface's HID device, so this empty entry must stay last.
    FakeSysfs::Device device = usb(
        QStringLiteral("Logitech USB Receiver"), QStringLiteral("046d"), QStringLiteral("c52b"),
        QString(),
        {{Input::BootKeyboard}, {Input::Mouse, Input::ConsumerControl, Input::SystemControl}, {}});
    // Differs from name, so the USB device's product file does not repeat the input devices' name.
    device.usbProduct = QStringLiteral("USB Receiver");
    // Each paired device has its own product id and the uniq the receiver reports for it; the
    // second one gets only a mouse input.
    device.paired = {
        {QStringLiteral("Logitech K270"),
         QStringLiteral("4023"),
         QStringLiteral("4d2f017b"),
         {Input::Keyboard, Input::ConsumerControl}},
        {QStringLiteral("Logitech M185"),
         QStringLiteral("4038"),
         QStringLiteral("1a0b2c3d"),
         {Input::Mouse}},
    };
    return device;
}

FakeSysfs::Device RealDevices::magicKeyboard(const QString& address)
{
    FakeSysfs::Device device;
    // Classic Bluetooth: FakeSysfs places it below the USB adapter's hci0 connection, and the
    // returned path is its HID device.
    device.bus = FakeSysfs::Bus::Bluetooth;
    device.name = QStringLiteral("Magic Keyboard");
    device.vendor = QStringLiteral("004c");
    device.product = QStringLiteral("0267");
    device.serial = address;
    device.interfaces = {{Input::Keyboard}};
    return device;
}

FakeSysfs::Device RealDevices::mxKeysLowEnergy(const QString& address)
{
    FakeSysfs::Device device;
    // Low energy: FakeSysfs places its HID device under the virtual uhid folder instead of under
    // the adapter.
    device.bus = FakeSysfs::Bus::BluetoothLe;
    device.name = QStringLiteral("MX Keys");
    device.vendor = QStringLiteral("046d");
    device.product = QStringLiteral("b35b");
    device.serial = address;
    device.interfaces = {{Input::Keyboard, Input::ConsumerControl}};
    return device;
}

FakeSysfs::Device RealDevices::laptopKeyboard(bool micMuteAsF20)
{
    FakeSysfs::Device device;
    // Laptop bus: the device sits below the i8042 serio port, and serial stays empty.
    device.bus = FakeSysfs::Bus::Laptop;
    device.name = QStringLiteral("AT Translated Set 2 keyboard");
    device.vendor = QStringLiteral("0001");
    device.product = QStringLiteral("0001");
    // One interface; the flag picks the input whose key map sends the mic-mute key as F20.
    device.interfaces = {
        {micMuteAsF20 ? Input::LaptopKeyboardMicMuteAsF20 : Input::LaptopKeyboard}};
    return device;
}
