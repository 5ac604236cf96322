#pragma once

#include "platform/desktopshortcut.h"

#include <QDBusObjectPath>
#include <QVariantMap>

// The desktop portal's GlobalShortcuts (KDE Plasma 5.27+, GNOME 48+, Hyprland): a session is
// created, one shortcut bound with the AI key's symbol as the preferred trigger, and the
// portal's Activated signal for it is a press. Each request answers later through a Request
// object's Response signal, to which the object subscribes before it asks.
class PortalDesktopShortcut : public DesktopShortcut
{
    Q_OBJECT

public:
    static constexpr const char* ShortcutId = "open-chat";
    // The AI key of the maker's keyboards as our hwdb entry sends it.
    static constexpr const char* PreferredTrigger = "XF86Launch3";

    explicit PortalDesktopShortcut(QObject* parent = nullptr);
    ~PortalDesktopShortcut() override;

    bool start(const QString& description) override;
    State state() const override;
    QString trigger() const override;

private slots:
    void onSessionCreated(uint response, const QVariantMap& results);
    void onShortcutsBound(uint response, const QVariantMap& results);
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId,
                     qulonglong timestamp, const QVariantMap& options);

private:
    bool request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                 const char* slot);
    QString requestPath(const QString& token) const;
    void setState(State value);

    State current = State::Unavailable;
    QString description;
    QString session;
    QString triggerText;
    QString pendingRequest;
};
