/*
 * Table-driven checks of the rules behind the device list. They cover how
 * DeviceHandler::filterDevices keeps one entry per product and how DeviceHandler::listChanged
 * compares two lists. They also cover which image paths DeviceListManager builds, how a DeviceInfo
 * rewrites its battery fields on a device change, and what a fresh DeviceDataInfo holds. Lists are
 * written as short "name/connect/path" text, which parse turns into the variant maps the handler
 * reads. describe turns results back into that text, so a failed comparison prints readable
 * entries.
 */
#include "device/devicedatainfo.h"
#include "device/devicehandler.h"
#include "device/deviceinfo.h"
#include "device/devicelistmanager.h"
#include "device/vendor/basedevice.h"

#include <QtTest>

namespace {

// Builds one list entry with the three keys the rules read: name, connectType and path.
QVariant entry(const QString& name, const QString& connect, const QString& path)
{
    return QVariantMap {{QStringLiteral("name"), name},
                        {QStringLiteral("connectType"), connect},
                        {QStringLiteral("path"), path}};
}

// "name/connect/path" of each entry, for readable comparisons.
QStringList describe(const QVariantList& list)
{
    QStringList result;
    for (const QVariant& item : list) {
        const QVariantMap map = item.toMap();
        result << QStringLiteral("%1/%2/%3")
                      .arg(map.value(QStringLiteral("name")).toString(),
                           map.value(QStringLiteral("connectType")).toString(),
                           map.value(QStringLiteral("path")).toString());
    }
    return result;
}

QVariantList parse(const QString& text)
{
    QVariantList list;
    // Empty parts are skipped, so "" parses to an empty list. A missing or empty segment reads as
    // an empty string: "M//c" has name M, connection "" and path c.
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('/'));
        list << entry(parts.value(0), parts.value(1), parts.value(2));
    }
    return list;
}

} // namespace

class TestDeviceRules : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void filterKeepsKeyboardsWithTheirSerials();
    void listComparison_data();
    void listComparison();
    void imagePaths_data();
    void imagePaths();
    void statusMap_data();
    void statusMap();
    void freshRecord();
};

void TestDeviceRules::filter_data()
{
    // The rows encode these rules. Wired and ble outrank wireless whatever their order. Between
    // wired and ble the later entry wins, and between two wireless entries the earlier one wins.
    // Any connection other than exactly wired, wireless or ble is removed; case counts, so "Wired"
    // is dropped. Results are sorted by character code, so "B" comes before "a".
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("wired beats a later wireless") << "K/wired/a K/wireless/b"
                                                  << "K/wired/a";
    QTest::newRow("wired beats an earlier wireless") << "K/wireless/b K/wired/a"
                                                     << "K/wired/a";
    QTest::newRow("ble beats wireless") << "K/wireless/b K/ble/c"
                                        << "K/ble/c";
    QTest::newRow("last wired wins") << "K/wired/a K/ble/c"
                                     << "K/ble/c";
    QTest::newRow("first wireless wins") << "K/wireless/a K/wireless/b"
                                         << "K/wireless/a";
    QTest::newRow("unknown connection dropped") << "K/usb/a L/Wired/b M//c"
                                                << "";
    QTest::newRow("ordered by name") << "b/wired/1 B/wired/2 a/wired/3"
                                     << "B/wired/2 a/wired/3 b/wired/1";
}

void TestDeviceRules::filter()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(describe(DeviceHandler::filterDevices(parse(input))), describe(parse(expected)));
}

// Entries that carry their keyboard's serial are one product of that name and serial: two
// keyboards of one model stay two.
void TestDeviceRules::filterKeepsKeyboardsWithTheirSerials()
{
    // Serials 1, 2, 1, 2 split the K entries into two products. Serial 1 has a (wired) and c
    // (wireless), so a is kept. Serial 2 has b and d, both wired, so the later one, d, is kept.
    QVariantList list = parse(QStringLiteral("K/wired/a K/wired/b K/wireless/c K/wired/d"));
    const QStringList serials {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                               QStringLiteral("2")};
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap entry = list.at(i).toMap();
        entry.insert(QStringLiteral("sn"), serials.at(i));
        list[i] = entry;
    }
    QCOMPARE(describe(DeviceHandler::filterDevices(list)),
             QStringList({QStringLiteral("K/wired/a"), QStringLiteral("K/wired/d")}));
}

void TestDeviceRules::listComparison_data()
{
    // Only the set of paths matters. Reordering entries, or changing the name and connection under
    // the same path, is no change. A new, missing or replaced path is a change.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("changed");
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("first device") << ""
                                  << "K/wired/a" << true;
    QTest::newRow("last device gone") << "K/wired/a"
                                      << "" << true;
    QTest::newRow("same paths, other order") << "K/wired/a L/wired/b"
                                             << "L/wired/b K/wired/a" << false;
    QTest::newRow("other values, same path") << "K/wired/a"
                                             << "Q/ble/a" << false;
    QTest::newRow("replaced by another") << "K/wired/a"
                                         << "L/wired/b" << true;
    QTest::newRow("one more") << "K/wired/a"
                              << "K/wired/a L/wired/b" << true;
}

void TestDeviceRules::listComparison()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(bool, changed);
    QCOMPARE(DeviceHandler::listChanged(parse(current), parse(next)), changed);
}

void TestDeviceRules::imagePaths_data()
{
    // Type 0 maps to the prefix "kb_" and type 1 to "ms_", each followed by the connection and
    // "_". Type 2 and unknown types get only the icon folder.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("typeImage");
    QTest::newRow("wireless keyboard") << 0 << "wireless"
                                       << "qrc:/Image/Icon/kb_wireless_";
    QTest::newRow("wired keyboard") << 0 << "wired"
                                    << "qrc:/Image/Icon/kb_wired_";
    QTest::newRow("ble mouse") << 1 << "ble"
                               << "qrc:/Image/Icon/ms_ble_";
    QTest::newRow("no product image") << 2 << "wired"
                                      << "qrc:/Image/Icon/";
    QTest::newRow("unknown type") << 7 << "wired"
                                  << "qrc:/Image/Icon/";
}

void TestDeviceRules::imagePaths()
{
    QFETCH(int, type);
    QFETCH(QString, connect);
    QFETCH(QString, typeImage);
    QCOMPARE(DeviceListManager::typeImageSource(type, connect), typeImage);
    // The product image ignores type and connection: "Z19 AI" always gives "qrc:/Image/Device/Z19
    // AI.png".
    QCOMPARE(DeviceListManager::imageSource(QStringLiteral("Z19 AI")),
             QStringLiteral("qrc:/Image/Device/Z19 AI.png"));
}

// The status handler overwrites both battery fields at every change.
void TestDeviceRules::statusMap_data()
{
    // A missing key resets its field to status 0 or battery "" rather than keeping the old value.
    // Each field converts from text or number: "1" gives 1, and 40 gives "40".
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("battery");
    QTest::newRow("both") << QVariantMap {{"BatStatus", 2}, {"Electricity", "85"}} << 2 << "85";
    QTest::newRow("none") << QVariantMap {} << 0 << "";
    QTest::newRow("other keys only") << QVariantMap {{"Mode", 3}} << 0 << "";
    QTest::newRow("status as text")
        << QVariantMap {{"BatStatus", "1"}, {"Electricity", 40}} << 1 << "40";
}

void TestDeviceRules::statusMap()
{
    QFETCH(QVariantMap, values);
    QFETCH(int, status);
    QFETCH(QString, battery);
    // A wrapper around a device that never opens: the status handler is reached through the
    // device's signal, as the library would reach it.
    DeviceInfo wrapper;
    // The previous record holds 9 and "99", values no row expects, so any field the handler kept
    // unchanged would show.
    DeviceDataInfo previous;
    previous.batteryStatus = 9;
    previous.batteryValue = QStringLiteral("99");
    wrapper.setDeviceDataInfo(previous);
    auto* device = new BaseDevice(QStringLiteral("K"), QStringLiteral("wired"));
    wrapper.setDevice(device);
    wrapper.open();
    QSignalSpy updates(&wrapper, &DeviceInfo::updateDeviceDataInfo);
    emit device->emitCustomChange(values);
    // One change emits exactly one update.
    QCOMPARE(updates.count(), 1);
    const DeviceDataInfo record = updates.first().first().value<DeviceDataInfo>();
    QCOMPARE(record.batteryStatus, status);
    QCOMPARE(record.batteryValue, battery);
    // The reset battery text is an empty string, not a null QString.
    QVERIFY(!record.batteryValue.isNull());
    // The wrapper stores the same record it emitted.
    QCOMPARE(wrapper.deviceDataInfo(), record);
}

void TestDeviceRules::freshRecord()
{
    const DeviceDataInfo record;
    // A fresh record's battery text is empty but not null, while its path stays null.
    QVERIFY(record.batteryValue.isEmpty() && !record.batteryValue.isNull());
    QVERIFY(record.devicePath.isNull());
    QCOMPARE(record.isOpen, false);
    QCOMPARE(record.batteryStatus, 0);
    QCOMPARE(record.deviceType, 0);
}

QTEST_GUILESS_MAIN(TestDeviceRules)
#include "tst_devicerules.moc"
