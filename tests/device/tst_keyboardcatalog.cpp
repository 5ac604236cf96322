/*
 * Checks the shared KeyboardCatalog, which loads the maker's keyboard models from a JSON file,
 * judges each system keyboard into a Verdict and remembers keyboards that sent the AI key. The
 * catalog is a single instance, so init clears the remembered list. cleanup clears it again and
 * reloads the shipped file, so a test that loaded a temporary file leaves nothing behind for the
 * next. Test keyboards are written with hex ids given without their "0x" prefix.
 */
#include "device/vendor/keyboardcatalog.h"

#include <QTemporaryDir>
#include <QtTest>

using Keyboard = SystemKeyboards::Keyboard;
using Verdict = KeyboardCatalog::Verdict;
using Bus = SystemKeyboards::Bus;

// Registered so that Verdict and Keyboard can be used as QFETCH table columns.
Q_DECLARE_METATYPE(KeyboardCatalog::Verdict)
Q_DECLARE_METATYPE(SystemKeyboards::Keyboard)

namespace {

Keyboard keyboard(const QString& vid, const QString& pid, const QString& serial, Bus bus = Bus::Usb)
{
    // Ids get the "0x" prefix that system keyboards carry. An empty serial means Identity::None;
    // any other serial means Identity::Serial.
    Keyboard result;
    result.name = QStringLiteral("K");
    result.vid = QStringLiteral("0x") + vid;
    result.pid = QStringLiteral("0x") + pid;
    result.serial = serial;
    result.identity =
        serial.isEmpty() ? SystemKeyboards::Identity::None : SystemKeyboards::Identity::Serial;
    result.bus = bus;
    return result;
}

} // namespace

// Which keyboards are AI keyboards: the maker's models from the shipped file, and those that
// sent the AI key; never a mouse's, a receiver's or the computer's own keys by a press.
class TestKeyboardCatalog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shippedFile();
    void modelsFile_data();
    void modelsFile();
    void verdicts_data();
    void verdicts();
    void rememberedKeyboards();

private:
    QString write(const QByteArray& content);

    // The folder lives as long as the test object, so every row writes the same file.
    QTemporaryDir dir;
};

void TestKeyboardCatalog::init()
{
    KeyboardCatalog::instance().setRemembered({});
}

void TestKeyboardCatalog::cleanup()
{
    KeyboardCatalog::instance().setRemembered({});
    KeyboardCatalog::instance().load(KeyboardCatalog::shippedFile());
}

// Writes the content to keyboards.json in the temporary folder, replacing earlier content. Returns
// the file's path, or an empty string if it could not be written.
QString TestKeyboardCatalog::write(const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("keyboards.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        return {};
    return path;
}

// The file the program ships lists the maker's keyboards under its vendor id.
void TestKeyboardCatalog::shippedFile()
{
    KeyboardCatalog& catalog = KeyboardCatalog::instance();
    // Loads at least two models, each under the lowercase vendor "3a91".
    QVERIFY(catalog.load(KeyboardCatalog::shippedFile()) >= 2);
    for (const KeyboardCatalog::Model& model : catalog.models())
        QCOMPARE(model.vendor, QStringLiteral("3a91"));
    // The keyboard's "0x3A91" is upper case, yet it is still judged the maker's model, so case is
    // ignored on the keyboard's side.
    QCOMPARE(catalog.judge(
                 keyboard(QStringLiteral("3A91"), QStringLiteral("0019"), QStringLiteral("SN"))),
             Verdict::MakerModel);
}

void TestKeyboardCatalog::modelsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("warnings");
    // "*" as the product stands for every product of the vendor and counts as one model.
    QTest::newRow("two models") << QByteArray(
        R"({"keyboards": [{"vendor": "3a91", "product": "0019", "name": "Z19"},
                                        {"vendor": "3a91", "product": "0046", "name": "Z46"}]})")
                                << 2 << 0;
    QTest::newRow("every product of a vendor")
        << QByteArray(R"({"keyboards": [{"vendor": "3a91", "product": "*", "name": "all"}]})") << 1
        << 0;
    // Six entries are each skipped with a warning: an upper-case vendor, a two-digit product, a
    // "0x" prefix, a number, a "*" vendor and a bare string. Only the last entry loads.
    QTest::newRow("ids that do not fit are skipped")
        << QByteArray(R"({"keyboards": [{"vendor": "3A91", "product": "0019"},
                                        {"vendor": "3a91", "product": "19"},
                                        {"vendor": "0x3a91", "product": "0019"},
                                        {"vendor": 14993, "product": "0019"},
                                        {"vendor": "*", "product": "0019"},
                                        "3a91:0019",
                                        {"vendor": "3a91", "product": "0019"}]})")
        << 1 << 6;
    // A missing "keyboards" list, broken JSON and an empty file each load nothing and warn once.
    QTest::newRow("no list") << QByteArray(R"({"keyboard": []})") << 0 << 1;
    QTest::newRow("not JSON") << QByteArray("{\"keyboards\": [") << 0 << 1;
    QTest::newRow("empty file") << QByteArray() << 0 << 1;
}

void TestKeyboardCatalog::modelsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, models);
    QFETCH(int, warnings);
    const QString path = write(content);
    QVERIFY(!path.isEmpty());
    // Each expected warning must arrive with "keyboard model" in its text, or the test fails.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keyboard model")));
    QCOMPARE(KeyboardCatalog::instance().load(path), models);
    QCOMPARE(KeyboardCatalog::instance().models().size(), models);
    // The loaded file is reported even when it gave no models.
    QCOMPARE(KeyboardCatalog::instance().loadedFile(), path);
}

void TestKeyboardCatalog::verdicts_data()
{
    // The rows cover every verdict. A BuiltIn or Other bus gives BuiltIn, the pointer flag gives
    // Pointer and the receiver flag gives Receiver. A maker model without an identity gives
    // NoIdentity.
    QTest::addColumn<Keyboard>("board");
    QTest::addColumn<Verdict>("verdict");
    const QString sn = QStringLiteral("SN-1");
    QTest::newRow("the maker's model") << keyboard("3a91", "0019", sn) << Verdict::MakerModel;
    QTest::newRow("the maker's model over Bluetooth")
        << keyboard("3a91", "0046", QStringLiteral("c0:ff:ee:00:19:01"), Bus::Bluetooth)
        << Verdict::MakerModel;
    QTest::newRow("another product of the maker's vendor")
        << keyboard("3a91", "0999", sn) << Verdict::NotYetSeen;
    QTest::newRow("a plain keyboard") << keyboard("046d", "c31c", sn) << Verdict::NotYetSeen;
    QTest::newRow("the maker's model without an identity")
        << keyboard("3a91", "0019", QString()) << Verdict::NoIdentity;
    QTest::newRow("the laptop's own")
        << keyboard("0001", "0001", sn, Bus::BuiltIn) << Verdict::BuiltIn;
    QTest::newRow("an I2C or virtual keyboard")
        << keyboard("06cb", "ce26", sn, Bus::Other) << Verdict::BuiltIn;
    Keyboard mouse = keyboard("046d", "c08b", sn);
    mouse.pointer = true;
    QTest::newRow("a gaming mouse") << mouse << Verdict::Pointer;
    Keyboard receiver = keyboard("046d", "c52b", sn);
    receiver.receiver = true;
    QTest::newRow("a receiver") << receiver << Verdict::Receiver;
    receiver.vid = QStringLiteral("0x3a91");
    receiver.pid = QStringLiteral("0x0f01");
    // The same receiver with the maker's ids is judged the maker's model, so the model check
    // outranks the receiver flag.
    QTest::newRow("the maker's receiver") << receiver << Verdict::MakerModel;
}

void TestKeyboardCatalog::verdicts()
{
    QFETCH(Keyboard, board);
    QFETCH(Verdict, verdict);
    KeyboardCatalog& catalog = KeyboardCatalog::instance();
    // Reloaded for each row because earlier tests may have loaded another file.
    QVERIFY(catalog.load(KeyboardCatalog::shippedFile()) > 0);
    QCOMPARE(catalog.judge(board), verdict);
    QCOMPARE(KeyboardCatalog::isAiKeyboard(verdict),
             verdict == Verdict::MakerModel || verdict == Verdict::SentTheAiKey);
    QVERIFY(!KeyboardCatalog::explain(verdict).isEmpty());
    // Only an ordinary keyboard becomes an AI keyboard by sending the key.
    QCOMPARE(catalog.remember(board), verdict == Verdict::NotYetSeen);
    QCOMPARE(catalog.judge(board),
             verdict == Verdict::NotYetSeen ? Verdict::SentTheAiKey : verdict);
}

// Remembered by model and identity: the same model with another serial is another keyboard.
void TestKeyboardCatalog::rememberedKeyboards()
{
    KeyboardCatalog& catalog = KeyboardCatalog::instance();
    const Keyboard first = keyboard("046d", "c31c", QStringLiteral("046d:c31c@usb-1-2"));
    const Keyboard second = keyboard("046d", "c31c", QStringLiteral("046d:c31c@usb-1-3"));
    QVERIFY(catalog.remember(first));
    // Remembering the same keyboard a second time reports false.
    QVERIFY(!catalog.remember(first));
    // The key is the vendor, product and serial joined by colons, without the "0x" prefixes.
    QCOMPARE(catalog.remembered(), QStringList {QStringLiteral("046d:c31c:046d:c31c@usb-1-2")});
    QCOMPARE(catalog.judge(second), Verdict::NotYetSeen);
    // setRemembered replaces the whole list, so first is forgotten and only second counts.
    catalog.setRemembered({KeyboardCatalog::rememberKey(second)});
    QCOMPARE(catalog.judge(first), Verdict::NotYetSeen);
    QCOMPARE(catalog.judge(second), Verdict::SentTheAiKey);
}

QTEST_GUILESS_MAIN(TestKeyboardCatalog)
#include "tst_keyboardcatalog.moc"
