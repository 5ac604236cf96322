/*
 * Parses the program's arguments with QCommandLineParser into an Outcome, which either lets the
 * application start (with the simulator and toggle flags set) or carries an exit code and a text
 * to print. handle skips all of this when there are no arguments. Otherwise it builds a
 * short-lived QCoreApplication, loads a translation for the system locale, passes the
 * application's argument list to parse and prints the resulting text to stdout or stderr. Qt's own
 * GUI options are registered as hidden options, so the parser accepts them instead of reporting
 * them as unknown.
 */
#include "app/commandline.h"

#include "app/keyboardreport.h"
#include "app/screenscale.h"

#include "core/constants.h"
#include "core/installlayout.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

// Options that QGuiApplication and QApplication take out of the arguments themselves (with a
// single dash). They are accepted, not shown in the help, and left to the application object.
const char* const QtValueOptions[] = {"platform",
                                      "platformpluginpath",
                                      "platformtheme",
                                      "plugin",
                                      "qwindowgeometry",
                                      "qwindowicon",
                                      "qwindowtitle",
                                      "display",
                                      "geometry",
                                      "style",
                                      "stylesheet",
                                      "session",
                                      "name",
                                      "title",
                                      "qmljsdebugger"};
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Each Qt value option declares a value name, so "-style fusion" takes "fusion" as its value.
// Without it, "fusion" would stay behind as a positional argument and end the run with UsageError.
// The flag options take no value.
void addQtOptions(QCommandLineParser& parser)
{
    for (const char* name : QtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Builds an Outcome with run false, which is how parse reports an answer or an error.
// toStandardError defaults to false, so help and version go to stdout.
CommandLine::Outcome finish(int code, const QString& text, bool toStandardError = false)
{
    CommandLine::Outcome outcome;
    outcome.run = false;
    outcome.exitCode = code;
    outcome.text = text;
    outcome.toStandardError = toStandardError;
    return outcome;
}

} // namespace

CommandLine::Outcome CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // ParseAsLongOptions reads "-platform xcb" as the long option platform rather than as the
    // letters p, l, a and so on. This matches the single-dash form the Qt options take, and it
    // also makes "-version" work like "--version".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        tr("Lumora: press the AI key of your keyboard and ask the AI in a chat bar."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Shows the version and exits."));
    const QCommandLineOption diagnose(
        QStringLiteral("diagnose"),
        tr("Lists the keyboards found, says which are AI keyboards and why, and exits."));
    const QCommandLineOption toggle(
        QStringLiteral("toggle"),
        tr("Shows the chat bar of the running Lumora, or puts it away when it is up, as the AI "
           "key does; starts Lumora when it is not running. Bind it to a shortcut of your "
           "desktop where the AI key cannot reach Lumora otherwise."));
    // For the demo and the tests, not for users: not in the help.
    QCommandLineOption simulator(QStringLiteral("device-simulator"));
    simulator.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(diagnose);
    parser.addOption(toggle);
    parser.addOption(simulator);
    addQtOptions(parser);

    // When the parse fails, the unknown option names are preferred over errorText so that all of
    // them are listed at once; "--foo --bar" gives "Unknown option: foo, bar". Any other failure,
    // such as a missing value after "-style", uses the parser's own message.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString problem = unknown.isEmpty()
            ? parser.errorText()
            : tr("Unknown option: %1").arg(unknown.join(QStringLiteral(", ")));
        return finish(UsageError, problem + QLatin1Char('\n') + tr("Try \"lumora --help\".") + '\n',
                      true);
    }
    // The checks run in this order, so help wins over version and version wins over diagnose when
    // several are given. Positional arguments are checked only after these, so "lumora --version
    // extra" still prints the version.
    if (parser.isSet(help))
        return finish(0, parser.helpText());
    if (parser.isSet(version))
        return finish(0, versionText() + QLatin1Char('\n'));
    // The configuration path is derived from the program path, arguments.value(0). value returns
    // an empty string when the list is empty instead of failing.
    if (parser.isSet(diagnose))
        return finish(0,
                      KeyboardReport::text(KeyboardReport::storedAiKeyboards(
                          ScreenScale::startupConfigPath(arguments.value(0)))));
    if (!parser.positionalArguments().isEmpty()) {
        return finish(UsageError,
                      tr("Lumora takes no file or word arguments: %1")
                              .arg(parser.positionalArguments().join(QLatin1Char(' ')))
                          + QLatin1Char('\n') + tr("Try \"lumora --help\".") + '\n',
                      true);
    }
    // A default Outcome has run true, exit code 0 and no text, so only the two flags need setting.
    Outcome outcome;
    outcome.simulatedDevices = parser.isSet(simulator);
    outcome.toggle = parser.isSet(toggle);
    return outcome;
}

CommandLine::Outcome CommandLine::handle(int argc, char* argv[])
{
    // argc of 1 or less means at most the program path, so a default Outcome is returned and no
    // probe application is built. The probe is destroyed when handle returns, before main builds
    // its own application object, since Qt allows only one at a time.
    if (argc <= 1)
        return {};
    QCoreApplication probe(argc, argv);
    QTranslator translator;
    // Looks for a translation with the "lumora" prefix and the system locale in the installed
    // translations folder, for example lumora_de_DE.qm and then lumora_de.qm. When none loads, the
    // texts stay untranslated.
    if (translator.load(QLocale(), QStringLiteral("lumora"), QStringLiteral("_"),
                        InstallLayout::dataDir() + QLatin1Char('/') + TRANSLATIONS_DIR_NAME))
        QCoreApplication::installTranslator(&translator);
    // QCoreApplication::arguments() is used rather than argv because it yields QStrings with the
    // program path first, which is what parse expects.
    const Outcome outcome = parse(QCoreApplication::arguments());
    if (!outcome.run) {
        // The text is converted to the local 8-bit encoding and flushed at once, because main
        // returns the exit code right after.
        std::FILE* stream = outcome.toStandardError ? stderr : stdout;
        std::fputs(outcome.text.toLocal8Bit().constData(), stream);
        std::fflush(stream);
    }
    return outcome;
}

QString CommandLine::versionText()
{
    return APP_NAME + QLatin1Char(' ') + APP_VERSION;
}
