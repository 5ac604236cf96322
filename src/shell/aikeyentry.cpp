/*
 * Turns AI key presses from raw key events, a desktop global shortcut or a command into
 * requested() or noKeyboard(). start() picks the route: raw input where it delivers the key, else
 * a desktop shortcut where one is wanted. route() and routeHint() derive the current state from
 * rawInput, the GlobalAiKey and the shortcut's state. Every press goes through press(), which
 * drops a press from another source arriving within SameKeyMs of the last accepted one, then asks
 * the device manager which keyboard it belongs to.
 */
#include "shell/aikeyentry.h"

#include "core/logging.h"
#include "core/logredaction.h"
#include "device/devicelistmanager.h"
#include "platform/desktopshortcut.h"
#include "platform/globalaikey.h"
#include "platform/rawkeyboardinput.h"

#include <QDebug>

#include <utility>

AiKeyEntry::AiKeyEntry(DeviceListManager* devices, QObject* parent)
    : QObject(parent)
    , devices(devices)
    , aiKey(new GlobalAiKey(this))
{
    connect(aiKey, &GlobalAiKey::pressed, this, &AiKeyEntry::onDesktopPress);
    connect(this, &AiKeyEntry::routeChanged, this, &AiKeyEntry::logRoute);
}

AiKeyEntry::~AiKeyEntry() = default;

void AiKeyEntry::start()
{
    // Decided before the shortcut so that where raw input hears the key, no desktop shortcut is
    // created.
    rawInput = RawKeyboardInput::deliversAiKey();
    aiKey->start();
    if (!rawInput && DesktopShortcut::isWantedHere()) {
        shortcut = DesktopShortcut::create(this);
        connect(shortcut, &DesktopShortcut::activated, this, [this](const QString& token) {
            // Stored before press() so a handler of requested() or noKeyboard() can already take
            // it.
            activationToken = token;
            press(Source::Shortcut, QString());
        });
        connect(shortcut, &DesktopShortcut::stateChanged, this, &AiKeyEntry::routeChanged);
        shortcut->start(tr("Open the Lumora chat"));
    }
    // Emitted even without a shortcut, so listeners learn the first route; later shortcut state
    // changes re-emit it.
    emit routeChanged();
}

void AiKeyEntry::logRoute() const
{
    qCInfo(lcShell).noquote() << "The AI key reaches Lumora:" << routeHint();
}

GlobalAiKey* AiKeyEntry::globalAiKey() const
{
    return aiKey;
}

AiKeyEntry::Route AiKeyEntry::route() const
{
    // Checked first: a live GlobalAiKey with no shortcut counts as raw keys, whatever else holds.
    if (rawInput || (aiKey->isActive() && !shortcut))
        return Route::RawKeys;
    if (shortcut && shortcut->state() == DesktopShortcut::State::Bound)
        return Route::DesktopShortcut;
    if (shortcut && shortcut->state() == DesktopShortcut::State::Binding)
        return Route::ShortcutPending;
    return Route::ShortcutCommand;
}

QString AiKeyEntry::routeHint() const
{
    switch (route()) {
    case Route::RawKeys:
        return tr("Works in every program");
    case Route::ShortcutPending:
        return tr("Confirm the shortcut your desktop offers");
    case Route::DesktopShortcut:
        return shortcut->trigger().isEmpty()
            ? tr("Through your desktop's shortcut")
            : tr("Through your desktop's shortcut: %1").arg(shortcut->trigger());
    case Route::ShortcutCommand:
        break;
    }
    return tr("Bind “lumora --toggle” to a shortcut in your desktop's settings");
}

void AiKeyEntry::onDesktopPress(const QString& source)
{
    press(Source::Keys, source);
}

void AiKeyEntry::onShortcutCommand()
{
    press(Source::Command, QString());
}

QString AiKeyEntry::takeActivationToken()
{
    // Leaves the member empty, so each token is handed out at most once.
    return std::exchange(activationToken, QString());
}

void AiKeyEntry::press(Source from, const QString& device)
{
    // Example: Keys at 0 ms, then Shortcut at 120 ms: sources differ and 120 < 300, so the second
    // is dropped; a dropped press does not restart the timer, and repeats from one source always
    // pass.
    if (lastPress.isValid() && from != lastSource && lastPress.elapsed() < SameKeyMs)
        return;
    lastPress.start();
    lastSource = from;
    const AiKeyPress press = devices ? devices->desktopKeyPress(device) : AiKeyPress();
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
