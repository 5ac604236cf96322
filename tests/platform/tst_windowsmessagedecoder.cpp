/*
 * Table tests for the two pure functions of WindowsMessageDecoder, which run without any window or
 * message loop. In aiKeyPresses one KeyState is shared by all records of a row, and each row lists
 * which records isAiKeyPress counts as a new press. Across the rows, a make of the AI key counts
 * only when that device is not already holding the key, and the device's break releases it. A
 * record counts as the AI key only if its type, make code, E0 flag and virtual key all match.
 * sysCommand checks which WM_SYSCOMMAND wParam values isMinimiseRestoreToggle accepts.
 */
#include "platform/windowsmessagedecoder.h"

#include <QtTest>

#include <cstdint>

using Decoder = WindowsMessageDecoder;

namespace {

// Used only to build a non-keyboard record that otherwise carries the AI key's numbers.
constexpr std::uint32_t RimTypeMouse = 0;
// Two distinct non-zero handles; rows that use 0 stand for input with no device.
constexpr std::uintptr_t KeyboardA = 0x1001; // hDevice of two keyboards
constexpr std::uintptr_t KeyboardB = 0x2002;

// Record fields in order: type, make code, flags, virtual key, device. extraFlags lets a row add
// the break flag or the E0 flag.
Decoder::KeyRecord aiMake(std::uint16_t extraFlags = 0, std::uintptr_t device = KeyboardA)
{
    return {Decoder::RimTypeKeyboard, Decoder::AiKeyMakeCode, extraFlags, Decoder::AiKeyVirtualKey,
            device};
}

// A release is the same record with KeyBreakFlag set.
Decoder::KeyRecord aiBreak(std::uintptr_t device = KeyboardA)
{
    return aiMake(Decoder::KeyBreakFlag, device);
}

// A key other than the AI key, on KeyboardA; flags lets a row send its release.
Decoder::KeyRecord otherKey(std::uint16_t flags = 0)
{
    return {Decoder::RimTypeKeyboard, 0x1E, flags, 0x41, KeyboardA}; // "A"
}

} // namespace

// Needed so that QVector<KeyRecord> can serve as a QTest data column.
Q_DECLARE_METATYPE(QVector<Decoder::KeyRecord>)

class TestWindowsMessageDecoder : public QObject
{
    Q_OBJECT

private slots:
    void aiKeyPresses_data();
    void aiKeyPresses();
    void sysCommand_data();
    void sysCommand();
};

void TestWindowsMessageDecoder::aiKeyPresses_data()
{
    QTest::addColumn<QVector<Decoder::KeyRecord>>("records");
    QTest::addColumn<QVector<bool>>("presses");

    QTest::newRow("press") << QVector<Decoder::KeyRecord> {aiMake()} << QVector<bool> {true};
    QTest::newRow("press and release")
        << QVector<Decoder::KeyRecord> {aiMake(), aiBreak()} << QVector<bool> {true, false};
    QTest::newRow("release alone")
        << QVector<Decoder::KeyRecord> {aiBreak()} << QVector<bool> {false};
    // A held key repeats its make without any break, so only the first make counts, and the break
    // never counts.
    QTest::newRow("held: auto-repeat makes")
        << QVector<Decoder::KeyRecord> {aiMake(), aiMake(), aiMake(), aiMake(), aiBreak()}
        << QVector<bool> {true, false, false, false, false};
    QTest::newRow("two presses") << QVector<Decoder::KeyRecord> {aiMake(), aiBreak(), aiMake(),
                                                                 aiBreak()}
                                 << QVector<bool> {true, false, true, false};
    QTest::newRow("other keys while held")
        << QVector<Decoder::KeyRecord> {aiMake(), otherKey(), otherKey(Decoder::KeyBreakFlag),
                                        aiMake()}
        << QVector<bool> {true, false, false, false};
    // Trace: make true; the release of "A" changes nothing; the next make is false because the key
    // is still held; the break is false and ends the hold; the last make is true again.
    QTest::newRow("other key's release does not end the hold")
        << QVector<Decoder::KeyRecord> {aiMake(), otherKey(Decoder::KeyBreakFlag), aiMake(),
                                        aiBreak(), aiMake()}
        << QVector<bool> {true, false, false, false, true};
    QTest::newRow("other key") << QVector<Decoder::KeyRecord> {otherKey(),
                                                               otherKey(Decoder::KeyBreakFlag)}
                               << QVector<bool> {false, false};
    // The type field must be keyboard, even when the make code and virtual key match.
    QTest::newRow("mouse record with the same number")
        << QVector<Decoder::KeyRecord> {{RimTypeMouse, Decoder::AiKeyMakeCode, 0,
                                         Decoder::AiKeyVirtualKey, KeyboardA}}
        << QVector<bool> {false};
    // E0 6B is "Launch App 1" (the calculator or "My Computer" key of many keyboards).
    QTest::newRow("E0-prefixed make is another key")
        << QVector<Decoder::KeyRecord> {aiMake(Decoder::KeyE0Flag),
                                        aiMake(std::uint16_t(Decoder::KeyE0Flag
                                                             | Decoder::KeyBreakFlag))}
        << QVector<bool> {false, false};
    // The E0 make does not mark the AI key as held, so the plain make after it still counts.
    QTest::newRow("E0 key held does not hide the AI key")
        << QVector<Decoder::KeyRecord> {aiMake(Decoder::KeyE0Flag), aiMake(), aiBreak()}
        << QVector<bool> {false, true, false};
    // The make code alone is not enough: virtual key 0x6B does not count.
    QTest::newRow("F20's make code with another virtual key")
        << QVector<Decoder::KeyRecord> {{Decoder::RimTypeKeyboard, Decoder::AiKeyMakeCode, 0, 0x6B,
                                         KeyboardA}}
        << QVector<bool> {false};
    // Holds are kept per device. A true, B true, A again false, A's break false, B still held so
    // false, A after its break true.
    QTest::newRow("two keyboards hold their keys apart")
        << QVector<Decoder::KeyRecord> {aiMake(0, KeyboardA), aiMake(0, KeyboardB),
                                        aiMake(0, KeyboardA), aiBreak(KeyboardA),
                                        aiMake(0, KeyboardB), aiMake(0, KeyboardA)}
        << QVector<bool> {true, true, false, false, false, true};
    // Device 0 is still tracked: make true, break false, make true.
    QTest::newRow("made-up input (no device)")
        << QVector<Decoder::KeyRecord> {aiMake(0, 0), aiBreak(0), aiMake(0, 0)}
        << QVector<bool> {true, false, true};
}

void TestWindowsMessageDecoder::aiKeyPresses()
{
    QFETCH(QVector<Decoder::KeyRecord>, records);
    QFETCH(QVector<bool>, presses);
    // A fresh state for each row, so no hold carries over from one row to the next.
    Decoder::KeyState state;
    QVector<bool> seen;
    for (const Decoder::KeyRecord& record : records)
        seen.append(Decoder::isAiKeyPress(record, state));
    QCOMPARE(seen, presses);
}

void TestWindowsMessageDecoder::sysCommand_data()
{
    QTest::addColumn<quint64>("wParam");
    QTest::addColumn<bool>("toggle");

    QTest::newRow("SC_MINIMIZE") << quint64(0xF020) << true;
    QTest::newRow("SC_RESTORE") << quint64(0xF120) << true;
    // The system uses the low four bits itself (e.g. a command from the title-bar icon).
    QTest::newRow("SC_MINIMIZE with low bits") << quint64(0xF022) << true;
    // Masking off the low four bits gives 0xF12F → 0xF120, which is SC_RESTORE.
    QTest::newRow("SC_RESTORE with low bits") << quint64(0xF12F) << true;
    QTest::newRow("SC_MAXIMIZE") << quint64(0xF030) << false;
    QTest::newRow("SC_CLOSE") << quint64(0xF060) << false;
    QTest::newRow("SC_MOVE") << quint64(0xF010) << false;
    QTest::newRow("SC_SIZE") << quint64(0xF000) << false;
    // Clearing only bit 0x100 would take these for minimise.
    QTest::newRow("SC_MINIMIZE | 0x100 is not SC_RESTORE") << quint64(0xF100) << false;
    QTest::newRow("SC_MOUSEMENU") << quint64(0xF090) << false;
    // A zero wParam is no command at all.
    QTest::newRow("zero") << quint64(0) << false;
}

void TestWindowsMessageDecoder::sysCommand()
{
    QFETCH(quint64, wParam);
    QFETCH(bool, toggle);
    // The column is quint64 so one table serves both pointer widths; every value here fits in 16
    // bits, so the cast loses nothing.
    QCOMPARE(Decoder::isMinimiseRestoreToggle(std::uintptr_t(wParam)), toggle);
}

QTEST_GUILESS_MAIN(TestWindowsMessageDecoder)
#include "tst_windowsmessagedecoder.moc"
