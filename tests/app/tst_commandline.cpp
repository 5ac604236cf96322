/*
 * Tests the command line in two ways. First, CommandLine::parse is called directly on the rows of
 * parse_data, and its Outcome is checked for whether to run, the exit code, the text and which
 * stream it goes to. Then the built program is started through LumoraProcess inside a
 * TestEnvironment, pointed at an X display that cannot connect. The version, help, unknown-option
 * and --diagnose answers must come back and the program must exit without a window. For
 * --diagnose, device descriptions are plugged into a FakeSysfs and one remembered keyboard is
 * written to the config.
 */
#include "app/commandline.h"
#include "lumoraprocess.h"
#include "support/fakesysfs.h"
#include "support/realdevices.h"
#include "support/testenvironment.h"

#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void answersWithoutDisplayOrInstance_data();
    void answersWithoutDisplayOrInstance();
    void diagnoseListsTheKeyboards();
};

// Each row gives the arguments and whether the program goes on to run. For rows that stop, it also
// gives the expected exit code and a piece of text the answer must contain; parse ignores those
// two columns when run is true.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");

    const QString version = QStringLiteral("Lumora 1.0.0\n");
    QTest::newRow("nothing") << QStringList() << true << 0 << QString();
    QTest::newRow("--version") << QStringList {QStringLiteral("--version")} << false << 0
                               << version;
    QTest::newRow("-v") << QStringList {QStringLiteral("-v")} << false << 0 << version;
    QTest::newRow("--help") << QStringList {QStringLiteral("--help")} << false << 0
                            << QStringLiteral("--version");
    // With -h ahead of --version the answer is the help text, not the version line.
    QTest::newRow("-h before --version")
        << QStringList {QStringLiteral("-h"), QStringLiteral("--version")} << false << 0
        << QStringLiteral("--help");
    // Unknown options are reported without their dashes, so "--frobnicate" becomes "frobnicate"
    // and "-x" becomes "x". A bad option after a good one still ends with code 2.
    QTest::newRow("unknown") << QStringList {QStringLiteral("--frobnicate")} << false << 2
                             << QStringLiteral("Unknown option: frobnicate");
    QTest::newRow("unknown after a good one")
        << QStringList {QStringLiteral("--version"), QStringLiteral("-x")} << false << 2
        << QStringLiteral("Unknown option: x");
    QTest::newRow("word") << QStringList {QStringLiteral("hello")} << false << 2
                          << QStringLiteral("hello");
    // "-platform" with no value stops with code 2, while the next row, with a value, runs.
    QTest::newRow("missing value")
        << QStringList {QStringLiteral("-platform")} << false << 2 << QStringLiteral("platform");
    // Qt's own options go on to the application object.
    QTest::newRow("Qt's -platform")
        << QStringList {QStringLiteral("-platform"), QStringLiteral("offscreen")} << true << 0
        << QString();
    QTest::newRow("Qt's --style=")
        << QStringList {QStringLiteral("--style=fusion")} << true << 0 << QString();
    QTest::newRow("Qt's -reverse")
        << QStringList {QStringLiteral("-reverse")} << true << 0 << QString();
    QTest::newRow("--device-simulator")
        << QStringList {QStringLiteral("--device-simulator")} << true << 0 << QString();
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, run);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    // The list is given in argv form, so the program name comes first.
    arguments.prepend(QStringLiteral("lumora"));
    const CommandLine::Outcome outcome = CommandLine::parse(arguments);
    QCOMPARE(outcome.run, run);
    // The simulated keyboards only on request, never by default.
    QCOMPARE(outcome.simulatedDevices, arguments.contains(QStringLiteral("--device-simulator")));
    // Rows that run have no answer to check.
    if (run)
        return;
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(outcome.text.contains(text), qPrintable(outcome.text));
    // The answer goes to standard error exactly when the exit code is not zero, so help and
    // version go to standard output.
    QCOMPARE(outcome.toStandardError, exitCode != 0);
}

void TestCommandLine::answersWithoutDisplayOrInstance_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("--version") << QStringLiteral("--version") << 0
                               << QStringLiteral("Lumora 1.0.0");
    QTest::newRow("--help") << QStringLiteral("--help") << 0 << QStringLiteral("Shows the version");
    QTest::newRow("unknown") << QStringLiteral("--nope") << 2 << QStringLiteral("Unknown option");
}

// The built program answers on a machine without a display (the X platform it is told to use
// cannot connect) while another instance runs: no window, no instance check.
void TestCommandLine::answersWithoutDisplayOrInstance()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    TestEnvironment env;
    QVERIFY(env.isValid());
    const QString ready = QStringLiteral("Chat window visible after start-up: false");
    {
        // The block ends this first process before the checked run starts. Either line counts as
        // start-up finished.
        LumoraProcess once; // stores the scale the offscreen screen wants
        // Every process gets a local service address, so nothing outside the machine is contacted.
        once.setVariable(QStringLiteral("LUMORA_SERVICE_URL"),
                         QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(once.start());
        QVERIFY(once.waitForOutput(QStringLiteral("fileScale:")) || once.waitForOutput(ready));
    }
    LumoraProcess running;
    running.setVariable(QStringLiteral("LUMORA_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(running.start());
    // This instance must be ready before the asked one starts, so the asked one meets a running
    // instance and must ignore it.
    QVERIFY2(running.waitForOutput(ready), qPrintable(running.output()));

    LumoraProcess asked;
    asked.setProgram(QStringLiteral(LUMORA_PATH), {argument});
    // The xcb platform on display :999 cannot connect. The check that "xcb" never appears in the
    // output shows the answer came before any platform was set up.
    asked.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    asked.setVariable(QStringLiteral("DISPLAY"), QStringLiteral(":999"));
    asked.setVariable(QStringLiteral("LUMORA_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(asked.start());
    QCOMPARE(asked.waitForExit(), exitCode);
    QVERIFY2(asked.output().contains(output), qPrintable(asked.output()));
    QVERIFY(!asked.output().contains(QStringLiteral("xcb")));
}

// What a user pastes into a bug report: every keyboard of a real desk, whether it is an AI
// keyboard and why, without a display and without a serial number in full.
void TestCommandLine::diagnoseListsTheKeyboards()
{
    TestEnvironment env;
    QVERIFY(env.isValid());
    // The K120 is remembered by its ids and USB port. It has no serial number, so this is the
    // identity under which the report calls it an AI keyboard for having sent the key before.
    QVERIFY(!env.writeFile(QStringLiteral("config/lumora/configs/config.json"),
                           R"({"AiKeyboards": ["046d:c31c:046d:c31c@usb-1-2"]})")
                 .isEmpty());
    FakeSysfs sysfs;
    sysfs.plug(RealDevices::laptopKeyboard(true));
    sysfs.plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));
    sysfs.plug(RealDevices::logitechK120());
    sysfs.plug(RealDevices::dellKb216());
    sysfs.plug(RealDevices::gamingMouse());

    LumoraProcess asked;
    asked.setProgram(QStringLiteral(LUMORA_PATH), {QStringLiteral("--diagnose")});
    asked.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    asked.setVariable(QStringLiteral("DISPLAY"), QStringLiteral(":999"));
    // The program reads the fake tree instead of the machine's own, so the devices plugged above
    // are the ones listed.
    asked.setVariable(QStringLiteral("LUMORA_SYSFS_ROOT"), sysfs.root());
    QVERIFY(asked.start());
    QCOMPARE(asked.waitForExit(), 0);
    const QString output = asked.output();
    // Each entry is matched as a substring of the whole report, so a block may be split where its
    // lines vary, as the Dell entry is.
    const QStringList expected {
        "Keyboards remembered for having sent the AI key: 1",
        "Orvik Z19 AI\n  ids 3a91:0019, USB, wired (declares F20)\n"
        "  identity: serial number …0001\n"
        "  AI keyboard: yes, a model of the maker (keyboards.json)",
        "Logitech USB Keyboard\n  ids 046d:c31c, USB, wired (declares F20)\n"
        "  identity: model and USB port (no serial number) 046d:c31c@usb-1-2\n"
        "  AI keyboard: yes, it has sent the AI key before",
        "Dell KB216 Wired Keyboard\n  ids 413c:2113, USB, wired\n",
        "  AI keyboard: no, not a model of the maker, and it has not sent the AI key",
        "Logitech G502 HERO Gaming Mouse Keyboard\n  ids 046d:c08b, USB, wired (declares F20, "
        "also a pointer)",
        "  AI keyboard: no, the keyboard interface of a mouse",
        "AT Translated Set 2 keyboard\n  ids 0001:0001, built-in, wired (declares F20)\n"
        "  identity: none\n  AI keyboard: no, the computer's own keys",
    };
    for (const QString& part : expected)
        QVERIFY2(output.contains(part), qPrintable(part + QStringLiteral("\n---\n") + output));
    // The full serial number must never appear; the report shows only its last four characters.
    QVERIFY(!output.contains(QStringLiteral("OZ19A0001")));
    QVERIFY(!output.contains(QStringLiteral("xcb")));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
