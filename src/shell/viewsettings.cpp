/*
 * Reads and writes the chat window's keys in the configuration through the ConfigEngine, turning
 * stored JSON values into numbers, flags and lists and writing a default back when a key is
 * missing. Every accessor goes through value(), text() and store(), which hand the engine a fresh
 * QJsonDocument on each call, so the engine pointer is the only state kept here.
 */
#include "shell/viewsettings.h"

#include "core/configengine.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString SkinModeKey = QStringLiteral("SkinMode");
const QString FirstStartKey = QStringLiteral("FirstStart");
const QString ColorTypeKey = QStringLiteral("ColorType");
const QString ProdColorTypeSuffix = QStringLiteral("_prodColorType");
const QString AiKeyboardsKey = QStringLiteral("AiKeyboards");

// FirstStart is kept as the JSON text "true" or "false", not a JSON boolean, so that
// firstStartAccepted()'s text comparison matches what is written here.
QJsonValue boolText(bool value)
{
    return QJsonValue(value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool readsColorType(const QString& deviceName)
{
    return deviceName == QLatin1String("Z19") || deviceName == QLatin1String("Z46");
}

} // namespace

ViewSettings::ViewSettings(ConfigEngine* engine)
    : engine(engine)
{ }

int ViewSettings::skinMode()
{
    const QString stored = text(SkinModeKey);
    if (!stored.isEmpty())
        return stored.toInt();
    // Writes "0" so the file holds the key afterwards; a stored non-numeric text also reads as 0,
    // through QString::toInt.
    storeSkinMode(0);
    return 0;
}

void ViewSettings::storeSkinMode(int mode)
{
    store(SkinModeKey, QString::number(mode));
}

bool ViewSettings::firstStartAccepted()
{
    return text(FirstStartKey) == QLatin1String("true");
}

bool ViewSettings::firstStartEmpty()
{
    return text(FirstStartKey).isEmpty();
}

bool ViewSettings::storeFirstStart(bool accepted)
{
    // A stored JSON boolean true is not equal to the text "true", so it is rewritten as text and
    // true is returned.
    if (value(FirstStartKey) == boolText(accepted))
        return false;
    store(FirstStartKey, boolText(accepted));
    return true;
}

int ViewSettings::prodColorType(const QString& deviceName)
{
    if (deviceName.isEmpty())
        return -1;
    const QString key = deviceName + ProdColorTypeSuffix;
    const QJsonValue stored = value(key);
    // An empty text counts as absent. A stored text such as "2" is not a JSON number, so toInt
    // gives 0.
    if (!stored.isUndefined() && stored != QJsonValue(QString()))
        return stored.toInt(0);
    // For example, "Z19" with ColorType "3" stores and returns 3, "Z46" with an empty ColorType
    // gets 1, and any other name gets 1. The value is stored as a JSON number, so later reads
    // return it unchanged.
    int colorType = 1;
    if (readsColorType(deviceName)) {
        const QString configured = text(ColorTypeKey);
        if (!configured.isEmpty())
            colorType = configured.toInt();
    }
    store(key, colorType);
    return colorType;
}

QStringList ViewSettings::aiKeyboards()
{
    QStringList keys;
    // A key that is not an array reads as an empty array; entries that are not texts, or are empty
    // texts, are skipped.
    for (const QJsonValue& key : value(AiKeyboardsKey).toArray()) {
        if (key.isString() && !key.toString().isEmpty())
            keys << key.toString();
    }
    return keys;
}

void ViewSettings::storeAiKeyboards(const QStringList& keys)
{
    store(AiKeyboardsKey, QJsonArray::fromStringList(keys));
}

QJsonValue ViewSettings::value(const QString& key)
{
    QJsonDocument work;
    return engine->getValue(key, true, work);
}

QString ViewSettings::text(const QString& key)
{
    return value(key).toString();
}

void ViewSettings::store(const QString& key, const QJsonValue& value)
{
    QJsonDocument work;
    engine->setValue(key, value, work);
}
