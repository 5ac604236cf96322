#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The hwdb entry the package installs, compiled and asked by systemd-hwdb itself in a root of
// its own: the maker's keyboards (over USB and Bluetooth) get PROG3 for the AI key's F20 usage,
// and no other keyboard gets anything from it.
class TestAiKeyHwdb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void query_data();
    void query();

private:
    QString hwdb(const QStringList& arguments);

    QString program;
    QTemporaryDir root;
};

void TestAiKeyHwdb::initTestCase()
{
    program = QStandardPaths::findExecutable(QStringLiteral("systemd-hwdb"));
    QVERIFY2(!program.isEmpty(), "systemd-hwdb is missing (scripts/setup installs udev)");
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("etc/udev/hwdb.d"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(LUMORA_HWDB_FILE),
                        folder + QStringLiteral("/70-lumora-ai-key.hwdb")));
    hwdb({QStringLiteral("update")});
    QVERIFY2(QFile::exists(root.filePath(QStringLiteral("etc/udev/hwdb.bin"))),
             "systemd-hwdb did not compile the entry");
}

QString TestAiKeyHwdb::hwdb(const QStringList& arguments)
{
    QProcess process;
    process.start(program, QStringList {QStringLiteral("--root"), root.path()} + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning() << "systemd-hwdb" << arguments << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestAiKeyHwdb::query_data()
{
    QTest::addColumn<QString>("modalias");
    QTest::addColumn<QString>("properties");
    // The tail is what the kernel writes for a keyboard: event types, keys, LEDs.
    const QString tail = QStringLiteral("e0111-e0,1,4,11,14,k71,72,73,74,75,BE,ram4,l0,1,2,sfw");
    const QString prog3 = QStringLiteral("KEYBOARD_KEY_7006f=prog3");
    QTest::newRow("Orvik Z19 AI over USB")
        << QStringLiteral("evdev:input:b0003v3A91p0019") + tail << prog3;
    QTest::newRow("Orvik Z46 AI over Bluetooth")
        << QStringLiteral("evdev:input:b0005v3A91p0046") + tail << prog3;
    QTest::newRow("Orvik's receiver")
        << QStringLiteral("evdev:input:b0003v3A91p0F01") + tail << prog3;
    QTest::newRow("another product of the vendor")
        << QStringLiteral("evdev:input:b0003v3A91p0999") + tail << QString();
    QTest::newRow("a Logitech K120")
        << QStringLiteral("evdev:input:b0003v046DpC31C") + tail << QString();
    QTest::newRow("a laptop's keyboard")
        << QStringLiteral("evdev:input:b0011v0001p0001eAB83-e0,1,4,11,14,k71,ram4,l0,1,2,sfw")
        << QString();
}

void TestAiKeyHwdb::query()
{
    QFETCH(QString, modalias);
    QFETCH(QString, properties);
    QCOMPARE(hwdb({QStringLiteral("query"), modalias}), properties);
}

QTEST_GUILESS_MAIN(TestAiKeyHwdb)
#include "tst_aikeyhwdb.moc"
