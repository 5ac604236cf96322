/*
 * Reads one kernel input device from its sysfs folder. The constructor resolves the folder to its
 * canonical path. Every accessor then reads one small attribute file below it, fresh on each call,
 * with nothing cached. Capability checks parse the kernel's hexadecimal bitmaps through bitmapHas,
 * and isKeyboard and isPointer combine several of those checks.
 */
#include "platform/linux/sysfsinputdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

SysfsInputDevice::SysfsInputDevice(const QString& folder)
    : folder(QFileInfo(folder).canonicalFilePath())
{ }

bool SysfsInputDevice::exists() const
{
    // Only an input device folder has capabilities/ev, which tells it apart from other folders of
    // the device tree.
    return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/capabilities/ev"));
}

QString SysfsInputDevice::path() const
{
    return folder;
}

QByteArray SysfsInputDevice::readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Attributes are one line, at most a page.
    return file.read(4096).trimmed();
}

QByteArray SysfsInputDevice::attribute(const QString& relative) const
{
    return readAttribute(folder + QLatin1Char('/') + relative);
}

QString SysfsInputDevice::text(const QString& relative) const
{
    return QString::fromUtf8(attribute(relative));
}

QString SysfsInputDevice::name() const
{
    return text(QStringLiteral("name"));
}

QString SysfsInputDevice::uniq() const
{
    return text(QStringLiteral("uniq"));
}

int SysfsInputDevice::busType() const
{
    bool ok = false;
    // The kernel prints the bus in hex, so "0003" gives 3 (BusUsb); a missing or unparsable file
    // gives -1.
    const int bus = attribute(QStringLiteral("id/bustype")).toInt(&ok, 16);
    return ok ? bus : -1;
}

QString SysfsInputDevice::vendorId() const
{
    return text(QStringLiteral("id/vendor")).toLower();
}

QString SysfsInputDevice::productId() const
{
    return text(QStringLiteral("id/product")).toLower();
}

bool SysfsInputDevice::capability(const QString& kind, int bit) const
{
    return bitmapHas(attribute(QStringLiteral("capabilities/") + kind), bit, kernelWordBits());
}

bool SysfsInputDevice::hasKey(int code) const
{
    return capability(QStringLiteral("key"), code);
}

bool SysfsInputDevice::hasEvent(int type) const
{
    return capability(QStringLiteral("ev"), type);
}

bool SysfsInputDevice::hasRelative(int code) const
{
    return capability(QStringLiteral("rel"), code);
}

bool SysfsInputDevice::isKeyboard() const
{
    return hasEvent(EventKey) && hasKey(KeyA) && hasKey(KeySpace);
}

bool SysfsInputDevice::isPointer() const
{
    return hasEvent(EventRelative) && hasRelative(RelativeX) && hasRelative(RelativeY)
        && hasKey(ButtonLeft);
}

bool SysfsInputDevice::bitmapHas(const QByteArray& text, int bit, int wordBits)
{
    if (bit < 0 || wordBits <= 0)
        return false;
    // The last word holds bits 0 up to wordBits - 1, so words are counted from the end of the
    // list. For "1 0" with 64-bit words, bit 64 has index 1 and reads the word "1", giving true.
    const QList<QByteArray> words = text.simplified().split(' ');
    const int index = bit / wordBits;
    // Splitting an empty text still yields one empty word, hence the explicit check for empty
    // text.
    if (text.trimmed().isEmpty() || index >= words.size())
        return false;
    bool ok = false;
    const quint64 word = words.at(words.size() - 1 - index).toULongLong(&ok, 16);
    return ok && (word >> (bit % wordBits)) & 1U;
}

int SysfsInputDevice::kernelWordBits()
{
    // Computed once from the architecture of the running CPU, not the one the program was built
    // for.
    static const int bits =
        QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? 64 : 32;
    return bits;
}

QString SysfsInputDevice::eventNode() const
{
    // Only an "event*" subfolder counts; if there are several, the first in the listing's order is
    // used.
    const QStringList events = QDir(folder).entryList({QStringLiteral("event*")}, QDir::Dirs);
    return events.isEmpty() ? QString() : QStringLiteral("/dev/input/") + events.first();
}
