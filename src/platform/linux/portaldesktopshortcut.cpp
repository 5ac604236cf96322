/*
 * Binds the AI key as a desktop-wide shortcut through the desktop portal's GlobalShortcuts
 * interface on the session bus. The sequence is start, then CreateSession, then onSessionCreated,
 * then BindShortcuts, then onShortcutsBound. After that, each Activated signal for the bound
 * session and shortcut id emits activated. Each step goes through request, which subscribes to the
 * expected Request path's Response before calling, so the answer arrives in the named slot. Along
 * the way the state moves from Unavailable to Binding, and then to Bound, Refused or Unavailable.
 * It also defines the base class's factory, its Wayland check and the registry call that names the
 * application to the portal.
 */
#include "platform/linux/portaldesktopshortcut.h"

#include "core/logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QGuiApplication>
#include <QList>
#include <QPair>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString RegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

using Shortcut = QPair<QString, QVariantMap>;
using Shortcuts = QList<Shortcut>;

// The shortcuts of a Response, whatever way the bus delivered them.
Shortcuts shortcutsOf(const QVariant& value)
{
    // A Response's variant map can hold the list still marshalled as a QDBusArgument, which then
    // has to be demarshalled with qdbus_cast; otherwise the variant already holds the list.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<Shortcuts>(value.value<QDBusArgument>());
    return value.value<Shortcuts>();
}

} // namespace

// Lets QVariant carry the pair and the list, which qDBusRegisterMetaType and QVariant::fromValue
// in the bind call need.
Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(Shortcuts)

DesktopShortcut* DesktopShortcut::create(QObject* parent)
{
    return new PortalDesktopShortcut(parent);
}

// Under XWayland the X server hears keys only while one of its own windows has the focus.
bool DesktopShortcut::isWantedHere()
{
    // Any one of the three signs of a Wayland session is enough: the platform plugin,
    // WAYLAND_DISPLAY, or the session type.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

void DesktopShortcut::registerApplication(const QString& appId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Older portals have no registry; the call then fails quietly, which is all right.
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, RegistryInterface,
                                                       QStringLiteral("Register"));
    // Register takes the application id and an options map, here empty.
    call << appId << QVariantMap();
    // Fire and forget: the reply is not watched, so a failure leaves no trace.
    bus.asyncCall(call);
}

PortalDesktopShortcut::PortalDesktopShortcut(QObject* parent)
    : DesktopShortcut(parent)
{
    // Registers the D-Bus marshalling of the shortcut pair and list. It has to happen before
    // BindShortcuts sends them or shortcutsOf casts them, which is why it runs in the constructor.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
}

PortalDesktopShortcut::~PortalDesktopShortcut() = default;

DesktopShortcut::State PortalDesktopShortcut::state() const
{
    return current;
}

QString PortalDesktopShortcut::trigger() const
{
    return triggerText;
}

void PortalDesktopShortcut::setState(State value)
{
    // Setting the same state again emits nothing, so listeners see each change once.
    if (current == value)
        return;
    current = value;
    emit stateChanged();
}

// A request's answer comes on ".../request/<sender>/<token>", the sender's unique name without
// its colon and with its dots as underscores.
QString PortalDesktopShortcut::requestPath(const QString& token) const
{
    // The unique name ":1.42" becomes "1_42", giving
    // "/org/freedesktop/portal/desktop/request/1_42/lumora_session".
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

bool PortalDesktopShortcut::request(const QString& method, const QList<QVariant>& arguments,
                                    const QString& token, const char* slot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Drops the subscription of the previous request, so only the latest request's Response
    // reaches a slot.
    if (!pendingRequest.isEmpty())
        bus.disconnect(PortalService, pendingRequest, RequestInterface, QStringLiteral("Response"),
                       this, slot);
    pendingRequest = requestPath(token);
    // Subscribing before the call means a portal that answers at once cannot send its Response
    // before anyone listens. If the subscription fails, nothing is called.
    if (!bus.connect(PortalService, pendingRequest, RequestInterface, QStringLiteral("Response"),
                     this, slot))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    call.setArguments(arguments);
    // The answer is the Response; the reply names the request, or says it was not taken.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, slot](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    qCInfo(lcPlatform).noquote()
                        << "AI key: the desktop portal did not take" << method << '('
                        << reply.error().name() << reply.error().message() << ')';
                    setState(State::Unavailable);
                    return;
                }
                // A portal that ignores the token names another request: listen there.
                const QString path = reply.value().path();
                // The usual case: the portal honoured handle_token, so the subscription made
                // earlier is already right.
                if (path == pendingRequest)
                    return;
                QDBusConnection bus = QDBusConnection::sessionBus();
                bus.disconnect(PortalService, pendingRequest, RequestInterface,
                               QStringLiteral("Response"), this, slot);
                pendingRequest = path;
                bus.connect(PortalService, pendingRequest, RequestInterface,
                            QStringLiteral("Response"), this, slot);
            });
    return true;
}

bool PortalDesktopShortcut::start(const QString& text)
{
    description = text;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked without starting one: a desktop without a running portal has no global shortcuts.
    if (!bus.isConnected() || !bus.interface()
        || !bus.interface()->isServiceRegistered(PortalService).value()) {
        qCInfo(lcPlatform) << "AI key: no desktop portal here, so no desktop shortcut";
        setState(State::Unavailable);
        return false;
    }
    // The handle_token equals the token given to request, so the predicted request path matches
    // the one the portal uses.
    const QVariantMap options {{QStringLiteral("handle_token"), QStringLiteral("lumora_session")},
                               {QStringLiteral("session_handle_token"), QStringLiteral("lumora")}};
    // Binding is set before the call, so listeners see it even if the portal answers quickly.
    setState(State::Binding);
    if (request(QStringLiteral("CreateSession"), {options}, QStringLiteral("lumora_session"),
                SLOT(onSessionCreated(uint, QVariantMap))))
        return true;
    setState(State::Unavailable);
    return false;
}

void PortalDesktopShortcut::onSessionCreated(uint response, const QVariantMap& results)
{
    session = results.value(QStringLiteral("session_handle")).toString();
    // A nonzero answer or a missing session handle ends the attempt as Refused; a refusal comes
    // through this answer, not as a call error.
    if (response != 0 || session.isEmpty()) {
        qCInfo(lcPlatform) << "AI key: the desktop portal made no session, answer" << response;
        setState(State::Refused);
        return;
    }
    // Subscribes to Activated for every session on the portal path; onActivated keeps only this
    // session's shortcut.
    QDBusConnection::sessionBus().connect(
        PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const Shortcuts shortcuts {
        {QString::fromLatin1(ShortcutId),
         {{QStringLiteral("description"), description},
          {QStringLiteral("preferred_trigger"), QString::fromLatin1(PreferredTrigger)}}}};
    const QVariantMap options {{QStringLiteral("handle_token"), QStringLiteral("lumora_bind")}};
    // BindShortcuts takes the session handle, the shortcuts, a parent window identifier (left
    // empty here) and the options.
    if (!request(QStringLiteral("BindShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts),
                  QString(), options},
                 QStringLiteral("lumora_bind"), SLOT(onShortcutsBound(uint, QVariantMap))))
        setState(State::Refused);
}

void PortalDesktopShortcut::onShortcutsBound(uint response, const QVariantMap& results)
{
    if (response != 0) {
        qCInfo(lcPlatform) << "AI key: the desktop did not bind the shortcut, answer" << response;
        setState(State::Refused);
        return;
    }
    // Only the entry with this shortcut id sets the trigger; if it is missing, the trigger text
    // stays as it was.
    for (const Shortcut& shortcut : shortcutsOf(results.value(QStringLiteral("shortcuts")))) {
        if (shortcut.first == QLatin1String(ShortcutId))
            triggerText = shortcut.second.value(QStringLiteral("trigger_description")).toString();
    }
    qCInfo(lcPlatform).noquote() << "AI key: the desktop's shortcut is bound"
                                 << (triggerText.isEmpty() ? QString() : '(' + triggerText + ')');
    setState(State::Bound);
}

void PortalDesktopShortcut::onActivated(const QDBusObjectPath& sessionPath,
                                        const QString& shortcutId, qulonglong timestamp,
                                        const QVariantMap& options)
{
    Q_UNUSED(timestamp)
    if (sessionPath.path() != session || shortcutId != QLatin1String(ShortcutId))
        return;
    // The activation token is empty when the portal sent none.
    emit activated(options.value(QStringLiteral("activation_token")).toString());
}
