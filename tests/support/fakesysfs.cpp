/*
 * Builds a temporary directory tree laid out like Linux sysfs for input devices, so code that
 * scans class/input can run without real hardware. plug chooses a layout by bus: a USB port with
 * HID interfaces and paired children, a Bluetooth connection or uhid, or the i8042 serio port.
 * Each layout ends in addHid and addInput, which write the name, ids and capability bitmaps and
 * link the input and event folders into class/input. Every plug records a Plugged entry under the
 * device's canonical path; unplug reads that entry back to delete the links and folders. The
 * counters nextPort, nextHid, nextInput, nextEvent and nextConnection keep the generated names
 * distinct across plugs.
 */
#include "fakesysfs.h"

#include "hidkeymap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace {

// These are the kernel's EV_ type numbers; capabilities/ev is a bitmap of them.
constexpr int EventSyn = 0;
constexpr int EventKey = 1;
constexpr int EventRel = 2;
constexpr int EventAbs = 3;
constexpr int EventMsc = 4;
constexpr int EventLed = 17;
constexpr int EventRep = 20;

// What the kernel declares for an input device of each kind.
struct Capabilities
{
    QList<int> events;
    // keys holds the finished capabilities/key text rather than a list of bits, so the laptop
    // layouts can give their text verbatim.
    QByteArray keys;
    QList<int> relative;
    QList<int> absolute;
    QByteArray suffix; // hid-input's name suffix for the application collection
};

// Inclusive at both ends; first greater than last gives an empty list.
QList<int> range(int first, int last)
{
    QList<int> codes;
    for (int code = first; code <= last; ++code)
        codes << code;
    return codes;
}

Capabilities capabilities(FakeSysfs::Input input)
{
    const QList<int> keyboardEvents {EventSyn, EventKey, EventMsc, EventLed, EventRep};
    switch (input) {
    case FakeSysfs::Input::Keyboard:
        return {keyboardEvents,
                FakeSysfs::bitmap(HidKeyMap::keyboardPage(0x00, 0xFF)),
                {},
                {},
                "Keyboard"};
    case FakeSysfs::Input::BootKeyboard:
        return {keyboardEvents,
                FakeSysfs::bitmap(HidKeyMap::keyboardPage(0x00, 0x65)),
                {},
                {},
                "Keyboard"};
    case FakeSysfs::Input::Mouse:
        // BTN_LEFT..BTN_TASK; REL_X, REL_Y, REL_HWHEEL, REL_WHEEL and their high-resolution
        // forms: "rel" prints as 1943.
        return {{EventSyn, EventKey, EventRel, EventMsc},
                FakeSysfs::bitmap(range(0x110, 0x117)),
                {0, 1, 6, 8, 11, 12},
                {},
                "Mouse"};
    case FakeSysfs::Input::ConsumerControl:
        // Mute, volume, media, mail, calculator, browser keys; the horizontal pan; volume.
        return {{EventSyn, EventKey, EventRel, EventAbs, EventMsc},
                FakeSysfs::bitmap({113, 114, 115, 128, 140, 142, 150, 155, 156, 158, 159,
                                   161, 163, 164, 165, 166, 172, 173, 217, 224, 225}),
                {6},
                {0x20},
                "Consumer Control"};
    case FakeSysfs::Input::SystemControl:
        return {{EventSyn, EventKey, EventMsc},
                FakeSysfs::bitmap({116, 142, 143}),
                {},
                {},
                "System Control"};
    case FakeSysfs::Input::LaptopKeyboard:
        return {keyboardEvents,
                "402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe",
                {},
                {},
                {}};
    case FakeSysfs::Input::LaptopKeyboardMicMuteAsF20:
        return {keyboardEvents,
                "402000000 43803078f800d001 feffffdfffefffff fffffffffffffffe",
                {},
                {},
                {}};
    }
    // Reached only for a value outside the enumerators, which gives empty capabilities.
    return {};
}

QByteArray busText(FakeSysfs::Bus bus)
{
    // Returns kernel bus types as four hex digits. Both Bluetooth kinds share 0005; USB falls
    // through to the default 0003.
    switch (bus) {
    case FakeSysfs::Bus::Bluetooth:
    case FakeSysfs::Bus::BluetoothLe:
        return "0005";
    case FakeSysfs::Bus::Laptop:
        return "0011";
    case FakeSysfs::Bus::Usb:
        break;
    }
    return "0003";
}

// hid-input names each input of a HID device with several after its application, unless the
// device's name already ends that way.
QString inputName(const QString& name, FakeSysfs::Input input, int inputsOfHid)
{
    const QString suffix = QString::fromLatin1(capabilities(input).suffix);
    // For example, "Acme Receiver" with inputs {Keyboard, Mouse} yields "Acme Receiver Keyboard"
    // and "Acme Receiver Mouse". A lone input keeps its name, and a name already ending in
    // "Keyboard" gets no second suffix.
    if (inputsOfHid < 2 || suffix.isEmpty() || name.endsWith(suffix))
        return name;
    return name + QLatin1Char(' ') + suffix;
}

} // namespace

FakeSysfs::FakeSysfs()
{
    // class/input is created up front, so a scan finds the folder even before anything is plugged.
    QDir(dir.path()).mkpath(QStringLiteral("class/input"));
}

bool FakeSysfs::isValid() const
{
    return dir.isValid();
}

QString FakeSysfs::root() const
{
    return dir.path();
}

// Sets each bit in words of wordBits bits and prints the highest word first, in hex without
// leading zeros and separated by spaces. With wordBits 64, the keyboard events {0,1,4,17,20} give
// "120013", and bit 70 alone gives "40 0". An empty list gives "0".
QByteArray FakeSysfs::bitmap(const QList<int>& bits, int wordBits)
{
    int top = 0;
    for (const int bit : bits)
        top = qMax(top, bit / wordBits);
    QVector<quint64> words(top + 1, 0);
    for (const int bit : bits)
        words[bit / wordBits] |= quint64(1) << (bit % wordBits);
    QByteArrayList text;
    for (int i = top; i >= 0; --i)
        text << QByteArray::number(words.at(i), 16);
    return text.join(' ');
}

void FakeSysfs::write(const QString& path, const QByteArray& content) const
{
    // Parent folders are created first. A file that fails to open is skipped silently, and the
    // newline matches how sysfs attributes read.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content + '\n');
}

QString FakeSysfs::hidName(int bus, const QString& vendor, const QString& product)
{
    // With bus 0x03, vendor "abcd", product "1234" and nextHid at 1, this gives
    // "0003:ABCD:1234.0001". The final toUpper also uppercases the hex counter.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(bus, 4, 16, QLatin1Char('0'))
        .arg(vendor.toUpper(), product.toUpper())
        .arg(nextHid++, 4, 16, QLatin1Char('0'))
        .toUpper();
}

void FakeSysfs::link(const QString& target, Plugged* plugged)
{
    // The link is named after the target's last component, such as input7, and points to a
    // relative target.
    const QString link =
        dir.path() + QStringLiteral("/class/input/") + QFileInfo(target).fileName();
    QFile::link(QDir(QFileInfo(link).path()).relativeFilePath(target), link);
    plugged->links << link;
}

void FakeSysfs::addInput(const QString& hid, const QString& name, const QString& uniq, Input input,
                         Bus bus, const QString& vendor, const QString& product, Plugged* plugged)
{
    // Input numbers come from one counter shared by all devices, so no two input folders collide.
    const QString folder = hid + QStringLiteral("/input/input%1").arg(nextInput++);
    const Capabilities caps = capabilities(input);
    write(folder + QStringLiteral("/name"), name.toUtf8());
    write(folder + QStringLiteral("/uniq"), uniq.toUtf8());
    write(folder + QStringLiteral("/phys"), QByteArray());
    write(folder + QStringLiteral("/properties"), "0");
    write(folder + QStringLiteral("/id/bustype"), busText(bus));
    write(folder + QStringLiteral("/id/vendor"), vendor.toLatin1());
    write(folder + QStringLiteral("/id/product"), product.toLatin1());
    write(folder + QStringLiteral("/id/version"), "0111");
    write(folder + QStringLiteral("/capabilities/ev"), bitmap(caps.events));
    write(folder + QStringLiteral("/capabilities/key"), caps.keys);
    write(folder + QStringLiteral("/capabilities/rel"), bitmap(caps.relative));
    write(folder + QStringLiteral("/capabilities/abs"), bitmap(caps.absolute));
    write(folder + QStringLiteral("/capabilities/msc"), "10");
    const QString event = folder + QStringLiteral("/event%1").arg(nextEvent++);
    write(event + QStringLiteral("/dev"), QByteArrayLiteral("13:") + QByteArray::number(nextEvent));
    // The event folder's device link points back to its parent input folder.
    QFile::link(QStringLiteral(".."), event + QStringLiteral("/device"));
    link(folder, plugged);
    link(event, plugged);
    // Only the /dev/input path is recorded; no node is created there.
    plugged->eventNodes << QStringLiteral("/dev/input/") + QFileInfo(event).fileName();
}

void FakeSysfs::addHid(const QString& parent, const QString& hidName, const QString& name,
                       const QString& uniq, const QList<Input>& inputs, Bus bus, Plugged* plugged)
{
    const QString hid = parent + QLatin1Char('/') + hidName;
    QDir().mkpath(hid);
    // Vendor and product are read back from the HID name: "0003:ABCD:1234.0001" gives "abcd" and
    // "1234", lowercased like the id files. A name with fewer parts gives empty strings.
    const QStringList ids = hidName.split(QLatin1Char(':'));
    const QString vendor = ids.value(1).toLower();
    const QString product = ids.value(2).section(QLatin1Char('.'), 0, 0).toLower();
    for (const Input input : inputs)
        addInput(hid, inputName(name, input, inputs.size()), uniq, input, bus, vendor, product,
                 plugged);
}

QString FakeSysfs::usbDevice(const Device& device)
{
    const QString port = QStringLiteral("1-%1").arg(nextPort++);
    const QString usb =
        dir.path() + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/") + port;
    write(usb + QStringLiteral("/idVendor"), device.vendor.toLatin1());
    write(usb + QStringLiteral("/idProduct"), device.product.toLatin1());
    // The product falls back to the device name when no USB product is given.
    write(usb + QStringLiteral("/product"),
          (device.usbProduct.isEmpty() ? device.name : device.usbProduct).toUtf8());
    if (!device.serial.isEmpty())
        write(usb + QStringLiteral("/serial"), device.serial.toUtf8());
    Plugged plugged;
    plugged.removable = usb;
    QString lastHid;
    for (int i = 0; i < device.interfaces.size(); ++i) {
        const QString interface = usb + QStringLiteral("/%1:1.%2").arg(port).arg(i);
        const QList<Input>& inputs = device.interfaces.at(i);
        write(interface + QStringLiteral("/bInterfaceClass"), "03");
        // The boot protocol is 02 when the first input is a mouse, 00 for an interface without
        // inputs and 01 otherwise.
        write(interface + QStringLiteral("/bInterfaceProtocol"),
              inputs.value(0) == Input::Mouse ? "02"
                  : inputs.isEmpty()          ? "00"
                                              : "01");
        // lastHid keeps the HID folder of the last interface; paired devices are nested below it.
        lastHid = interface + QLatin1Char('/') + hidName(0x03, device.vendor, device.product);
        // usbhid gives every input of the device the USB serial as its "uniq".
        addHid(QFileInfo(lastHid).path(), QFileInfo(lastHid).fileName(), device.name, device.serial,
               inputs, device.bus, &plugged);
    }
    for (const Paired& paired : device.paired) {
        // Each paired device becomes its own HID folder with its own product and uniq, and gets
        // its own devices entry. The receiver also collects the paired device's links, so
        // unplugging the receiver removes them; the paired device's event nodes stay only in its
        // own entry.
        const QString hid = hidName(0x03, device.vendor, paired.product);
        Plugged child;
        addHid(lastHid, hid, paired.name, paired.uniq, paired.inputs, Bus::Usb, &child);
        // canonicalFilePath needs the folder to exist, so it is taken after addHid has created it.
        const QString path = QFileInfo(lastHid + QLatin1Char('/') + hid).canonicalFilePath();
        plugged.paired << path;
        plugged.links << child.links;
        devices.insert(path, child);
    }
    const QString path = QFileInfo(usb).canonicalFilePath();
    devices.insert(path, plugged);
    return path;
}

// Classic Bluetooth hangs below the USB adapter that every Bluetooth device of the computer
// shares; low energy comes through BlueZ's uhid.
QString FakeSysfs::bluetoothDevice(const Device& device)
{
    // Every Bluetooth plug rewrites the shared adapter at port 1-14, which is never marked
    // removable, so unplugging one device leaves it in place.
    const QString adapter =
        dir.path() + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-14");
    write(adapter + QStringLiteral("/idVendor"), "8087");
    write(adapter + QStringLiteral("/idProduct"), "0026");
    QString parent;
    Plugged plugged;
    if (device.bus == Bus::Bluetooth) {
        // Each classic connection gets its own hci0:N folder, and unplugging removes that whole
        // folder.
        parent = adapter + QStringLiteral("/1-14:1.0/bluetooth/hci0/hci0:%1").arg(nextConnection++);
        plugged.removable = parent;
    } else {
        parent = dir.path() + QStringLiteral("/devices/virtual/misc/uhid");
    }
    const QString hid = hidName(0x05, device.vendor, device.product);
    // For low energy the uhid folder stays; only this device's HID folder is removable.
    if (device.bus == Bus::BluetoothLe)
        plugged.removable = parent + QLatin1Char('/') + hid;
    // Only the first interface's inputs are used for Bluetooth.
    addHid(parent, hid, device.name, device.serial, device.interfaces.value(0), device.bus,
           &plugged);
    const QString path = QFileInfo(parent + QLatin1Char('/') + hid).canonicalFilePath();
    devices.insert(path, plugged);
    return path;
}

QString FakeSysfs::plug(const Device& device)
{
    switch (device.bus) {
    case Bus::Usb:
        return usbDevice(device);
    case Bus::Bluetooth:
    case Bus::BluetoothLe:
        return bluetoothDevice(device);
    case Bus::Laptop:
        break;
    }
    // Laptop inputs sit directly under serio0 with no HID layer, and only the first interface's
    // inputs are used.
    const QString serio = dir.path() + QStringLiteral("/devices/platform/i8042/serio0");
    Plugged plugged;
    plugged.removable = serio;
    for (const Input input : device.interfaces.value(0))
        addInput(serio, device.name, QString(), input, device.bus, device.vendor, device.product,
                 &plugged);
    const QString path = QFileInfo(serio).canonicalFilePath();
    devices.insert(path, plugged);
    return path;
}

void FakeSysfs::unplug(const QString& path)
{
    // take removes the entry; an unknown path yields an empty Plugged, so nothing is deleted.
    const Plugged plugged = devices.take(path);
    for (const QString& link : plugged.links)
        QFile::remove(link);
    // The paired folders lie inside the receiver's removable folder and their links are already in
    // its list, so only their entries remain to drop.
    for (const QString& paired : plugged.paired)
        devices.remove(paired);
    // The guard matters because a QDir with an empty path means the current directory, which
    // removeRecursively would otherwise delete.
    if (!plugged.removable.isEmpty())
        QDir(plugged.removable).removeRecursively();
}

QStringList FakeSysfs::eventNodes(const QString& path) const
{
    // An unknown path gives an empty list.
    return devices.value(path).eventNodes;
}

QString FakeSysfs::pairedPath(const QString& receiverPath, int index) const
{
    // An unknown receiver or an index out of range gives an empty string.
    return devices.value(receiverPath).paired.value(index);
}
