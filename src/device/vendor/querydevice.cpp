/*
 * Chooses once, at construction, whether the simulated library or the system's keyboards supply
 * the device list and the notices of change. In the simulator, a change listener registered under
 * this object wakes the DeviceArrivals waiter; on the system, DeviceArrivals watches arrivals
 * itself.
 */
#include "device/vendor/querydevice.h"

#include "device/vendor/devicelibrary.h"
#include "device/vendor/devicesimulator.h"
#include "device/vendor/keyboardcatalog.h"
#include "platform/devicearrivals.h"
#include "platform/systemkeyboards.h"

namespace {

// The system's AI keyboards: the maker's models and those that sent the AI key.
QVariantList systemDeviceList()
{
    const KeyboardCatalog& catalog = KeyboardCatalog::instance();
    QVariantList list;
    for (const SystemKeyboards::Keyboard& keyboard : SystemKeyboards::list()) {
        // Only keyboards the catalog judges to be AI keyboards are listed, each with type 0, a
        // keyboard.
        if (!KeyboardCatalog::isAiKeyboard(catalog.judge(keyboard)))
            continue;
        list.append(QVariantMap {
            {QStringLiteral("path"), keyboard.path},
            {QStringLiteral("path_report"), keyboard.reportPath},
            {QStringLiteral("name"), keyboard.name},
            {QStringLiteral("vid"), keyboard.vid},
            {QStringLiteral("pid"), keyboard.pid},
            {QStringLiteral("type"), 0},
            {QStringLiteral("connectType"), keyboard.connectType},
            {QStringLiteral("sn"), keyboard.serial},
        });
    }
    return list;
}

} // namespace

QueryDevice::QueryDevice()
    : simulated(DeviceLibrary::isSimulated())
{
    arrivals = std::make_unique<DeviceArrivals>(simulated ? DeviceArrivals::Source::WakeOnly
                                                          : DeviceArrivals::Source::System);
    if (simulated) {
        DeviceArrivals* watch = arrivals.get();
        // watch is a raw pointer into arrivals; the destructor removes this listener before
        // arrivals is freed, so the callback never reaches a destroyed waiter.
        DeviceSimulator::instance().addChangeListener(this, [watch] { watch->wake(); });
    }
}

QueryDevice::~QueryDevice()
{
    if (simulated)
        DeviceSimulator::instance().removeChangeListener(this);
}

QVariantList QueryDevice::getDeviceList()
{
    return simulated ? DeviceSimulator::instance().deviceList() : systemDeviceList();
}

bool QueryDevice::waitForChange(int timeoutMs)
{
    return arrivals->wait(timeoutMs);
}

void QueryDevice::wake()
{
    arrivals->wake();
}

QString QueryDevice::changeMethod() const
{
    return arrivals->method();
}
