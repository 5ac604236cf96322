/*
 * Checks how device arrivals are noticed. PresentDevices::systemCount counts entries in input and
 * hidraw folders under a root. QueryDevice wakes on a simulated plug or unplug. DeviceArrivals
 * either watches folders or counts entries, and can also be woken by hand. Tests point the code at
 * a temporary tree through LUMORA_SYSFS_ROOT, and cleanup unsets it and resets the simulator.
 */
#include "simulatedkeyboards.h"
#include "support/fakesysfs.h"
#include "support/realdevices.h"

#include "device/vendor/querydevice.h"
#include "platform/devicearrivals.h"
#include "platform/presentdevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

class TestPresentDevices : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void countsInputAndHidrawEntries_data();
    void countsInputAndHidrawEntries();
    void simulatedPlugWakesTheQuery();
    void keyboardInAMovedTree();
    void wakeEndsAWait();
    void countsWithoutAFolderToWatch();
};

void TestPresentDevices::cleanup()
{
    SimulatedKeyboards::reset();
    qunsetenv("LUMORA_SYSFS_ROOT");
}

void TestPresentDevices::countsInputAndHidrawEntries_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("expected");
    QTest::newRow("no folders") << QStringList {} << 0;
    // Every entry counts whatever its name: "input/mice" is counted like the event nodes.
    QTest::newRow("input only") << QStringList {"input/event0", "input/event1", "input/mice"} << 3;
    QTest::newRow("both") << QStringList {"input/event0", "hidraw/hidraw0", "hidraw/hidraw1"} << 3;
    // Entries of other classes are not counted, so one input entry gives 1.
    QTest::newRow("other classes ignored")
        << QStringList {"input/event0", "net/eth0", "sound/card0"} << 1;
}

void TestPresentDevices::countsInputAndHidrawEntries()
{
#ifndef Q_OS_LINUX
    QSKIP("the device classes are read on Linux only");
#endif
    QFETCH(QStringList, entries);
    QFETCH(int, expected);
    QTemporaryDir root;
    for (const QString& entry : entries) {
        // Creates the entry's class folder first, then an empty file inside it.
        QVERIFY(QDir(root.path()).mkpath(QFileInfo(entry).path()));
        // sysfs lists devices as links; files count the same.
        QFile file(root.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PresentDevices::systemCount(root.path()), expected);
}

// A simulated keyboard arrives like any other device: its plug wakes the waiting query.
void TestPresentDevices::simulatedPlugWakesTheQuery()
{
    SimulatedKeyboards::reset();
    QueryDevice query;
    // A zero timeout returns at once and reports no change before anything is plugged.
    QVERIFY(!query.waitForChange(0));
    DeviceSimulator::instance().plug(
        SimulatedKeyboards::keyboard(QStringLiteral("K"), QStringLiteral("A")));
    QVERIFY(query.waitForChange(5000));
    // The previous wait consumed the change, so none is left.
    QVERIFY(!query.waitForChange(0));
    DeviceSimulator::instance().unplug(QStringLiteral("A"));
    QVERIFY(query.waitForChange(5000));
}

// The folder watch notices a keyboard added to (and taken from) a moved tree.
void TestPresentDevices::keyboardInAMovedTree()
{
#ifndef Q_OS_LINUX
    QSKIP("sysfs is read on Linux only");
#endif
    // The simulated library is switched off so that arrivals come only from the fake tree.
    DeviceLibrary::setSimulated(false);
    FakeSysfs sysfs;
    qputenv("LUMORA_SYSFS_ROOT", sysfs.root().toUtf8());
    DeviceArrivals arrivals;
    // method() names the mechanism in use. The folder watch is expected here, and the method's
    // text is printed on failure.
    QVERIFY2(arrivals.method().contains(QStringLiteral("watch")), qPrintable(arrivals.method()));
    QVERIFY(!arrivals.wait(0));
    const QString input = sysfs.plug(RealDevices::orvikZ19(QStringLiteral("OZ19A0001")));
    QVERIFY(arrivals.wait(5000));
    // One keyboard, several links: one wake once they have settled.
    QVERIFY(!arrivals.wait(0));
    sysfs.unplug(input);
    QVERIFY(arrivals.wait(5000));
}

void TestPresentDevices::wakeEndsAWait()
{
    DeviceArrivals arrivals(DeviceArrivals::Source::WakeOnly);
    QElapsedTimer waited;
    waited.start();
    std::thread waker([&arrivals] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        arrivals.wake();
    });
    // A timeout of -1 waits with no limit. The wake from the other thread, about 50 ms later, ends
    // it.
    QVERIFY(arrivals.wait(-1));
    waker.join();
    // An elapsed time under 5 s shows the wait was ended by the wake.
    QVERIFY(waited.elapsed() < 5000);
    // The wake was consumed, so a new short wait finds nothing.
    QVERIFY(!arrivals.wait(10));
}

// Without a folder to watch (and not the real tree), the count is watched as before.
void TestPresentDevices::countsWithoutAFolderToWatch()
{
#ifndef Q_OS_LINUX
    QSKIP("sysfs is read on Linux only");
#endif
    QTemporaryDir root;
    qputenv("LUMORA_SYSFS_ROOT", root.path().toUtf8());
    DeviceArrivals arrivals;
    QVERIFY2(arrivals.method().contains(QStringLiteral("counting")), qPrintable(arrivals.method()));
    // Nothing changes for two poll intervals, so no wake is reported.
    QVERIFY(!arrivals.wait(2 * DeviceArrivals::PollIntervalMs));
    // A new hidraw entry raises the count, which the next poll notices.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("class/hidraw/hidraw0")));
    QVERIFY(arrivals.wait(5000));
}

QTEST_GUILESS_MAIN(TestPresentDevices)
#include "tst_presentdevices.moc"
