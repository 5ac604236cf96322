#include "support/fakesysfs.h"
#include "support/realdevices.h"
#include "support/testenvironment.h"

#include "device/devicecontrolsocket.h"
#include "device/devicehandler.h"
#include "device/deviceinfo.h"
#include "device/devicelistmanager.h"
#include "device/devicemodel.h"
#include "device/vendor/basedevice.h"
#include "device/vendor/devicefactory.h"
#include "device/vendor/devicelibrary.h"
#include "device/vendor/keyboardcatalog.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QtTest>

#include <memory>

namespace {

QString serialOf(BaseDevice* device)
{
    return device ? device->getAiKeyData()
                        .value(QStringLiteral("DataMap"))
                        .toMap()
                        .value(QStringLiteral("sn"))
                        .toString()
                  : QString();
}

using Kind = AiKeyPress::Kind;

} // namespace

Q_DECLARE_METATYPE(FakeSysfs::Device)

// The device list over the system's keyboards (a fake sysfs tree here, laid out as real
// kernels lay out real devices), as on a user's machine: the simulated library is off, the
// maker's models come from the shipped keyboards.json, and the AI key pressed on the desktop
// names the device node it came from.
class TestSystemDevices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void makerKeyboardPluggedWhileRunning();
    void onlyTheMakersKeyboardsOnARealDesk();
    void eachPressChargedToItsKeyboard();
    void pressesThatNameNoKeyboard();
    void keyboardRememberedAfterItsFirstPress();
    void keysThatOnlyShareTheCode_data();
    void keysThatOnlyShareTheCode();
    void deviceOpensOnlyWhileConnected();
    void noControlSocket();

private:
    bool allOpen() const;
    QString plugDesk();

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeSysfs> sysfs;
    std::unique_ptr<DeviceListManager> manager;
};

void TestSystemDevices::init()
{
#ifndef Q_OS_LINUX
    QSKIP("sysfs is read on Linux only");
#endif
    env = std::make_unique<TestEnvironment>();
    DeviceLibrary::setSimulated(false);
    KeyboardCatalog::instance().setRemembered({});
    QVERIFY2(KeyboardCatalog::instance().load(KeyboardCatalog::shippedFile()) > 0,
             qPrintable(KeyboardCatalog::shippedFile()));
    sysfs = std::make_unique<FakeSysfs>();
    QVERIFY(sysfs->isValid());
    qputenv("LUMORA_SYSFS_ROOT", sysfs->root().toUtf8());
}

void TestSystemDevices::cleanup()
{
    manager.reset();
    sysfs.reset();
    qunsetenv("LUMORA_SYSFS_ROOT");
    KeyboardCatalog::instance().setRemembered({});
    env.reset();
}

bool TestSystemDevices::allOpen() const
{
    for (const QPointer<DeviceInfo>& wrapper : manager->deviceHandler()->deviceInfos()) {
        if (!wrapper || !wrapper->deviceDataInfo().isOpen)
            return false;
    }
    return true;
}

// Three plain keyboards (two declare F20 like most), a gaming mouse, a receiver with a
// keyboard paired, a Bluetooth keyboard, the laptop's own keyboard with its mic-mute key on F20;
// returns the maker's keyboard, plugged among them.
QString TestSystemDevices::plugDesk()
{
    sysfs->plug(RealDevices::laptopKeyboard(true));
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::appleKeyboard());
    sysfs->plug(RealDevices::dellKb216());
    sysfs->plug(RealDevices::gamingMouse());
    sysfs->plug(RealDevices::unifyingReceiver());
    sysfs->plug(RealDevices::magicKeyboard(QStringLiteral("a4:83:e7:1c:22:0f")));
    return sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));
}

void TestSystemDevices::makerKeyboardPluggedWhileRunning()
{
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    QVERIFY(!manager->aiDevice());
    const QString orvik = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("SN-SYS-1")));
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 1);
    QTRY_VERIFY(allOpen());
    const QVariantMap row = manager->deviceModel()->get(0);
    QCOMPARE(row.value(QStringLiteral("devicePath")).toString(), orvik);
    QCOMPARE(row.value(QStringLiteral("deviceName")).toString(), QStringLiteral("Orvik Z19 AI"));
    QCOMPARE(row.value(QStringLiteral("vid")).toString(), QStringLiteral("0x3a91"));
    QCOMPARE(row.value(QStringLiteral("connectType")).toString(), QStringLiteral("wired"));
    BaseDevice* device = manager->aiDevice();
    QCOMPARE(serialOf(device), QStringLiteral("SN-SYS-1"));

    sysfs->unplug(orvik);
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 0);
    QVERIFY(!manager->aiDevice());
}

// Whatever their key bitmaps say, plain keyboards, a mouse's keyboard interface and a
// receiver are not listed; the maker's keyboard is, and a press that names no device (xdotool,
// a shortcut) goes to it.
void TestSystemDevices::onlyTheMakersKeyboardsOnARealDesk()
{
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    const QString orvik = plugDesk();
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 1);
    QVERIFY(!QTest::qWaitFor([this] { return manager->deviceModel()->rowCount() > 1; }, 1000));
    QCOMPARE(manager->deviceModel()->get(0).value(QStringLiteral("devicePath")).toString(), orvik);
    QTRY_VERIFY(allOpen());
    const AiKeyPress press = manager->desktopKeyPress(QString());
    QCOMPARE(press.kind, Kind::Keyboard);
    QCOMPARE(press.sn, QStringLiteral("OZ19A0001"));
}

// Two keyboards of one model, over USB and Bluetooth: each press goes to the one it came
// from, whichever node of it; a press that names none goes to the one pressed last.
void TestSystemDevices::eachPressChargedToItsKeyboard()
{
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    const QString first = plugDesk();
    const QString second = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0002")));
    const QString bluetooth =
        sysfs->plug(RealDevices::orvikZ19Bluetooth(QStringLiteral("c0:ff:ee:00:19:01")));
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 3);
    QTRY_VERIFY(allOpen());

    const QList<QPair<QString, QString>> presses {
        {sysfs->eventNodes(second).last(), QStringLiteral("OZ19A0002")},
        {sysfs->eventNodes(first).first(), QStringLiteral("OZ19A0001")},
        {sysfs->eventNodes(bluetooth).first(), QStringLiteral("c0:ff:ee:00:19:01")},
        {QString(), QStringLiteral("c0:ff:ee:00:19:01")},
        {sysfs->eventNodes(second).first(), QStringLiteral("OZ19A0002")},
        {QString(), QStringLiteral("OZ19A0002")},
    };
    for (const auto& press : presses) {
        const AiKeyPress result = manager->desktopKeyPress(press.first);
        QCOMPARE(result.kind, Kind::Keyboard);
        QCOMPARE(result.sn, press.second);
    }
    // The library's own presses count as pressed too.
    emit manager->deviceHandler()->reviceDeviceAIKeyPresssed(QStringLiteral("OZ19A0001"));
    QCOMPARE(manager->desktopKeyPress(QString()).sn, QStringLiteral("OZ19A0001"));
    QVERIFY(KeyboardCatalog::instance().remembered().isEmpty());
}

// No AI keyboard: nothing to charge. A device node that no device has names none.
void TestSystemDevices::pressesThatNameNoKeyboard()
{
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    sysfs->plug(RealDevices::logitechK120());
    sysfs->plug(RealDevices::appleKeyboard());
    sysfs->plug(RealDevices::dellKb216());
    QVERIFY(!QTest::qWaitFor([this] { return manager->deviceModel()->rowCount() > 0; }, 1000));
    QCOMPARE(manager->desktopKeyPress(QString()).kind, Kind::NoKeyboard);
    QCOMPARE(manager->desktopKeyPress(QStringLiteral("/dev/input/event999")).kind,
             Kind::NoKeyboard);
    QVERIFY(manager->desktopKeyPress(QString()).sn.isEmpty());
}

// A keyboard that is not the maker's sends the AI key itself: an AI keyboard from then on,
// stored so that it stays one.
void TestSystemDevices::keyboardRememberedAfterItsFirstPress()
{
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    QSignalSpy remembered(manager.get(), &DeviceListManager::aiKeyboardsChanged);
    const QString k120 = sysfs->plug(RealDevices::logitechK120());
    QVERIFY(!QTest::qWaitFor([this] { return manager->deviceModel()->rowCount() > 0; }, 500));

    const AiKeyPress press = manager->desktopKeyPress(sysfs->eventNodes(k120).first());
    QCOMPARE(press.kind, Kind::Keyboard);
    QCOMPARE(press.sn, QStringLiteral("046d:c31c@usb-1-1"));
    QCOMPARE(remembered.count(), 1);
    QCOMPARE(remembered.first().first().toStringList(),
             QStringList {QStringLiteral("046d:c31c:046d:c31c@usb-1-1")});
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 1);
    QCOMPARE(manager->deviceModel()->get(0).value(QStringLiteral("devicePath")).toString(), k120);
    QCOMPARE(manager->desktopKeyPress(QString()).sn, press.sn);
    manager->desktopKeyPress(sysfs->eventNodes(k120).first());
    QCOMPARE(remembered.count(), 1); // once
}

void TestSystemDevices::keysThatOnlyShareTheCode_data()
{
    QTest::addColumn<FakeSysfs::Device>("device");
    QTest::addColumn<int>("node");
    QTest::newRow("a gaming mouse's keyboard interface") << RealDevices::gamingMouse() << 1;
    QTest::newRow("a receiver's own keyboard interface") << RealDevices::unifyingReceiver() << 0;
    QTest::newRow("a laptop's mic-mute key") << RealDevices::laptopKeyboard(true) << 0;
}

// The AI key's code from a device that is no keyboard of its own, or from the computer's own
// keys (the mic-mute key): not the AI key. Nothing is charged, nothing remembered, and with an
// AI keyboard there the press is not taken for its.
void TestSystemDevices::keysThatOnlyShareTheCode()
{
    QFETCH(FakeSysfs::Device, device);
    QFETCH(int, node);
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    QSignalSpy remembered(manager.get(), &DeviceListManager::aiKeyboardsChanged);
    const QString path = sysfs->plug(device);
    sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 1);
    const AiKeyPress press = manager->desktopKeyPress(sysfs->eventNodes(path).value(node));
    QCOMPARE(press.kind, Kind::NotTheAiKey);
    QVERIFY(press.sn.isEmpty());
    QCOMPARE(remembered.count(), 0);
    QVERIFY(KeyboardCatalog::instance().remembered().isEmpty());
}

void TestSystemDevices::deviceOpensOnlyWhileConnected()
{
    const QString orvik = sysfs->plug(RealDevices::orvikZ19(QStringLiteral("OPEN")));
    std::unique_ptr<BaseDevice> device(
        DeviceFactory::getDevice(QStringLiteral("Orvik Z19 AI"), QStringLiteral("wired")));
    QVERIFY(device);
    QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
    QVERIFY(!device->openDevice(orvik + QStringLiteral("-gone"), QString()));
    QVERIFY(device->openDevice(orvik, QString()));
    QVERIFY(opened.wait(5000));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(serialOf(device.get()), QStringLiteral("OPEN"));
}

// Nothing outside may invent a keyboard on a user's machine.
void TestSystemDevices::noControlSocket()
{
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    QVERIFY(!manager->controlServer());
    QVERIFY(!QFileInfo::exists(DeviceControlSocket::serverName()));
    QLocalSocket socket;
    socket.connectToServer(DeviceControlSocket::serverName());
    QVERIFY(!socket.waitForConnected(1000));
}

QTEST_GUILESS_MAIN(TestSystemDevices)
#include "tst_systemdevices.moc"
