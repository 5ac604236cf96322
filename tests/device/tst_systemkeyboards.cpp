/*
 * Checks the keyboards SystemKeyboards reports on Linux against fake sysfs trees that RealDevices
 * builds and FakeSysfs plugs, and checks the HidKeyboardRules functions behind the Windows listing
 * against literal device paths and ancestor chains. init gives each test function a fresh tree and
 * points the library at it through LUMORA_SYSFS_ROOT, and cleanup undoes both. The Linux tests
 * read results in plug order, because the listing follows the order in which the kernel registered
 * the devices. SysfsInputDevice::bitmapHas, the parser of the kernel's capability bitmaps, is
 * tested on its own with both generated and constant text.
 */
#include "support/fakesysfs.h"
#include "support/hidkeymap.h"
#include "support/realdevices.h"

#include "platform/hidkeyboardrules.h"
#include "platform/systemkeyboards.h"
#ifdef Q_OS_LINUX
#include "platform/linux/sysfsinputdevice.h"
#endif

#include <QtTest>

using Keyboard = SystemKeyboards::Keyboard;
using Range = HidKeyboardRules::ButtonRange;
using Bus = SystemKeyboards::Bus;
using Identity = SystemKeyboards::Identity;

// Declaring the element type lets QVector<Range> serve as a data column in hidAiKey_data and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(HidKeyboardRules::ButtonRange)

namespace {

// The Bluetooth keyboards give these lowercase, colon-separated addresses as their serials, so the
// expected rows below build their strings from these constants.
const QString MagicAddress = QStringLiteral("a4:83:e7:1c:22:0f");
const QString MxKeysAddress = QStringLiteral("d3:41:7a:90:5b:e2");
const QString OrvikAddress = QStringLiteral("c0:ff:ee:00:19:01");

// One line per keyboard, for readable comparisons: name, bus, connection, identity kind and
// text, and what else it is.
QString describe(const Keyboard& keyboard)
{
    // Flags are added in a fixed order (pointer, receiver, F20), so expected text such as
    // "pointer,F20" depends on that order. With no flags the join is empty, which leaves a
    // trailing "|", as in the built-in keyboard's row.
    QStringList flags;
    if (keyboard.pointer)
        flags << QStringLiteral("pointer");
    if (keyboard.receiver)
        flags << QStringLiteral("receiver");
    if (keyboard.declaresAiKey)
        flags << QStringLiteral("F20");
    // section() keeps only the text before the first space of the identity name, so the rows
    // compare kinds such as "model" or "Bluetooth" and not the full name.
    return QStringLiteral("%1|%2|%3|%4|%5:%6|%7|%8")
        .arg(keyboard.name, SystemKeyboards::busName(keyboard.bus), keyboard.connectType,
             SystemKeyboards::identityName(keyboard.identity).section(QLatin1Char(' '), 0, 0),
             keyboard.vid, keyboard.pid, keyboard.serial, flags.join(QLatin1Char(',')));
}

} // namespace

// The keyboards the system lists, from sysfs trees laid out as real kernels lay them out (on
// Linux), and the rules of the Windows listing, which run anywhere.
class TestSystemKeyboards : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function listed below, including the hid ones.
    void init();
    void cleanup();

    void aRealDesk();
    void eachNodeLeadsToItsKeyboard();
    void twoOfOneModel();
    void gone();
    void registrationOrder();
    // Each *_data slot fills the rows that its matching test runs once per row.
    void declaredKeys_data();
    void declaredKeys();
    void bitmaps_data();
    void bitmaps();

    void hidAiKey_data();
    void hidAiKey();
    void hidConnection_data();
    void hidConnection();
    void hidInstanceOfAnInterface();
    void hidCollectionsOfOneDevice_data();
    void hidCollectionsOfOneDevice();
    void hidIdentity_data();
    void hidIdentity();

private:
    // The fake tree of the current test function. It is made in init and dropped in cleanup, so no
    // plugged device carries over to the next test.
    std::unique_ptr<FakeSysfs> sysfs;
};

void TestSystemKeyboards::init()
{
#ifndef Q_OS_LINUX
    // QSKIP ends init here, so off Linux no tree is made and the current test function is skipped.
    QSKIP("sysfs is read on Linux only");
#endif
    sysfs = std::make_unique<FakeSysfs>();
    // The variable is set only after the tree is known to be valid, so the library never reads a
    // root that failed to be created.
    QVERIFY(sysfs->isValid());
    qputenv("LUMORA_SYSFS_ROOT", sysfs->root().toUtf8());
}

void TestSystemKeyboards::cleanup()
{
    // The variable is removed before the tree is destroyed, so nothing that reads the root later
    // finds a path that no longer exists.
    qunsetenv("LUMORA_SYSFS_ROOT");
    sysfs.reset();
}

// Everything a desk has, once each: plain keyboards (which declare F20 like most), a gaming
// mouse's keyboard interface, a receiver with a paired keyboard and mouse, Bluetooth keyboards
// below the computer's one adapter, the laptop's own keyboard and the maker's keyboard.
void TestSystemKeyboards::aRealDesk()
{
    // Plug order is listing order here. Nine plugs give ten rows: the receiver is listed itself,
    // flagged pointer and receiver, and its paired keyboard follows as a row of its own.
    sysfs->plug(RealDevices::laptopKeyboard());
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::appleKeyboard());
    sysfs->plug(RealDevices::dellKb216());
    sysfs->plug(RealDevices::gamingMouse());
    sysfs->plug(RealDevices::unifyingReceiver());
    sysfs->plug(RealDevices::magicKeyboard(MagicAddress));
    sysfs->plug(RealDevices::mxKeysLowEnergy(MxKeysAddress));
    // plug returns the device's path, which find and eventNodes take.
    const QString orvik = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));

    QStringList listed;
    for (const Keyboard& keyboard : SystemKeyboards::list())
        listed << describe(keyboard);
    // Devices without a serial get a model identity of the form "vid:pid@usb-port", with the port
    // taken from where they were plugged (1-1, 1-2, 1-3). The built-in keyboard has no identity
    // and an empty serial.
    const QStringList expected {
        "AT Translated Set 2 keyboard|built-in|wired|none|0x0001:0x0001||",
        "Logitech USB Keyboard|USB|wired|model|0x046d:0xc31c|046d:c31c@usb-1-1|F20",
        "Apple Inc. Apple Keyboard|USB|wired|model|0x05ac:0x024f|05ac:024f@usb-1-2|F20",
        "Dell KB216 Wired Keyboard|USB|wired|model|0x413c:0x2113|413c:2113@usb-1-3|",
        "Logitech G502 HERO Gaming Mouse Keyboard|USB|wired|serial|0x046d:0xc08b|0E6D395D3333|"
        "pointer,F20",
        "Logitech USB Receiver|USB|wireless|model|0x046d:0xc52b|046d:c52b@usb-1-5|"
        "pointer,receiver",
        "Logitech K270 Keyboard|USB|wireless|serial|0x046d:0x4023|4d2f017b|F20",
        "Magic Keyboard|Bluetooth|ble|Bluetooth|0x004c:0x0267|" + MagicAddress + "|F20",
        "MX Keys Keyboard|Bluetooth|ble|Bluetooth|0x046d:0xb35b|" + MxKeysAddress + "|F20",
        "Orvik Z19 AI|USB|wired|serial|0x3a91:0x0019|OZ19A0001|F20",
    };
    QCOMPARE(listed, expected);

    const std::optional<Keyboard> found = SystemKeyboards::find(orvik);
    QVERIFY(found);
    QCOMPARE(found->path, orvik);
    // A found keyboard reports key events from the device's first event node.
    QCOMPARE(found->reportPath, sysfs->eventNodes(orvik).first());
}

// A key event names the device node it came from: any node of a keyboard leads to that
// keyboard, a paired keyboard's to itself (not its receiver), a Bluetooth keyboard's to
// itself (not the adapter every Bluetooth device shares).
void TestSystemKeyboards::eachNodeLeadsToItsKeyboard()
{
    const QString orvik = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));
    const QString receiver = sysfs->plug(RealDevices::unifyingReceiver());
    const QString magic = sysfs->plug(RealDevices::magicKeyboard(MagicAddress));
    const QString orvikBluetooth = sysfs->plug(RealDevices::orvikZ19Bluetooth(OrvikAddress));
    // The true argument gives the laptop keyboard that maps its mic-mute key to F20, which is
    // checked after the loop.
    const QString laptop = sysfs->plug(RealDevices::laptopKeyboard(true));

    // Each pair holds a device path and the serial its nodes must yield. The paired keyboard's
    // path comes from the receiver's slot 0, and the laptop's serial is empty.
    const QList<QPair<QString, QString>> devices {
        {orvik, QStringLiteral("OZ19A0001")},
        {sysfs->pairedPath(receiver, 0), QStringLiteral("4d2f017b")},
        {magic, MagicAddress},
        {orvikBluetooth, OrvikAddress},
        {laptop, QString()},
    };
    for (const auto& device : devices) {
        // This guard stops a device with no nodes from passing the inner loop without checking
        // anything.
        QVERIFY(!sysfs->eventNodes(device.first).isEmpty());
        for (const QString& node : sysfs->eventNodes(device.first)) {
            const std::optional<Keyboard> keyboard = SystemKeyboards::fromSource(node);
            QVERIFY2(keyboard, qPrintable(node));
            QCOMPARE(keyboard->path, device.first);
            QCOMPARE(keyboard->serial, device.second);
        }
    }
    const std::optional<Keyboard> laptopKeys =
        SystemKeyboards::fromSource(sysfs->eventNodes(laptop).first());
    QCOMPARE(laptopKeys->bus, Bus::BuiltIn);
    QVERIFY(laptopKeys->declaresAiKey); // the mic-mute key, mapped to F20

    // An unknown node number, an empty path, a path using .. with a non-numeric suffix, and a file
    // outside /dev/input each yield no keyboard.
    QVERIFY(!SystemKeyboards::fromSource(QStringLiteral("/dev/input/event999")));
    QVERIFY(!SystemKeyboards::fromSource(QString()));
    QVERIFY(!SystemKeyboards::fromSource(QStringLiteral("/dev/input/../input/event3x")));
    QVERIFY(!SystemKeyboards::fromSource(QStringLiteral("/etc/passwd")));
}

// Two keyboards of one model are two keyboards, with serials or without.
void TestSystemKeyboards::twoOfOneModel()
{
    // The two keyboards of one model differ only by serial. The two serial-less ones are told
    // apart by port: they land on usb-1-3 and usb-1-4, because the first two plugs took 1-1 and
    // 1-2.
    const QString first = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));
    const QString second = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0002")));
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::magicKeyboard(MagicAddress));
    sysfs->plug(RealDevices::magicKeyboard(QStringLiteral("a4:83:e7:1c:22:10")));
    QStringList serials;
    for (const Keyboard& keyboard : SystemKeyboards::list())
        serials << keyboard.serial;
    QCOMPARE(serials,
             QStringList({"OZ19A0001", "OZ19A0002", "046d:c31c@usb-1-3", "046d:c31c@usb-1-4",
                          MagicAddress, "a4:83:e7:1c:22:10"}));
    // The last node of each is looked up, and the second keyboard first, so a lookup that stopped
    // at the first keyboard of the model would fail.
    QCOMPARE(SystemKeyboards::fromSource(sysfs->eventNodes(second).last())->serial,
             QStringLiteral("OZ19A0002"));
    QCOMPARE(SystemKeyboards::fromSource(sysfs->eventNodes(first).last())->serial,
             QStringLiteral("OZ19A0001"));
}

void TestSystemKeyboards::gone()
{
    // The node list is saved before unplugging, so the stale nodes can still be tried afterwards.
    const QString orvik = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("GONE")));
    const QString receiver = sysfs->plug(RealDevices::unifyingReceiver());
    const QStringList nodes = sysfs->eventNodes(orvik);
    QVERIFY(SystemKeyboards::find(orvik));
    // Appending a character must not match, so find compares whole paths.
    QVERIFY(!SystemKeyboards::find(orvik + QStringLiteral("x")));
    sysfs->unplug(orvik);
    QVERIFY(!SystemKeyboards::find(orvik));
    QVERIFY(!SystemKeyboards::fromSource(nodes.first()));
    sysfs->unplug(receiver);
    // Unplugging the receiver also removes its paired keyboard, which leaves nothing listed.
    QVERIFY(SystemKeyboards::list().isEmpty());
}

// input10 came after input9: the kernel's numbers, not the names' order.
void TestSystemKeyboards::registrationOrder()
{
    // Serials S0 to S8 record plug order, and the listing must return them in exactly that order.
    QStringList serials;
    for (int i = 0; i < 9; ++i) {
        serials << QStringLiteral("S%1").arg(i);
        sysfs->plug(RealDevices::orvikZ19(serials.last()));
    }
    QStringList listed;
    for (const Keyboard& keyboard : SystemKeyboards::list())
        listed << keyboard.serial;
    QCOMPARE(listed, serials);
}

void TestSystemKeyboards::declaredKeys_data()
{
    QTest::addColumn<QByteArray>("bitmap");
    QTest::addColumn<bool>("f20");
    // The kernel's key map over a descriptor's range gives what real keyboards print.
    QTest::newRow("usages 0x00-0xff")
        << FakeSysfs::bitmap(HidKeyMap::keyboardPage(0x00, 0xff)) << true;
    QTest::newRow("a boot keyboard's 0x00-0x65")
        << FakeSysfs::bitmap(HidKeyMap::keyboardPage(0x00, 0x65)) << false;
}

void TestSystemKeyboards::declaredKeys()
{
#ifdef Q_OS_LINUX
    QFETCH(QByteArray, bitmap);
    QFETCH(bool, f20);
    // The 64 is the width of the words in which the bitmap text is written. KeyA is declared by
    // both rows.
    QCOMPARE(SysfsInputDevice::bitmapHas(bitmap, SysfsInputDevice::KeyF20, 64), f20);
    QVERIFY(SysfsInputDevice::bitmapHas(bitmap, SysfsInputDevice::KeyA, 64));
    // The generated full-range bitmap must equal the constant text, so the generator and the "real
    // kernel" row further down rest on the same data.
    QCOMPARE(FakeSysfs::bitmap(HidKeyMap::keyboardPage(0x00, 0xff)),
             QByteArray(HidKeyMap::FullRangeKeyboardBitmap));
#endif
}

void TestSystemKeyboards::bitmaps_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("wordBits");
    QTest::addColumn<bool>("set");
    // Bits 1, 30 and 190 are set. With 64-bit words, bit 190 is bit 62 of word 2 (190 = 2 × 64 +
    // 62), and bit 30 lies in word 0.
    const QByteArray f20 = FakeSysfs::bitmap({1, 30, 190});
    QTest::newRow("F20, 64-bit words") << f20 << 190 << 64 << true;
    QTest::newRow("first word") << f20 << 30 << 64 << true;
    QTest::newRow("unset bit") << f20 << 189 << 64 << false;
    QTest::newRow("beyond the words") << f20 << 400 << 64 << false;
    // With 32-bit words, bit 190 is bit 30 of word 5. The next row reads that same kind of text as
    // 64-bit words, which puts bit 190 somewhere else, so it reads as unset.
    QTest::newRow("F20, 32-bit words") << FakeSysfs::bitmap({1, 190}, 32) << 190 << 32 << true;
    QTest::newRow("32-bit text read as 64-bit")
        << FakeSysfs::bitmap({190}, 32) << 190 << 64 << false;
    QTest::newRow("a keyboard of a real kernel")
        << QByteArray(HidKeyMap::FullRangeKeyboardBitmap) << 190 << 64 << true;
    // Empty text, a lone zero, text that isn't hex, and a negative bit number all give false.
    QTest::newRow("empty") << QByteArray() << 0 << 64 << false;
    QTest::newRow("zero") << QByteArray("0\n") << 0 << 64 << false;
    QTest::newRow("not hex") << QByteArray("zz 1") << 64 << 64 << false;
    QTest::newRow("negative bit") << QByteArray("1") << -1 << 64 << false;
}

void TestSystemKeyboards::bitmaps()
{
#ifdef Q_OS_LINUX
    QFETCH(QByteArray, text);
    QFETCH(int, bit);
    QFETCH(int, wordBits);
    QFETCH(bool, set);
    QCOMPARE(SysfsInputDevice::bitmapHas(text, bit, wordBits), set);
#endif
}

void TestSystemKeyboards::hidAiKey_data()
{
    QTest::addColumn<QVector<Range>>("buttons");
    QTest::addColumn<bool>("aiKey");
    QTest::newRow("none") << QVector<Range> {} << false;
    // Each range is a usage page, a first usage and a last usage. Only page 0x07 counts toward the
    // AI key.
    QTest::newRow("keyboard page 0-0xff") << QVector<Range> {{0x07, 0x00, 0xff}} << true;
    QTest::newRow("boot keyboard 0-0x65") << QVector<Range> {{0x07, 0x00, 0x65}} << false;
    QTest::newRow("modifiers and F20 alone")
        << QVector<Range> {{0x07, 0xe0, 0xe7}, {0x07, 0x6f, 0x6f}} << true;
    // The same numbers on page 0x0c do not count, even though they span 0x6f.
    QTest::newRow("F20's number on the consumer page")
        << QVector<Range> {{0x0c, 0x00, 0xff}} << false;
    // The last usage is inclusive: a range of 0x68 to 0x6f holds F20, and 0x70 to 0x73 starts just
    // past it.
    QTest::newRow("range ends at F20") << QVector<Range> {{0x07, 0x68, 0x6f}} << true;
    QTest::newRow("range starts after F20") << QVector<Range> {{0x07, 0x70, 0x73}} << false;
}

void TestSystemKeyboards::hidAiKey()
{
    QFETCH(QVector<Range>, buttons);
    QFETCH(bool, aiKey);
    const std::vector<Range> ranges(buttons.begin(), buttons.end());
    QCOMPARE(HidKeyboardRules::hasAiKey(ranges), aiKey);
    // Collections are classed by usage page and usage: 0x01 with 0x06 is a keyboard, and 0x01 with
    // 0x02 is a pointer.
    QVERIFY(HidKeyboardRules::isKeyboardCollection(0x01, 0x06));
    QVERIFY(!HidKeyboardRules::isKeyboardCollection(0x01, 0x02)); // a mouse
    QVERIFY(!HidKeyboardRules::isKeyboardCollection(0x0c, 0x01)); // consumer control
    QVERIFY(HidKeyboardRules::isPointerCollection(0x01, 0x02));
    QVERIFY(!HidKeyboardRules::isPointerCollection(0x01, 0x06));
}

void TestSystemKeyboards::hidConnection_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("connectType");
    // A plain USB interface path counts as wired. Both paths with a braced Bluetooth prefix count
    // as "ble", classic as well as low energy, and an empty path falls back to wired.
    QTest::newRow("usb") << QStringLiteral(
        R"(\\?\hid#vid_3a91&pid_0019&mi_00#7&2a1b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})")
                         << "wired";
    QTest::newRow("bluetooth classic") << QStringLiteral(
        R"(\\?\HID#{00001124-0000-1000-8000-00805F9B34FB}_VID&00023A91_PID&0019&Col01#8&1&0#{4d1e55b2-f16f-11cf-88cb-001111000030})")
                                       << "ble";
    QTest::newRow("bluetooth low energy") << QStringLiteral(
        R"(\\?\hid#{00001812-0000-1000-8000-00805f9b34fb}_dev_vid&023a91_pid&0019_rev&0001#9&1&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})")
                                          << "ble";
    QTest::newRow("empty") << QString() << "wired";
}

void TestSystemKeyboards::hidConnection()
{
    QFETCH(QString, path);
    QFETCH(QString, connectType);
    QCOMPARE(QString::fromStdString(HidKeyboardRules::connectType(path.toStdWString())),
             connectType);
    // The two receiver names pass and a keyboard's product name does not.
    QVERIFY(HidKeyboardRules::isReceiverName(L"Orvik 2.4G Receiver"));
    QVERIFY(HidKeyboardRules::isReceiverName(L"USB Receiver"));
    QVERIFY(!HidKeyboardRules::isReceiverName(L"Orvik Z19 AI"));
}

// The raw-input name of a key's device and the HID path of its collection differ in the
// interface's class; both stand for one device instance.
void TestSystemKeyboards::hidInstanceOfAnInterface()
{
    const std::wstring rawInput =
        LR"(\\?\HID#VID_3A91&PID_0019&MI_00#7&2a1b3c4d&0&0000#{884b96c3-56ef-11d1-bc8c-00a0c91e6bf6})";
    const std::wstring hid =
        LR"(\\?\hid#vid_3a91&pid_0019&mi_00#7&2a1b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    // This path differs in one digit of the instance (…3c4e), so its id must differ too.
    const std::wstring other =
        LR"(\\?\hid#vid_3a91&pid_0019&mi_00#7&2a1b3c4e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    QCOMPARE(QString::fromStdWString(HidKeyboardRules::instanceIdOfInterface(rawInput)),
             QStringLiteral(R"(HID\VID_3A91&PID_0019&MI_00\7&2A1B3C4D&0&0000)"));
    QVERIFY(HidKeyboardRules::instanceIdOfInterface(rawInput)
            == HidKeyboardRules::instanceIdOfInterface(hid));
    QVERIFY(HidKeyboardRules::instanceIdOfInterface(rawInput)
            != HidKeyboardRules::instanceIdOfInterface(other));
    QVERIFY(HidKeyboardRules::instanceIdOfInterface(L"").empty());
}

using Chain = QStringList;

void TestSystemKeyboards::hidCollectionsOfOneDevice_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<Chain>("firstAncestors");
    QTest::addColumn<QString>("second");
    QTest::addColumn<Chain>("secondAncestors");
    QTest::addColumn<bool>("same");
    // Chains run from the nearest ancestor up. Collections group together when their chains reach
    // the same USB device, and serial-less devices group by that device's instance.
    const QString usbWithSerial = QStringLiteral(R"(USB\VID_3A91&PID_0019\OZ19A0001)");
    const QString usbWithoutSerial = QStringLiteral(R"(USB\VID_046D&PID_C31C\5&1A2B3C4D&0&2)");
    QTest::newRow("two interfaces of one keyboard")
        << R"(HID\VID_3A91&PID_0019&MI_00\7&1&0&0000)"
        << Chain {R"(USB\VID_3A91&PID_0019&MI_00\6&1&0&0000)", usbWithSerial}
        << R"(HID\VID_3A91&PID_0019&MI_01&COL01\7&2&0&0000)"
        << Chain {R"(USB\VID_3A91&PID_0019&MI_01\6&1&0&0001)", usbWithSerial} << true;
    QTest::newRow("collections of a keyboard without a serial")
        << R"(HID\VID_046D&PID_C31C&MI_00\7&3&0&0000)"
        << Chain {R"(USB\VID_046D&PID_C31C&MI_00\6&2&0&0000)", usbWithoutSerial}
        << R"(HID\VID_046D&PID_C31C&MI_01&COL02\7&4&0&0001)"
        << Chain {R"(USB\VID_046D&PID_C31C&MI_01\6&2&0&0001)", usbWithoutSerial} << true;
    // Two keyboards of one model have different USB devices (serials OZ19A0001 and OZ19A0002), so
    // they stay apart.
    QTest::newRow("two keyboards of one model")
        << R"(HID\VID_3A91&PID_0019&MI_00\7&1&0&0000)" << Chain {usbWithSerial}
        << R"(HID\VID_3A91&PID_0019&MI_00\7&5&0&0000)"
        << Chain {QStringLiteral(R"(USB\VID_3A91&PID_0019\OZ19A0002)")} << false;
    // Both below the computer's one Bluetooth adapter: the address tells them apart.
    const QString adapter = QStringLiteral(R"(USB\VID_8087&PID_0026\5&9&0&14)");
    // These two chains share their last two nodes and differ only in the address inside the
    // BTHENUM instance.
    QTest::newRow("two Bluetooth keyboards")
        << R"(HID\{00001124-0000-1000-8000-00805F9B34FB}_VID&0002004C_PID&0267\8&1&0&0000)"
        << Chain {R"(BTHENUM\{00001124-0000-1000-8000-00805F9B34FB}_VID&0002004C_PID&0267\7&1&0&A483E71C220F_C00000000)",
                  R"(BTH\MS_BTHBRB\6&1&0&1)", adapter}
        << R"(HID\{00001124-0000-1000-8000-00805F9B34FB}_VID&0002004C_PID&0267\8&2&0&0000)"
        << Chain {R"(BTHENUM\{00001124-0000-1000-8000-00805F9B34FB}_VID&0002004C_PID&0267\7&1&0&A483E71C2210_C00000000)",
                  R"(BTH\MS_BTHBRB\6&1&0&1)", adapter}
        << false;
}

void TestSystemKeyboards::hidCollectionsOfOneDevice()
{
    QFETCH(QString, first);
    QFETCH(Chain, firstAncestors);
    QFETCH(QString, second);
    QFETCH(Chain, secondAncestors);
    QFETCH(bool, same);
    // physicalKey takes the chain as wide strings, in the same order as the list.
    const auto chain = [](const QStringList& list) {
        std::vector<std::wstring> result;
        for (const QString& item : list)
            result.push_back(item.toStdWString());
        return result;
    };
    const std::wstring a =
        HidKeyboardRules::physicalKey(first.toStdWString(), chain(firstAncestors));
    const std::wstring b =
        HidKeyboardRules::physicalKey(second.toStdWString(), chain(secondAncestors));
    // Only equality of the two keys is checked, not their form.
    QCOMPARE(a == b, same);
}

void TestSystemKeyboards::hidIdentity_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<Chain>("ancestors");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    using Kind = HidKeyboardRules::IdentityKind;
    // A serial the collection reports is used as given. Otherwise the serial comes from the USB
    // device's instance segment.
    QTest::newRow("the collection's own serial")
        << "OZ19A0001" << Chain {R"(USB\VID_3A91&PID_0019\OZ19A0001)"} << int(Kind::Serial)
        << "OZ19A0001";
    QTest::newRow("the USB device's serial")
        << QString()
        << Chain {R"(USB\VID_3A91&PID_0019&MI_00\6&1&0&0000)", R"(USB\VID_3A91&PID_0019\OZ19A0002)"}
        << int(Kind::Serial) << "OZ19A0002";
    // That instance holds & and so is not a serial. The kind becomes Port, with text built from
    // the vid and pid arguments, not the chain's 046D:C31C: "3a91:0019@usb-" plus the lower-cased
    // instance.
    QTest::newRow("no serial: model and port")
        << QString()
        << Chain {R"(USB\VID_046D&PID_C31C&MI_00\6&1&0&0000)",
                  R"(USB\VID_046D&PID_C31C\5&1A2B3C4D&0&2)"}
        << int(Kind::Port) << "3a91:0019@usb-5&1a2b3c4d&0&2";
    // The address comes from the BTHENUM instance before "_C…": A483E71C220F becomes
    // a4:83:e7:1c:22:0f.
    QTest::newRow("classic Bluetooth")
        << QString()
        << Chain {R"(BTHENUM\{00001124-0000-1000-8000-00805F9B34FB}_VID&0002004C_PID&0267\7&1&0&A483E71C220F_C00000000)",
                  R"(USB\VID_8087&PID_0026\5&9&0&14)"}
        << int(Kind::Address) << "a4:83:e7:1c:22:0f";
    // Here the address is the twelve hex digits at the end of the device segment: D3417A905BE2
    // becomes d3:41:7a:90:5b:e2.
    QTest::newRow("Bluetooth low energy")
        << QString()
        << Chain {R"(BTHLEDEVICE\{00001812-0000-1000-8000-00805F9B34FB}_DEV_VID&02046D_PID&B35B_REV&0001_D3417A905BE2\8&1&0&0001)"}
        << int(Kind::Address) << "d3:41:7a:90:5b:e2";
    // A chain with no USB or Bluetooth node gives kind None and empty text.
    QTest::newRow("nothing") << QString() << Chain {R"(ROOT\SYSTEM\0001)"} << int(Kind::None)
                             << QString();
}

void TestSystemKeyboards::hidIdentity()
{
    QFETCH(QString, reported);
    QFETCH(Chain, ancestors);
    QFETCH(int, kind);
    QFETCH(QString, text);
    std::vector<std::wstring> chain;
    for (const QString& item : ancestors)
        chain.push_back(item.toStdWString());
    const HidKeyboardRules::Identity identity =
        HidKeyboardRules::identity(reported.toStdWString(), 0x3a91, 0x0019, chain);
    QCOMPARE(int(identity.kind), kind);
    QCOMPARE(QString::fromStdWString(identity.text), text);
    // A collection with an ACPI ancestor counts as built in, and so does an ACPI device with an
    // empty chain. The third case shows that a USB node ahead of an ACPI node does not count.
    QVERIFY(
        HidKeyboardRules::isBuiltIn(L"HID\\VID_06CB&PID_CE26&COL01\\5&1&0&0000",
                                    {L"ACPI\\SYNA7DB5\\1", L"PCI\\VEN_8086&DEV_A0E8\\3&1&0&A8"}));
    QVERIFY(HidKeyboardRules::isBuiltIn(L"ACPI\\PNP0303\\4&1&0", {}));
    QVERIFY(!HidKeyboardRules::isBuiltIn(
        L"HID\\VID_3A91&PID_0019&MI_00\\7&1&0&0000",
        {L"USB\\VID_3A91&PID_0019&MI_00\\6&1&0&0000", L"ACPI\\PNP0A08\\0"}));
}

// The GUI-less main runs the tests under a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSystemKeyboards)
#include "tst_systemkeyboards.moc"
