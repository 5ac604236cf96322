/*
 * Builds the plain-text report for diagnose. It starts with a header giving the number of catalog
 * models, the catalog file and the number of remembered keyboards. A section follows on how the AI
 * key reaches Lumora on this desktop, then one block for each keyboard that SystemKeyboards lists,
 * judged by the shared KeyboardCatalog. storedAiKeyboards reads the remembered list from the
 * configuration file, and text hands it to the catalog before any keyboard is judged.
 */
#include "app/keyboardreport.h"

#include "core/constants.h"
#include "core/jsonfile.h"
#include "core/logredaction.h"
#include "device/vendor/keyboardcatalog.h"
#include "platform/desktopshortcut.h"
#include "platform/rawkeyboardinput.h"
#include "platform/systemkeyboards.h"

#include <QFileInfo>

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Serial and Address identities go through LogRedaction::serial before they are shown, while other
// identity kinds show the serial as it is. An empty result leaves only the identity name, with no
// trailing space.
QString identityText(const SystemKeyboards::Keyboard& keyboard)
{
    const bool personal = keyboard.identity == SystemKeyboards::Identity::Serial
        || keyboard.identity == SystemKeyboards::Identity::Address;
    const QString shown = personal ? LogRedaction::serial(keyboard.serial) : keyboard.serial;
    return SystemKeyboards::identityName(keyboard.identity)
        + (shown.isEmpty() ? QString() : QStringLiteral(" ") + shown);
}

void describe(QTextStream& out, const SystemKeyboards::Keyboard& keyboard,
              const KeyboardCatalog& catalog)
{
    const KeyboardCatalog::Verdict verdict = catalog.judge(keyboard);
    QStringList also;
    if (keyboard.declaresAiKey)
        also << QStringLiteral("declares F20");
    if (keyboard.pointer)
        also << QStringLiteral("also a pointer");
    if (keyboard.receiver)
        also << QStringLiteral("a receiver");
    out << "\n" << (keyboard.name.isEmpty() ? QStringLiteral("(no name)") : keyboard.name) << "\n";
    // mid(2) drops the first two characters of each id string, so the ids print as vid:pid without
    // them.
    out << "  ids " << keyboard.vid.mid(2) << ':' << keyboard.pid.mid(2) << ", "
        << SystemKeyboards::busName(keyboard.bus) << ", " << keyboard.connectType;
    if (!also.isEmpty())
        out << " (" << also.join(QStringLiteral(", ")) << ')';
    out << "\n  identity: " << identityText(keyboard) << "\n";
    // isAiKeyboard and explain both read the same verdict, so the yes or no and the reason always
    // agree.
    out << "  AI keyboard: " << (KeyboardCatalog::isAiKeyboard(verdict) ? "yes, " : "no, ")
        << KeyboardCatalog::explain(verdict) << "\n";
    if (!keyboard.reportPath.isEmpty())
        out << "  keys from: " << keyboard.reportPath << "\n";
}

// Where udev finds our hwdb entry: the package's place, or the administrator's.
QString installedHwdbEntry()
{
    // The folders are tried in this order and the first existing file wins. An empty string means
    // none was found, and the report then describes the key as F20.
    for (const char* folder : {"/usr/lib/udev/hwdb.d", "/lib/udev/hwdb.d", "/etc/udev/hwdb.d",
                               "/usr/local/lib/udev/hwdb.d"}) {
        const QString path = QString::fromLatin1(folder) + QStringLiteral("/70-lumora-ai-key.hwdb");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void describeDesktop(QTextStream& out)
{
    out << "The AI key on this desktop: ";
    // When raw keyboard input delivers the AI key, the function returns early, so neither the
    // other session kinds nor the hwdb line are reported.
    if (RawKeyboardInput::deliversAiKey()) {
        out << "raw keyboard input; it works in every program.\n";
        return;
    }
    // isWantedHere is tested before DISPLAY, so when both hold, the portal text is printed.
    if (DesktopShortcut::isWantedHere())
        out << "Wayland: through the desktop portal's global shortcut where the desktop offers "
               "one (KDE Plasma 5.27+, GNOME 48+, Hyprland); elsewhere bind \"lumora --toggle\" "
               "to a shortcut of the desktop.\n";
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        out << "X11: the X server's raw key events; it works in every program.\n";
    else
        out << "no desktop session found; bind \"lumora --toggle\" to a shortcut of the "
               "desktop.\n";
    const QString hwdb = installedHwdbEntry();
    out << "The maker keyboards' AI key as "
        << (hwdb.isEmpty() ? QStringLiteral("F20, the mic-mute key of most desktops (the hwdb "
                                            "entry is not installed)")
                           : QStringLiteral("XF86Launch3 (hwdb entry: ") + hwdb + ')')
        << "\n";
}

} // namespace

QString KeyboardReport::text(const QStringList& remembered)
{
    KeyboardCatalog& catalog = KeyboardCatalog::instance();
    // Must run before describe calls judge, so that the verdicts are taken with this list in
    // place.
    catalog.setRemembered(remembered);
    QString text;
    QTextStream out(&text);
    out << APP_NAME << ' ' << APP_VERSION << ": the keyboards of this computer\n";
    out << "The maker's models: " << catalog.models().size() << " in " << catalog.loadedFile()
        << "\n";
    out << "Keyboards remembered for having sent the AI key: " << remembered.size() << "\n";
    describeDesktop(out);
    const QList<SystemKeyboards::Keyboard> keyboards = SystemKeyboards::list();
    // With no keyboards, a single line replaces the keyboard blocks; the header and desktop
    // sections still appear.
    if (keyboards.isEmpty())
        out << "\nNo keyboard found.\n";
    for (const SystemKeyboards::Keyboard& keyboard : keyboards)
        describe(out, keyboard, catalog);
    // Flushes the stream so the string holds everything written to it before it is returned.
    out.flush();
    return text;
}

QStringList KeyboardReport::storedAiKeyboards(const QString& configPath)
{
    QStringList keys;
    // A document that is not an object, or one without the key, gives an undefined value whose
    // toArray is empty, so the result is an empty list. Entries that are not strings are skipped.
    const QJsonValue stored =
        JsonFile::read(configPath).document.object().value(QStringLiteral("AiKeyboards"));
    for (const QJsonValue& key : stored.toArray()) {
        if (key.isString())
            keys << key.toString();
    }
    return keys;
}
