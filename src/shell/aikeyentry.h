#pragma once

#include "device/aikeypress.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DeviceListManager;
class GlobalAiKey;

// The AI key as the desktop sees it: the raw keyboard input of the chat window (Windows) or
// the X server's raw key events (X11). Such a press names the device it came from, and the
// device list tells which keyboard that is (DeviceListManager::desktopKeyPress): its serial is
// asked for. A press that names no device goes to the AI keyboard there is; with none the
// user is told. Presses that the device library reports with their serial do not pass here.
class AiKeyEntry : public QObject
{
    Q_OBJECT

public:
    explicit AiKeyEntry(DeviceListManager* devices, QObject* parent = nullptr);
    ~AiKeyEntry() override;

    // Starts listening to the desktop (X11's raw key events; on Windows the raw input does it).
    void start();
    GlobalAiKey* globalAiKey() const;

    // A desktop press of the AI key; source names the device it came from, or is empty.
    void onDesktopPress(const QString& source);

signals:
    // The keyboard the press belongs to.
    void requested(QString sn);
    // The AI key was pressed, but no AI keyboard is there to charge it to.
    void noKeyboard();

private:
    QPointer<DeviceListManager> devices;
    GlobalAiKey* aiKey;
};
