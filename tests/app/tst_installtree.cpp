/*
 * Installs the build with cmake into a temporary prefix once, in initTestCase, and every later
 * test reads that one install: files are found through installed(), and programs run through
 * run(). The prefix directory is the only shared state, so every test depends on initTestCase
 * having succeeded. run() merges stdout and stderr into one returned text and writes the exit code
 * through its pointer: -1 after a timeout, -2 after a crash. The last tests start the installed
 * program itself, to show it reads its translations, keyboard list and defaults from share/lumora.
 */
#include "lumoraprocess.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Builds the names of the desktop entry, the metainfo file and every icon under share.
const QString AppId = QStringLiteral("com.orvik.lumora");
// A line the program prints once start-up is done; installedProgramFindsItsDefaults waits for it.
const QString Ready = QStringLiteral("Chat window visible after start-up: false");

} // namespace

// "cmake --install" into a fresh prefix, and the installed program run from there: it must find
// its translations and first-run defaults in share/lumora, not beside itself.
class TestInstallTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsTheLayout_data();
    void installsTheLayout();
    void installsNothingElseInBin();
    void iconSizes_data();
    void iconSizes();
    void validatorsAccept_data();
    void validatorsAccept();
    void installedProgramAnswersItsVersion();
    void installedProgramFindsItsTranslations();
    void installedProgramFindsItsKeyboardModels();
    void installedProgramFindsItsDefaults();

private:
    // Only joins the prefix and the relative path; whether the file exists is left to the caller.
    QString installed(const QString& relative) const;
    // Always writes *exitCode, whichever way the process ends; by default the child inherits the
    // test's own environment.
    QString run(const QString& program, const QStringList& arguments, int* exitCode,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // Created with the test object and removed with it; it must be valid before anything is
    // installed into it.
    QTemporaryDir prefix;
};

QString TestInstallTree::installed(const QString& relative) const
{
    return prefix.path() + QLatin1Char('/') + relative;
}

QString TestInstallTree::run(const QString& program, const QStringList& arguments, int* exitCode,
                             const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merged, so that a warning a program prints on stderr is part of the text the tests check.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits at most 120 s; a hung program is killed and then reaped, so its output can still be
    // read below.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
    } else {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }
    // Read only after the process has ended, so the text holds everything the process wrote.
    return QString::fromLocal8Bit(process.readAll());
}

void TestInstallTree::initTestCase()
{
    QVERIFY(prefix.isValid());
    int code = 0;
    // cmake --install <build dir> --prefix <dir> copies the build into the temporary prefix
    // instead of the configured one.
    const QString output = run(QStringLiteral(LUMORA_CMAKE),
                               {QStringLiteral("--install"), QStringLiteral(LUMORA_BUILD_DIR),
                                QStringLiteral("--prefix"), prefix.path()},
                               &code);
    // On failure, cmake's own output is the message.
    QVERIFY2(code == 0, qPrintable(output));
}

void TestInstallTree::installsTheLayout_data()
{
    QTest::addColumn<QString>("path");
    // Each row is named after its path, so a failure names the missing file.
    const QStringList files = {
        QStringLiteral("bin/lumora"),
        QStringLiteral("share/applications/%1.desktop").arg(AppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId),
        QStringLiteral("share/lumora/default/config.json"),
        QStringLiteral("share/lumora/translations/lumora_zh_CN.qm"),
        QStringLiteral("share/lumora/translations/lumora_en_US.qm"),
        QStringLiteral("share/lumora/keyboards.json"),
        QStringLiteral("lib/udev/hwdb.d/70-lumora-ai-key.hwdb"),
    };
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestInstallTree::installsTheLayout()
{
    QFETCH(QString, path);
    const QFileInfo info(installed(path));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    // An empty file would still pass isFile(), so its size is checked too.
    QVERIFY(info.size() > 0);
    // Only entries under bin/ must be executable.
    if (path.startsWith(QStringLiteral("bin/")))
        QVERIFY(info.isExecutable());
}

// Test programs, stand-ins and the simulator's control tool stay out of an installation.
void TestInstallTree::installsNothingElseInBin()
{
    // QDir::Files leaves subdirectories out; the list must hold exactly the one name.
    QCOMPARE(QDir(installed(QStringLiteral("bin"))).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("lumora")});
}

void TestInstallTree::iconSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestInstallTree::iconSizes()
{
    QFETCH(int, size);
    // For size 48 this loads share/icons/hicolor/48x48/apps/com.orvik.lumora.png. A missing file
    // gives a null image of size 0x0, and the size comparison fails.
    const QImage icon(
        installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId)));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // The mark is a disc: the corners are clear, the centre is not.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // For size 16 this reads pixel (8, 8), which must be fully opaque.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

void TestInstallTree::validatorsAccept_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry")
        << QStringLiteral("desktop-file-validate")
        << QStringList {installed(QStringLiteral("share/applications/%1.desktop").arg(AppId))};
    QTest::newRow("AppStream")
        << QStringLiteral("appstreamcli")
        << QStringList {QStringLiteral("validate"), QStringLiteral("--no-net"),
                        QStringLiteral("--pedantic"),
                        installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId))};
}

void TestInstallTree::validatorsAccept()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // A missing validator fails the row instead of skipping it.
    if (QStandardPaths::findExecutable(program).isEmpty())
        QFAIL(qPrintable(program + QStringLiteral(" is missing; run scripts/setup")));
    int code = 0;
    const QString output = run(program, arguments, &code);
    QVERIFY2(code == 0, qPrintable(output));
    // Both print nothing but success: a warning or a hint counts as a fault too.
    QVERIFY2(output.trimmed().isEmpty() || output.contains(QStringLiteral("successful")),
             qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("W:")) && !output.contains(QStringLiteral("I:"))
                 && !output.contains(QStringLiteral("P:")),
             qPrintable(output));
}

void TestInstallTree::installedProgramAnswersItsVersion()
{
    int code = 0;
    const QString output =
        run(installed(QStringLiteral("bin/lumora")), {QStringLiteral("--version")}, &code);
    QCOMPARE(code, 0);
    // An exact match, trailing newline included; because the channels are merged, any extra
    // warning makes it fail.
    QCOMPARE(output, QStringLiteral("Lumora 1.0.0\n"));
}

void TestInstallTree::installedProgramFindsItsKeyboardModels()
{
    int code = 0;
    const QString output =
        run(installed(QStringLiteral("bin/lumora")), {QStringLiteral("--diagnose")}, &code);
    QCOMPARE(code, 0);
    // The count of three models and the path inside the prefix show that keyboards.json was read
    // from the install, not from the build tree.
    QVERIFY2(output.contains(QStringLiteral("The maker's models: 3 in ")
                             + installed(QStringLiteral("share/lumora/keyboards.json"))),
             qPrintable(output));
}

void TestInstallTree::installedProgramFindsItsTranslations()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both LC_ALL and LANG are set, so the Chinese locale applies whichever one the program reads.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    int code = 0;
    const QString output = run(installed(QStringLiteral("bin/lumora")), {QStringLiteral("--help")},
                               &code, environment);
    QCOMPARE(code, 0);
    // This Chinese line from the help text appears only if lumora_zh_CN.qm was loaded from the
    // installed translations.
    QVERIFY2(output.contains(QStringLiteral("显示版本号并退出")), qPrintable(output));
}

// A first start reads the first-run defaults: the settings the app asks for at start come from
// share/lumora/default/config.json into the user's file.
void TestInstallTree::installedProgramFindsItsDefaults()
{
    // Supplies the config home that the stored file is read back from below.
    TestEnvironment env;
    QVERIFY(env.isValid());
    const QString program = installed(QStringLiteral("bin/lumora"));
    // At most two starts; the loop ends as soon as one of them prints Ready.
    for (int start = 0; start < 2; ++start) {
        LumoraProcess lumora;
        lumora.setProgram(program);
        lumora.setVariable(QStringLiteral("LUMORA_SERVICE_URL"),
                           QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(lumora.start());
        // The first start may only store the scale the offscreen screen wants and end.
        if (lumora.waitForOutput(Ready))
            break;
        // A start without Ready passes only as the first start, and only if it printed
        // "fileScale:". A second start without Ready always fails here.
        QVERIFY2(start == 0 && lumora.output().contains(QStringLiteral("fileScale:")),
                 qPrintable(lumora.output()));
    }
    QFile file(env.configHome() + QStringLiteral("/lumora/configs/config.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    // The values are compared as JSON strings; a stored number or bool would turn into an empty
    // QString and fail the comparison.
    QCOMPARE(stored.value(QStringLiteral("SkinMode")).toString(), QStringLiteral("0"));
    QCOMPARE(stored.value(QStringLiteral("StartUpAuto")).toString(), QStringLiteral("false"));
}

QTEST_GUILESS_MAIN(TestInstallTree)
#include "tst_installtree.moc"
