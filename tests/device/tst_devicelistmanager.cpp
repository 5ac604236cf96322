/*
 * Drives DeviceListManager through the simulated keyboard library. Each test plugs, unplugs or
 * presses keyboards, or changes their battery, through DeviceSimulator. It then waits with QTRY_
 * macros for the manager's model rows, signals and chosen AI device to follow, because the manager
 * picks changes up asynchronously. Every test gets a fresh TestEnvironment, a manager built with
 * null arguments and a QAbstractItemModelTester on the manager's model. The shared simulator is
 * reset before and after each test, so keyboards never carry over between tests. Rows are found by
 * device path, which for a simulated keyboard starts with "sim:" and its serial.
 */
#include "simulatedkeyboards.h"
#include "support/testenvironment.h"

#include "device/devicehandler.h"
#include "device/deviceinfo.h"
#include "device/devicelistmanager.h"
#include "device/devicemodel.h"
#include "device/vendor/basedevice.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using Open = SimulatedKeyboard::OpenMode;
using SimulatedKeyboards::keyboard;

namespace {

// Reads the serial a device reports in its AI key data, under "DataMap" and then "sn". A null
// device yields an empty string, so a test expecting a serial fails by comparison instead of
// dereferencing null.
QString serialOf(BaseDevice* device)
{
    return device ? device->getAiKeyData()
                        .value(QStringLiteral("DataMap"))
                        .toMap()
                        .value(QStringLiteral("sn"))
                        .toString()
                  : QString();
}

} // namespace

class TestDeviceListManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noDevicesAtAll();
    void rowFollowsTheKeyboard();
    void typeTwoImageOnlyFromARecordChange();
    void wirelessKeyboardImages();
    void disconnectionOfTheCurrentDevice();
    void pressBecomesAiDeviceData();
    void aiDeviceAmongSeveral();
    void desktopPressWithTheSimulator();
    void aiDeviceForgottenWithItsKeyboard();
    void nullDeviceRowStaysUnopened();
    void destroyedWhilePolling();

private:
    // Returns the first row whose path begins with "sim:<sn>/", or -1 when no row does.
    int rowOf(const QString& sn) const;

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<DeviceListManager> manager;
    // Checks the model's consistency on each change it signals and reports breaks as QtTest
    // failures. It must be destroyed before the manager whose model it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void TestDeviceListManager::init()
{
    // Cleared first so that keyboards left from anything before the first test are not discovered
    // by the new manager.
    SimulatedKeyboards::reset();
    env = std::make_unique<TestEnvironment>();
    manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    tester = std::make_unique<QAbstractItemModelTester>(
        manager->deviceModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestDeviceListManager::cleanup()
{
    // Teardown runs in reverse order of creation: the tester goes before the manager whose model
    // it observes, and the environment outlives the manager.
    tester.reset();
    manager.reset();
    env.reset();
    SimulatedKeyboards::reset();
}

int TestDeviceListManager::rowOf(const QString& sn) const
{
    DeviceModel* model = manager->deviceModel();
    for (int i = 0; i < model->rowCount(); ++i) {
        // The trailing slash keeps one serial from matching a longer one: "A" matches "sim:A/..."
        // but not "sim:AB/...".
        if (model->get(i)
                .value(QStringLiteral("devicePath"))
                .toString()
                .startsWith(QStringLiteral("sim:") + sn + QLatin1Char('/')))
            return i;
    }
    return -1;
}

void TestDeviceListManager::noDevicesAtAll()
{
    // Records the order of emissions. It must be the disconnection first and then the list change,
    // even though no keyboard was ever plugged.
    QStringList order;
    connect(manager.get(), &DeviceListManager::deviceDisconnection, this,
            [&order] { order << QStringLiteral("disconnection"); });
    connect(manager.get(), &DeviceListManager::deviceListChanged, this,
            [&order] { order << QStringLiteral("list"); });
    manager->slotDeviceListChanged();
    QCOMPARE(order, (QStringList {QStringLiteral("disconnection"), QStringLiteral("list")}));
    QCOMPARE(manager->deviceModel()->rowCount(), 0);
}

void TestDeviceListManager::rowFollowsTheKeyboard()
{
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    QTRY_COMPARE(rowOf(QStringLiteral("A")), 0);
    // The row can exist before its device is open, so the check is retried rather than made once.
    QTRY_VERIFY(manager->deviceModel()->get(0).value(QStringLiteral("isOpen")).toBool());
    // Sets battery level 42 and status 1 on keyboard A. The row shows the level as the text "42"
    // and the status as an int.
    DeviceSimulator::instance().setBattery(QStringLiteral("A"), 42, 1);
    QTRY_COMPARE(manager->deviceModel()->get(0).value(QStringLiteral("batteryValue")).toString(),
                 QStringLiteral("42"));
    QCOMPARE(manager->deviceModel()->get(0).value(QStringLiteral("batteryStatus")).toInt(), 1);
    // The product image path is built from the product name alone: "Z19 AI" gives
    // "qrc:/Image/Device/Z19 AI.png".
    QCOMPARE(manager->deviceModel()->get(0).value(QStringLiteral("imageSource")).toString(),
             QStringLiteral("qrc:/Image/Device/Z19 AI.png"));
    DeviceSimulator::instance().unplug(QStringLiteral("A"));
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 0);
}

void TestDeviceListManager::typeTwoImageOnlyFromARecordChange()
{
    // A type-2 keyboard that never opens. Its first row has no product image, and its type image
    // is the bare icon folder.
    SimulatedKeyboard device = keyboard(QStringLiteral("Dongle"), QStringLiteral("D"),
                                        QStringLiteral("wired"), Open::Never);
    device.type = 2;
    DeviceSimulator::instance().plug(device);
    QTRY_COMPARE(rowOf(QStringLiteral("D")), 0);
    DeviceModel* model = manager->deviceModel();
    QVERIFY(model->get(0).value(QStringLiteral("imageSource")).toString().isEmpty());
    QCOMPARE(model->get(0).value(QStringLiteral("typeImageSource")).toString(),
             QStringLiteral("qrc:/Image/Icon/"));
    DeviceInfo* wrapper = manager->deviceHandler()->deviceInfos().first();
    // Emits the device's own change signal, as the library would. Only this record change fills in
    // the product image.
    emit wrapper->device()->emitCustomChange(
        {{QStringLiteral("Electricity"), QStringLiteral("7")}});
    QTRY_COMPARE(model->get(0).value(QStringLiteral("imageSource")).toString(),
                 QStringLiteral("qrc:/Image/Device/Dongle.png"));
}

void TestDeviceListManager::wirelessKeyboardImages()
{
    DeviceSimulator::instance().plug(
        keyboard(QStringLiteral("Z19 AI"), QStringLiteral("W"), QStringLiteral("wireless")));
    QTRY_COMPARE(rowOf(QStringLiteral("W")), 0);
    const QVariantMap row = manager->deviceModel()->get(0);
    // For a wireless keyboard of type 0, the type image is the icon folder plus "kb_wireless_".
    QCOMPARE(row.value(QStringLiteral("typeImageSource")).toString(),
             QStringLiteral("qrc:/Image/Icon/kb_wireless_"));
    QCOMPARE(row.value(QStringLiteral("imageSource")).toString(),
             QStringLiteral("qrc:/Image/Device/Z19 AI.png"));
    // The wrapper keeps the paths, so its later updates carry them.
    DeviceInfo* wrapper = manager->deviceHandler()->deviceInfos().first();
    QCOMPARE(wrapper->deviceDataInfo().typeImageSource,
             QStringLiteral("qrc:/Image/Icon/kb_wireless_"));
}

void TestDeviceListManager::disconnectionOfTheCurrentDevice()
{
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    QTRY_COMPARE(rowOf(QStringLiteral("A")), 0);
    // Makes keyboard A the current device. Only losing that device counts as a disconnection.
    manager->setCurrentPath(
        manager->deviceModel()->get(0).value(QStringLiteral("devicePath")).toString());
    QSignalSpy gone(manager.get(), &DeviceListManager::deviceDisconnection);
    QSignalSpy listed(manager.get(), &DeviceListManager::deviceListChanged);
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z46 AI"), QStringLiteral("B")));
    // Plugging a second keyboard changes the list once but disconnects nothing.
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(gone.count(), 0);
    DeviceSimulator::instance().unplug(QStringLiteral("A"));
    QTRY_COMPARE(listed.count(), 2);
    // Unplugging the current keyboard emits each signal once more.
    QCOMPARE(gone.count(), 1);
}

void TestDeviceListManager::pressBecomesAiDeviceData()
{
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    // Waits until A's device has been started once, so the press reaches a started device instead
    // of being lost.
    QTRY_COMPARE(DeviceSimulator::instance().startedDevices(QStringLiteral("A")), 1);
    QSignalSpy data(manager.get(), &DeviceListManager::aiDeviceData);
    DeviceSimulator::instance().press(QStringLiteral("A"));
    QTRY_COMPARE(data.count(), 1);
    // The signal's first argument is the serial of the pressed keyboard.
    QCOMPARE(data.first().first().toString(), QStringLiteral("A"));
}

// A press that names no keyboard: the one AI keyboard there is, else the one pressed last,
// else the one that came last; a device whose name does not say AI is none.
void TestDeviceListManager::aiDeviceAmongSeveral()
{
    QVERIFY(!manager->aiDevice());
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Plain"), QStringLiteral("P")));
    QTRY_COMPARE(manager->deviceHandler()->deviceInfos().size(), 2);
    // "Plain" has no AI in its name, so A is the only AI keyboard and is chosen.
    QCOMPARE(serialOf(manager->aiDevice()), QStringLiteral("A"));
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z46 AI"), QStringLiteral("B")));
    QTRY_COMPARE(manager->deviceHandler()->deviceInfos().size(), 3);
    // With two AI keyboards and no press yet, the one plugged last, B, wins.
    QCOMPARE(serialOf(manager->aiDevice()), QStringLiteral("B"));

    QTRY_COMPARE(DeviceSimulator::instance().startedDevices(QStringLiteral("A")), 1);
    QSignalSpy data(manager.get(), &DeviceListManager::aiDeviceData);
    DeviceSimulator::instance().press(QStringLiteral("A"));
    QTRY_COMPARE(data.count(), 1);
    // A press on A makes it the last one pressed, which outranks being plugged last.
    QCOMPARE(serialOf(manager->aiDevice()), QStringLiteral("A"));

    DeviceSimulator::instance().unplug(QStringLiteral("A"));
    QTRY_COMPARE(manager->deviceHandler()->deviceInfos().size(), 2);
    // With the pressed keyboard gone, the choice falls back to B, the remaining AI keyboard.
    QCOMPARE(serialOf(manager->aiDevice()), QStringLiteral("B"));
}

// The simulated library is the whole world: a desktop press goes to its AI keyboard whatever
// device it names, and without one there is nothing to charge.
void TestDeviceListManager::desktopPressWithTheSimulator()
{
    // An empty node with nothing plugged names no keyboard.
    QCOMPARE(manager->desktopKeyPress(QString()).kind, AiKeyPress::Kind::NoKeyboard);
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    QTRY_COMPARE(manager->deviceHandler()->deviceInfos().size(), 1);
    // This node path matches nothing in the simulator, yet the press still goes to its AI
    // keyboard, A.
    const AiKeyPress press = manager->desktopKeyPress(QStringLiteral("/dev/input/event3"));
    QCOMPARE(press.kind, AiKeyPress::Kind::Keyboard);
    QCOMPARE(press.sn, QStringLiteral("A"));
}

// The remembered device belonged to a wrapper that is destroyed with its keyboard: it must
// read as none, not as a freed object.
void TestDeviceListManager::aiDeviceForgottenWithItsKeyboard()
{
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Plain"), QStringLiteral("P")));
    QTRY_COMPARE(manager->deviceHandler()->deviceInfos().size(), 2);
    // A is chosen while both keyboards are present.
    QVERIFY(manager->aiDevice());
    DeviceSimulator::instance().unplug(QStringLiteral("A"));
    QTRY_COMPARE(manager->deviceHandler()->deviceInfos().size(), 1);
    QVERIFY(!manager->aiDevice());
}

void TestDeviceListManager::nullDeviceRowStaysUnopened()
{
    // Device creation fails from now on, so the row for A exists with no device behind it.
    DeviceSimulator::instance().setFactoryFailure(true);
    DeviceSimulator::instance().plug(keyboard(QStringLiteral("Z19 AI"), QStringLiteral("A")));
    QTRY_COMPARE(rowOf(QStringLiteral("A")), 0);
    // With no device there is nothing to open and nothing to offer as the AI device.
    QVERIFY(!manager->deviceModel()->get(0).value(QStringLiteral("isOpen")).toBool());
    QVERIFY(!manager->aiDevice());
}

void TestDeviceListManager::destroyedWhilePolling()
{
    // Ten rounds plug keyboards R0 to R9 and wait 0, 5, up to 45 ms before destroying the manager,
    // so teardown lands at a different stage of discovery each time. Keyboards stay plugged across
    // rounds.
    for (int round = 0; round < 10; ++round) {
        DeviceSimulator::instance().plug(
            keyboard(QStringLiteral("K"), QStringLiteral("R%1").arg(round)));
        QTest::qWait(round * 5); // destroyed at a different point of discovery each round
        // The tester goes first because it watches the old manager's model. It is not recreated,
        // so later rounds run without it.
        tester.reset();
        manager.reset();
        manager = std::make_unique<DeviceListManager>(nullptr, nullptr);
    }
    // The surviving manager discovers all ten keyboards, which are already plugged; the check
    // retries until that discovery settles.
    QTRY_COMPARE(manager->deviceModel()->rowCount(), 1); // one product name: one entry
}

QTEST_GUILESS_MAIN(TestDeviceListManager)
#include "tst_devicelistmanager.moc"
