// A stand-in of the desktop portal on the session bus, for the tests and the Wayland demo.
// Usage: lumora-fakeportal <color-scheme> [--no-shortcuts | --refuse-shortcuts]
// Settings: answers Read (a variant in a variant, as the portal does) and ReadOne from its table
// of settings, which holds "org.freedesktop.appearance" "color-scheme" from the command line.
// GlobalShortcuts: creates sessions and binds shortcuts as the portal does, answering through
// the Response signal of the request's object, and names the trigger "Launch (3)"; with
// --refuse-shortcuts the user says no, with --no-shortcuts the interface is not there.
// Registry: takes an application id.
// The tests drive it through the control object ("/org/lumora/FakePortal"): Set changes a
// setting (SettingChanged follows), Activate presses a bound shortcut (Activated follows), and
// BoundTrigger / RegisteredFirst tell what the client asked for.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QTextStream>
#include <QTimer>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ControlPath = QStringLiteral("/org/lumora/FakePortal");

QString settingId(const QString& nameSpace, const QString& key)
{
    return nameSpace + QLatin1Char('\n') + key;
}

using Shortcut = QPair<QString, QVariantMap>;
using Shortcuts = QList<Shortcut>;

// "/org/freedesktop/portal/desktop/<kind>/<sender>/<token>", the sender's unique name without
// its colon and with its dots as underscores.
QString objectPath(const QString& kind, const QString& sender, const QString& token)
{
    QString name = sender.mid(1);
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QLatin1Char('/') + kind + QLatin1Char('/') + name + QLatin1Char('/')
        + token;
}

// The Response of a request, a little after the call returned its path, as the portal does.
void respond(const QString& request, uint response, const QVariantMap& results)
{
    QTimer::singleShot(10, [request, response, results] {
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        QDBusConnection::sessionBus().send(signal);
    });
}

} // namespace

Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(Shortcuts)

class FakeSettings : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The unique bus name of the client whose call is being answered, here or in an adaptor.
    QString caller() const { return calledFromDBus() ? message().service() : QString(); }

    void change(const QString& nameSpace, const QString& key, uint value)
    {
        values.insert(settingId(nameSpace, key), value);
        emit SettingChanged(nameSpace, key, QDBusVariant(value));
    }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        return QDBusVariant(QVariant::fromValue(ReadOne(nameSpace, key)));
    }

    QDBusVariant ReadOne(const QString& nameSpace, const QString& key)
    {
        const auto found = values.constFind(settingId(nameSpace, key));
        if (found == values.constEnd()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return QDBusVariant(0u);
        }
        return QDBusVariant(*found);
    }

signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    QHash<QString, uint> values;
};

// The portal's further interfaces are adaptors of the one object at the portal's path.
class FakeRegistry : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.host.portal.Registry")

public:
    explicit FakeRegistry(FakeSettings* portal)
        : QDBusAbstractAdaptor(portal)
        , portal(portal)
    { }

    QHash<QString, QString> firstCalls; // by sender: the id when Register came first
    QHash<QString, bool> called; // senders that made any call

    void noteCall(const QString& sender) { called.insert(sender, true); }

public slots:
    void Register(const QString& appId, const QVariantMap& options)
    {
        Q_UNUSED(options)
        const QString sender = portal->caller();
        if (!called.contains(sender))
            firstCalls.insert(sender, appId);
        noteCall(sender);
    }

private:
    FakeSettings* portal;
};

class FakeGlobalShortcuts : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
    FakeGlobalShortcuts(FakeSettings* portal, FakeRegistry* registry, bool refuse)
        : QDBusAbstractAdaptor(portal)
        , portal(portal)
        , registry(registry)
        , refuse(refuse)
    {
        setAutoRelaySignals(false);
    }

    QString session;
    QString sessionOwner;
    QString preferredTrigger;

    void activate(const QString& id, const QString& token)
    {
        emit Activated(QDBusObjectPath(session), id, quint64(QDateTime::currentMSecsSinceEpoch()),
                       {{QStringLiteral("activation_token"), token}});
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString sender = portal->caller();
        registry->noteCall(sender);
        sessionOwner = sender;
        const QString request =
            objectPath(QStringLiteral("request"), sender,
                       options.value(QStringLiteral("handle_token")).toString());
        session = objectPath(QStringLiteral("session"), sender,
                             options.value(QStringLiteral("session_handle_token")).toString());
        respond(request, 0, {{QStringLiteral("session_handle"), session}});
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& sessionPath, const Shortcuts& shortcuts,
                                  const QString& parentWindow, const QVariantMap& options)
    {
        Q_UNUSED(parentWindow)
        const QString request =
            objectPath(QStringLiteral("request"), portal->caller(),
                       options.value(QStringLiteral("handle_token")).toString());
        Shortcuts bound;
        for (const Shortcut& shortcut : qAsConst(shortcuts)) {
            preferredTrigger =
                shortcut.second.value(QStringLiteral("preferred_trigger")).toString();
            bound.append({shortcut.first,
                          {{QStringLiteral("description"),
                            shortcut.second.value(QStringLiteral("description"))},
                           {QStringLiteral("trigger_description"), QStringLiteral("Launch (3)")}}});
        }
        if (refuse || sessionPath.path() != session)
            respond(request, 1, {});
        else
            respond(request, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
        return QDBusObjectPath(request);
    }

signals:
    void Activated(const QDBusObjectPath& session, const QString& shortcutId, quint64 timestamp,
                   const QVariantMap& options);

private:
    FakeSettings* portal;
    FakeRegistry* registry;
    bool refuse;
};

class FakePortalControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lumora.FakePortal")

public:
    FakePortalControl(FakeSettings* settings, FakeGlobalShortcuts* shortcuts,
                      FakeRegistry* registry)
        : settings(settings)
        , shortcuts(shortcuts)
        , registry(registry)
    { }

public slots:
    void Set(const QString& nameSpace, const QString& key, uint value)
    {
        settings->change(nameSpace, key, value);
    }

    void Activate(const QString& shortcutId, const QString& token)
    {
        if (shortcuts)
            shortcuts->activate(shortcutId, token);
    }

    QString BoundTrigger() const { return shortcuts ? shortcuts->preferredTrigger : QString(); }

    // The application id of the client that made a session, if Register was its first call.
    QString RegisteredFirst() const
    {
        return shortcuts ? registry->firstCalls.value(shortcuts->sessionOwner) : QString();
    }

private:
    FakeSettings* settings;
    FakeGlobalShortcuts* shortcuts;
    FakeRegistry* registry;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    bool isNumber = false;
    const QStringList arguments = app.arguments();
    const uint colorScheme = arguments.value(1).toUInt(&isNumber);
    if (!isNumber) {
        err << "usage: lumora-fakeportal <color-scheme> [--no-shortcuts | --refuse-shortcuts]\n";
        return 2;
    }
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
    qRegisterMetaType<Shortcuts>("Shortcuts"); // the slot's parameter, by that name

    FakeSettings settings;
    settings.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                    colorScheme);
    auto* registry = new FakeRegistry(&settings);
    FakeGlobalShortcuts* shortcuts = arguments.contains(QStringLiteral("--no-shortcuts"))
        ? nullptr
        : new FakeGlobalShortcuts(&settings, registry,
                                  arguments.contains(QStringLiteral("--refuse-shortcuts")));
    FakePortalControl control(&settings, shortcuts, registry);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
        | QDBusConnection::ExportAdaptors;
    if (!bus.registerObject(PortalPath, &settings, exported)
        || !bus.registerObject(ControlPath, &control, QDBusConnection::ExportAllSlots)
        || !bus.registerService(PortalService)) {
        err << "lumora-fakeportal: " << bus.lastError().message() << '\n';
        return 1;
    }
    return app.exec();
}

#include "fakeportal.moc"
