#pragma once

#include "device/aikeypress.h"
#include "device/devicedatainfo.h"
#include "device/devicemodel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class BaseDevice;
class DeviceControlServer;
class DeviceHandler;
class LanguageManager;
class ViewHandler;

// The device integration's entry point: owns the discovery thread and the model of the
// connected devices, rebuilds the model when devices come and go, and re-emits AI-key
// presses as aiDeviceData(sn). It also finds the keyboard behind a press that the desktop saw
// (desktopKeyPress). With the simulated device library it takes commands on the per-user
// control socket (lumora-devicectl); otherwise no such socket exists.
class DeviceListManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DeviceModel* deviceModel READ deviceModel NOTIFY deviceModelChanged FINAL)

public:
    DeviceListManager(ViewHandler* viewHandler, LanguageManager* languageManager,
                      QObject* parent = nullptr);
    ~DeviceListManager() override;

    DeviceModel* deviceModel() const;
    DeviceHandler* deviceHandler() const;
    // Null unless the simulated device library is in use.
    DeviceControlServer* controlServer() const;

    Q_INVOKABLE void setCurrentPath(QString path);
    Q_INVOKABLE void setIsFilterDevices(bool isFilterDevices);

    // The AI keyboard a press that names no keyboard belongs to: the one there is, else the
    // one whose AI key was pressed last, else the one connected last. A device counts when its
    // details name an AI keyboard and it has a serial number. With none now, the last result
    // while its device lasts; nullptr once that device is gone.
    BaseDevice* aiDevice();
    // The keyboard a press of the AI key that the desktop saw belongs to. source names the
    // device the key event came from (an X device node, a Windows raw-input device name), or
    // is empty when the desktop does not say (a synthetic press, a shortcut). A keyboard that
    // sends the AI key for the first time is remembered as an AI keyboard (aiKeyboardsChanged)
    // unless it is a mouse's, a receiver's or the computer's own.
    AiKeyPress desktopKeyPress(const QString& source);

    // "qrc:/Image/Icon/" + kb_/ms_ + connection + "_" (empty base for other types).
    static QString typeImageSource(int deviceType, const QString& connectType);
    // "qrc:/Image/Device/" + name + ".png".
    static QString imageSource(const QString& deviceName);

signals:
    void deviceModelChanged();
    void deviceListChanged();
    void deviceDisconnection();
    void aiDeviceData(QString sn);
    // The keyboards remembered for having sent the AI key changed; keys to store.
    void aiKeyboardsChanged(QStringList keys);

public slots:
    void slotDeviceListChanged();
    void slotDeviceDataChanged(DeviceDataInfo dataInfo);

private:
    void notePress(const QString& sn);
    int pick(const QStringList& serials) const;
    QString systemAiKeyboardSerial() const;
    static QString serialOf(BaseDevice* device);

    ViewHandler* viewHandler;
    LanguageManager* languageManager;
    DeviceHandler* handler = nullptr;
    DeviceControlServer* control = nullptr;
    QPointer<DeviceModel> model;
    QString currentPath;
    QPointer<BaseDevice> rememberedAiDevice;
    QString lastPressed; // serial of the keyboard whose AI key was pressed last
};
