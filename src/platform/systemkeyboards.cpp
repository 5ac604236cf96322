#include "platform/systemkeyboards.h"

// The parts of the listing that are the same on every system; the listing itself is in the
// folder of each system.

QString SystemKeyboards::busName(Bus bus)
{
    switch (bus) {
    case Bus::Usb:
        return QStringLiteral("USB");
    case Bus::Bluetooth:
        return QStringLiteral("Bluetooth");
    case Bus::BuiltIn:
        return QStringLiteral("built-in");
    case Bus::Other:
        break;
    }
    return QStringLiteral("other");
}

QString SystemKeyboards::identityName(Identity identity)
{
    switch (identity) {
    case Identity::Serial:
        return QStringLiteral("serial number");
    case Identity::Address:
        return QStringLiteral("Bluetooth address");
    case Identity::Port:
        return QStringLiteral("model and USB port (no serial number)");
    case Identity::None:
        break;
    }
    return QStringLiteral("none");
}
