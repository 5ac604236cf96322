/*
 * Connects the discovery thread's signals to a model of the connected devices and works out which
 * AI keyboard a press belongs to. DeviceHandler runs its own thread and reports list changes;
 * slotDeviceListChanged then rebuilds the model from handler->deviceInfos(), and
 * slotDeviceDataChanged updates the rows that match a path. AI-key presses, whether from the
 * device library or from the desktop through desktopKeyPress, update lastPressed, which pick uses
 * to choose among several AI keyboards. Only the simulated library adds a local control server.
 */
#include "device/devicelistmanager.h"

#include "core/logging.h"
#include "device/devicecontrolserver.h"
#include "device/devicecontrolsocket.h"
#include "device/devicehandler.h"
#include "device/deviceinfo.h"
#include "device/devicemodel.h"
#include "device/vendor/basedevice.h"
#include "device/vendor/devicelibrary.h"
#include "device/vendor/keyboardcatalog.h"
#include "platform/systemkeyboards.h"

#include <QDebug>

DeviceListManager::DeviceListManager(ViewHandler* viewHandler, LanguageManager* languageManager,
                                     QObject* parent)
    : QObject(parent)
    , viewHandler(viewHandler)
    , languageManager(languageManager)
    , model(new DeviceModel)
{
    // Created without a parent and deleted in the destructor; the connections are made before
    // start() so that no signal from the first discovery cycle goes unheard.
    handler = new DeviceHandler;
    connect(handler, &DeviceHandler::emitDeviceListChanged, this,
            &DeviceListManager::slotDeviceListChanged);
    connect(handler, &DeviceHandler::updateDeviceDataInfo, this,
            &DeviceListManager::slotDeviceDataChanged);
    // A press reported by the library goes through notePress first, so aiDevice and
    // systemAiKeyboardSerial already prefer this keyboard when receivers of aiDeviceData ask.
    connect(handler, &DeviceHandler::reviceDeviceAIKeyPresssed, this, [this](const QString& sn) {
        notePress(sn);
        emit aiDeviceData(sn);
    });
    handler->start(QThread::InheritPriority);
    // Plugging keyboards from outside is for the simulator only: on a user's machine no other
    // program may invent a keyboard or a serial number.
    if (!DeviceLibrary::isSimulated())
        return;
    qCInfo(lcDevice) << "Device library: the simulator";
    // control stays set even when listen fails; only a successful listen is logged.
    control = new DeviceControlServer(this);
    if (control->listen(DeviceControlSocket::serverName()))
        qCInfo(lcDevice) << "Device control socket:" << control->serverName();
}

DeviceListManager::~DeviceListManager()
{
    // model is a QPointer, so after this delete it reads null and both slots return at their null
    // check.
    delete model.data();
    delete handler;
}

DeviceModel* DeviceListManager::deviceModel() const
{
    return model;
}

DeviceHandler* DeviceListManager::deviceHandler() const
{
    return handler;
}

DeviceControlServer* DeviceListManager::controlServer() const
{
    return control;
}

void DeviceListManager::setCurrentPath(QString path)
{
    // Only stored here; on the next rebuild of the model it is compared with each row's path to
    // decide whether deviceDisconnection is emitted.
    currentPath = path;
}

void DeviceListManager::setIsFilterDevices(bool isFilterDevices)
{
    handler->setIsFilterDevices(isFilterDevices);
}

QString DeviceListManager::serialOf(BaseDevice* device)
{
    return device->getAiKeyData()
        .value(QStringLiteral("DataMap"))
        .toMap()
        .value(QStringLiteral("sn"))
        .toString();
}

void DeviceListManager::notePress(const QString& sn)
{
    // An empty serial leaves the previous one in place, so a press that names no keyboard does not
    // forget which keyboard was pressed last.
    if (!sn.isEmpty())
        lastPressed = sn;
}

// Of the AI keyboards (in the order they came), the one pressed last, else the last.
int DeviceListManager::pick(const QStringList& serials) const
{
    // lastIndexOf takes the later entry when a serial appears twice. With serials A, B, C, a
    // lastPressed of B gives 1, and an empty or unlisted one gives 2. An empty list would give -1,
    // so callers check for emptiness first.
    const int pressed = lastPressed.isEmpty() ? -1 : serials.lastIndexOf(lastPressed);
    return pressed >= 0 ? pressed : serials.size() - 1;
}

BaseDevice* DeviceListManager::aiDevice()
{
    QList<BaseDevice*> candidates;
    QStringList serials;
    // Wrappers whose object is gone read null and are skipped, as are wrappers without an opened
    // device.
    for (const QPointer<DeviceInfo>& wrapper : handler->deviceInfos()) {
        BaseDevice* device = wrapper ? wrapper->device() : nullptr;
        if (!device)
            continue;
        const QString name =
            device->getDeviceDetails().value(QStringLiteral("DeviceName")).toString();
        qCDebug(lcDevice) << name;
        // Both tests are needed: pick works on serials, and a device without one could never match
        // lastPressed.
        if (name.contains(QLatin1String("AI")) && !serialOf(device).isEmpty()) {
            candidates.append(device);
            serials.append(serialOf(device));
        }
    }
    // The indices of candidates and serials match because both are appended together.
    if (!candidates.isEmpty())
        rememberedAiDevice = candidates.at(pick(serials));
    // A guarded pointer: once the keyboard is unplugged and its wrapper destroyed, it reads
    // null instead of pointing at a freed device.
    return rememberedAiDevice;
}

// The device list is made on the discovery thread; a press right at start (the shortcut
// command that started the program) may come before it. The system's AI keyboards as they are
// now answer then.
QString DeviceListManager::systemAiKeyboardSerial() const
{
    // In simulated mode the system's keyboards are never asked, as in desktopKeyPress.
    if (DeviceLibrary::isSimulated())
        return {};
    const KeyboardCatalog& catalog = KeyboardCatalog::instance();
    QStringList serials;
    for (const SystemKeyboards::Keyboard& keyboard : SystemKeyboards::list()) {
        if (KeyboardCatalog::isAiKeyboard(catalog.judge(keyboard)))
            serials.append(keyboard.serial);
    }
    return serials.isEmpty() ? QString() : serials.at(pick(serials));
}

AiKeyPress DeviceListManager::desktopKeyPress(const QString& source)
{
    // The simulated library is the whole world of keyboards: the system's are not asked.
    const std::optional<SystemKeyboards::Keyboard> keyboard =
        source.isEmpty() || DeviceLibrary::isSimulated() ? std::nullopt
                                                         : SystemKeyboards::fromSource(source);
    // Reached only with a non-empty source, outside the simulator, when the system knows the
    // keyboard behind that source; otherwise control falls through to the device list.
    if (keyboard) {
        KeyboardCatalog& catalog = KeyboardCatalog::instance();
        // remember accepts only a NotYetSeen keyboard, so this runs on that keyboard's first AI
        // press. The device list is asked for again because the system list holds only AI
        // keyboards, and this one has just become one without any device arriving.
        if (catalog.remember(*keyboard)) {
            qCInfo(lcDevice).nospace().noquote()
                << "AI key sent by " << keyboard->name << " (" << keyboard->vid << ':'
                << keyboard->pid << "), not a model of the maker: an AI keyboard from now on";
            handler->requery();
            emit aiKeyboardsChanged(catalog.remembered());
        }
        // Judged after remembering, so a keyboard remembered just now reads SentTheAiKey and its
        // first press already counts.
        const KeyboardCatalog::Verdict verdict = catalog.judge(*keyboard);
        if (!KeyboardCatalog::isAiKeyboard(verdict)) {
            qCInfo(lcDevice).nospace().noquote()
                << "The AI key's code from " << keyboard->name
                << " ignored: " << KeyboardCatalog::explain(verdict);
            return {AiKeyPress::Kind::NotTheAiKey, QString()};
        }
        notePress(keyboard->serial);
        return {AiKeyPress::Kind::Keyboard, keyboard->serial};
    }
    // No keyboard could be named from the source. The library's AI device answers if there is one,
    // else the system's AI keyboards do.
    BaseDevice* device = aiDevice();
    const QString sn = device ? serialOf(device) : systemAiKeyboardSerial();
    if (sn.isEmpty())
        return {AiKeyPress::Kind::NoKeyboard, QString()};
    return {AiKeyPress::Kind::Keyboard, sn};
}

QString DeviceListManager::typeImageSource(int deviceType, const QString& connectType)
{
    QString base;
    // deviceType 0 with "wired" gives "qrc:/Image/Icon/kb_wired_"; a type other than 0 or 1 gives
    // only the folder.
    if (deviceType == 0)
        base = QStringLiteral("kb_") + connectType + QLatin1Char('_');
    else if (deviceType == 1)
        base = QStringLiteral("ms_") + connectType + QLatin1Char('_');
    return QStringLiteral("qrc:/Image/Icon/") + base;
}

QString DeviceListManager::imageSource(const QString& deviceName)
{
    return QStringLiteral("qrc:/Image/Device/") + deviceName + QStringLiteral(".png");
}

void DeviceListManager::slotDeviceListChanged()
{
    if (!model)
        return;
    // The model is rebuilt from scratch on each change instead of being diffed, so every row
    // reflects the wrappers' current records.
    const QList<QPointer<DeviceInfo>> wrappers = handler->deviceInfos();
    model->clearDevices();
    bool currentFound = false;
    for (const QPointer<DeviceInfo>& wrapper : wrappers) {
        if (!wrapper)
            continue;
        DeviceDataInfo record = wrapper->deviceDataInfo();
        record.typeImageSource = typeImageSource(record.deviceType, record.connectType);
        // Type 2 is a device without a product image, so only its type icon is set.
        if (record.deviceType != 2)
            record.imageSource = imageSource(record.deviceName);
        // Written back so that later reads of the wrapper's deviceDataInfo carry the image paths.
        wrapper->setDeviceDataInfo(record);
        model->addDevice(record);
        // deviceDisconnection follows whenever no row has currentPath, and that includes an empty
        // list.
        currentFound = currentFound || record.devicePath == currentPath;
        if (record.connectType == QLatin1String("wireless") && wrapper->device())
            wrapper->device()->refreshStatus();
    }
    qCInfo(lcDevice) << "Device list:" << model->rowCount() << "device(s)";
    if (!currentFound)
        emit deviceDisconnection();
    emit deviceListChanged();
}

void DeviceListManager::slotDeviceDataChanged(DeviceDataInfo dataInfo)
{
    if (!model)
        return;
    for (int i = 0; i < model->rowCount(); ++i) {
        // Every row with this path is updated, not only the first; rows with other paths are left
        // alone.
        if (model->get(i).value(QStringLiteral("devicePath")).toString() != dataInfo.devicePath)
            continue;
        dataInfo.typeImageSource = typeImageSource(dataInfo.deviceType, dataInfo.connectType);
        dataInfo.imageSource = imageSource(dataInfo.deviceName);
        if (!model->updateDevice(i, dataInfo))
            qCDebug(lcDevice) << "error update device data" << i
                              << "deviceName:" << dataInfo.deviceName;
    }
}
