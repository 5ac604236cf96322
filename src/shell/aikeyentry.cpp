#include "shell/aikeyentry.h"

#include "core/logging.h"
#include "core/logredaction.h"
#include "device/devicelistmanager.h"
#include "platform/globalaikey.h"

#include <QDebug>

AiKeyEntry::AiKeyEntry(DeviceListManager* devices, QObject* parent)
    : QObject(parent)
    , devices(devices)
    , aiKey(new GlobalAiKey(this))
{
    connect(aiKey, &GlobalAiKey::pressed, this, &AiKeyEntry::onDesktopPress);
}

AiKeyEntry::~AiKeyEntry() = default;

void AiKeyEntry::start()
{
    aiKey->start();
}

GlobalAiKey* AiKeyEntry::globalAiKey() const
{
    return aiKey;
}

void AiKeyEntry::onDesktopPress(const QString& source)
{
    const AiKeyPress press = devices ? devices->desktopKeyPress(source) : AiKeyPress();
    switch (press.kind) {
    case AiKeyPress::Kind::Keyboard:
        qCInfo(lcShell).noquote() << "AI key pressed on the desktop, keyboard"
                                  << LogRedaction::serial(press.sn);
        emit requested(press.sn);
        break;
    case AiKeyPress::Kind::NoKeyboard:
        qCInfo(lcShell) << "AI key pressed, but no AI keyboard is connected";
        emit noKeyboard();
        break;
    case AiKeyPress::Kind::NotTheAiKey:
        break;
    }
}
