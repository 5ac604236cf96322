/*
 * Decides which system keyboards count as AI keyboards, using a JSON list of the maker's vendor
 * and product ids and a set of keyboards remembered for having sent the AI key. load fills the
 * model list, judge classifies a keyboard through a fixed order of checks, and remember adds a
 * NotYetSeen keyboard to the set; remembered and setRemembered move that set to and from storage.
 * One read-write lock guards the models, the file name and the set, so readers can run together
 * and only load, remember and setRemembered write.
 */
#include "device/vendor/keyboardcatalog.h"

#include "core/installlayout.h"
#include "core/jsonfile.h"
#include "core/logging.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Matches exactly four lower-case hex digits: "3a91" passes, while "3A91" and "0x3a91" do not, so
// the file must already hold plain lower-case ids.
const QRegularExpression HexId(QStringLiteral("^[0-9a-f]{4}$"));

// "0x3A91" as the listing writes ids, "3a91" as the file does.
QString plainId(const QString& id)
{
    // Brings an id from the listing into the file's form, so "0x3A91" compares equal to "3a91".
    return (id.startsWith(QLatin1String("0x")) ? id.mid(2) : id).toLower();
}

} // namespace

KeyboardCatalog& KeyboardCatalog::instance()
{
    // Built once through the language's thread-safe static initialisation and never deleted.
    static KeyboardCatalog* catalog = [] {
        auto* created = new KeyboardCatalog;
        created->load(shippedFile());
        return created;
    }();
    return *catalog;
}

QString KeyboardCatalog::shippedFile()
{
    return InstallLayout::dataDir() + QStringLiteral("/keyboards.json");
}

int KeyboardCatalog::load(const QString& path)
{
    const JsonFile::Content content = JsonFile::read(path);
    QList<Model> models;
    const QJsonArray entries =
        content.document.object().value(QStringLiteral("keyboards")).toArray();
    // An unreadable or empty file only produces a warning; makerModels is still replaced below by
    // whatever entries were read, possibly none.
    if (content.status != JsonFile::Status::Loaded || entries.isEmpty())
        qCWarning(lcDevice) << "No keyboard models of the maker in" << path
                            << "; only keyboards that have sent the AI key count as AI keyboards";
    for (const QJsonValue& entry : entries) {
        const QJsonObject object = entry.toObject();
        Model model {object.value(QStringLiteral("vendor")).toString(),
                     object.value(QStringLiteral("product")).toString(),
                     object.value(QStringLiteral("name")).toString()};
        const bool anyProduct = model.product == QLatin1String("*");
        if (!HexId.match(model.vendor).hasMatch()
            || !(anyProduct || HexId.match(model.product).hasMatch())) {
            qCWarning(lcDevice) << "Skipped a keyboard model of" << path
                                << "(ids are four lower-case hex digits, or \"*\" for every "
                                   "product):"
                                << QJsonDocument(object).toJson(QJsonDocument::Compact);
            continue;
        }
        models.append(model);
    }
    // Parsing happens before the write lock is taken, so readers are blocked only for the swap;
    // the list is replaced as a whole, not merged.
    QWriteLocker locker(&lock);
    makerModels = models;
    file = path;
    return models.size();
}

QList<KeyboardCatalog::Model> KeyboardCatalog::models() const
{
    QReadLocker locker(&lock);
    return makerModels;
}

QString KeyboardCatalog::loadedFile() const
{
    QReadLocker locker(&lock);
    return file;
}

bool KeyboardCatalog::isMakerModel(const SystemKeyboards::Keyboard& keyboard) const
{
    // Takes no lock of its own; judge calls it while holding the read lock.
    const QString vendor = plainId(keyboard.vid);
    const QString product = plainId(keyboard.pid);
    return std::any_of(makerModels.begin(), makerModels.end(), [&](const Model& model) {
        return model.vendor == vendor
            && (model.product == product || model.product == QLatin1String("*"));
    });
}

KeyboardCatalog::Verdict KeyboardCatalog::judge(const SystemKeyboards::Keyboard& keyboard) const
{
    QReadLocker locker(&lock);
    // The order matters. Built-in, other-bus and serial-less keyboards are rejected before the
    // maker check, while a maker model is accepted before the mouse and receiver checks. A
    // remembered keyboard is recognised only after every rejection.
    if (keyboard.bus == SystemKeyboards::Bus::BuiltIn
        || keyboard.bus == SystemKeyboards::Bus::Other)
        return Verdict::BuiltIn;
    if (keyboard.serial.isEmpty())
        return Verdict::NoIdentity;
    if (isMakerModel(keyboard))
        return Verdict::MakerModel;
    if (keyboard.pointer)
        return Verdict::Pointer;
    if (keyboard.receiver)
        return Verdict::Receiver;
    return seen.contains(rememberKey(keyboard)) ? Verdict::SentTheAiKey : Verdict::NotYetSeen;
}

bool KeyboardCatalog::isAiKeyboard(Verdict verdict)
{
    return verdict == Verdict::MakerModel || verdict == Verdict::SentTheAiKey;
}

QString KeyboardCatalog::explain(Verdict verdict)
{
    switch (verdict) {
    case Verdict::MakerModel:
        return QStringLiteral("a model of the maker (keyboards.json)");
    case Verdict::SentTheAiKey:
        return QStringLiteral("it has sent the AI key before");
    case Verdict::NotYetSeen:
        return QStringLiteral("not a model of the maker, and it has not sent the AI key");
    case Verdict::Pointer:
        return QStringLiteral("the keyboard interface of a mouse");
    case Verdict::Receiver:
        return QStringLiteral("a receiver's own interface");
    case Verdict::BuiltIn:
        return QStringLiteral("the computer's own keys (a laptop's mic-mute key may send F20)");
    case Verdict::NoIdentity:
        return QStringLiteral("it has no serial number, address or port to tell it apart");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString KeyboardCatalog::rememberKey(const SystemKeyboards::Keyboard& keyboard)
{
    // vid "0x3A91", pid "0x0010" and serial "AB12" give "3a91:0010:AB12"; the serial keeps its
    // case.
    return plainId(keyboard.vid) + QLatin1Char(':') + plainId(keyboard.pid) + QLatin1Char(':')
        + keyboard.serial;
}

bool KeyboardCatalog::remember(const SystemKeyboards::Keyboard& keyboard)
{
    // judge takes and releases its read lock before the write lock is taken here. The lock as
    // declared is not recursive, so asking for the write lock while holding the read lock would
    // block forever.
    if (judge(keyboard) != Verdict::NotYetSeen)
        return false;
    QWriteLocker locker(&lock);
    seen.insert(rememberKey(keyboard));
    return true;
}

QStringList KeyboardCatalog::remembered() const
{
    QReadLocker locker(&lock);
    QStringList keys = seen.values();
    // Sorted because a QSet has no fixed order, so the stored list stays the same for the same
    // keys.
    keys.sort();
    return keys;
}

void KeyboardCatalog::setRemembered(const QStringList& keys)
{
    QWriteLocker locker(&lock);
    // Replaces the set without checking the form of the keys; duplicates collapse into one.
    seen = QSet<QString>(keys.begin(), keys.end());
}
