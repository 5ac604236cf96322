/*
 * Decides, from HID usages, interface paths and configuration manager instance ids, which keyboard
 * collections exist, how they are connected and which physical device they belong to. It does this
 * with plain string and number checks only. Callers first turn an interface path into an instance
 * id with instanceIdOfInterface. They then pass that id and its ancestors, nearest first, to
 * physicalKey, identity or isBuiltIn. Those three walk the ancestors and ask bluetoothAddress and
 * isUsbDevice about each one, so the nearest USB device or Bluetooth address decides. The
 * anonymous helpers do the case folding, splitting and hex formatting they share.
 */
#include "platform/hidkeyboardrules.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

// Takes its argument by value and returns the changed copy. Each wide character goes through
// towlower, so the result follows the C locale.
std::wstring lowered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(std::wint_t(c))); });
    return text;
}

std::wstring uppered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towupper(std::wint_t(c))); });
    return text;
}

// If text is shorter than prefix, the compared part differs in length, so the result is false
// rather than an out-of-range read.
bool startsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The parts of "ENUMERATOR\HARDWARE\INSTANCE".
std::vector<std::wstring> instanceParts(const std::wstring& instanceId)
{
    // Starts with one empty part, so an empty id gives one empty part and a trailing backslash
    // gives an empty last part; "USB\VID_1\SN" gives three parts.
    std::vector<std::wstring> parts(1);
    for (const wchar_t c : instanceId) {
        if (c == L'\\')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Twelve hex digits, as Windows writes a Bluetooth address into an instance id.
bool isAddress(const std::wstring& text)
{
    // Exactly twelve characters, every one a hex digit; anything shorter, longer or with another
    // character is not an address.
    return text.size() == 12 && std::all_of(text.begin(), text.end(), [](wchar_t c) {
               return std::iswxdigit(std::wint_t(c)) != 0;
           });
}

std::wstring formatAddress(const std::wstring& digits)
{
    std::wstring address;
    // Walks the digits two at a time: "A483E71C220F" becomes "a4:83:e7:1c:22:0f".
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (!address.empty())
            address += L':';
        address += lowered(digits.substr(i, 2));
    }
    return address;
}

std::wstring hex4(unsigned short id)
{
    wchar_t text[8];
    // Four lower-case digits plus the terminator fit the eight-character buffer, since the
    // argument is at most 0xffff.
    std::swprintf(text, 8, L"%04x", unsigned(id));
    return text;
}

} // namespace

bool HidKeyboardRules::isKeyboardCollection(unsigned short usagePage, unsigned short usage)
{
    return usagePage == GenericDesktopPage && usage == KeyboardUsage;
}

bool HidKeyboardRules::isPointerCollection(unsigned short usagePage, unsigned short usage)
{
    return usagePage == GenericDesktopPage && (usage == MouseUsage || usage == PointerUsage);
}

bool HidKeyboardRules::hasAiKey(const std::vector<ButtonRange>& buttons)
{
    // True if any range on the keyboard page spans F20, so a range of 0x00 to 0x73 counts as well
    // as a single usage of 0x6F.
    return std::any_of(buttons.begin(), buttons.end(), [](const ButtonRange& range) {
        return range.usagePage == KeyboardPage && range.usageMin <= F20Usage
            && F20Usage <= range.usageMax;
    });
}

std::string HidKeyboardRules::connectType(const std::wstring& devicePath)
{
    // The HID-over-Bluetooth service (classic) and the HID-over-GATT service (low energy) name
    // the device in its path.
    const std::wstring path = lowered(devicePath);
    // Both the classic and the low energy service give "ble"; every other path, receivers
    // included, gives "wired".
    const bool bluetooth =
        path.find(L"{00001124-0000-1000-8000-00805f9b34fb}") != std::wstring::npos
        || path.find(L"{00001812-0000-1000-8000-00805f9b34fb}") != std::wstring::npos;
    return bluetooth ? "ble" : "wired";
}

bool HidKeyboardRules::isReceiverName(const std::wstring& product)
{
    const std::wstring name = lowered(product);
    // A substring match on the lower-cased text, so "USB Receiver" and "Nano 2.4G Dongle" both
    // count.
    return name.find(L"receiver") != std::wstring::npos
        || name.find(L"dongle") != std::wstring::npos || name.find(L"2.4g") != std::wstring::npos
        || name.find(L"2.4 g") != std::wstring::npos;
}

std::string HidKeyboardRules::idText(unsigned short id)
{
    char text[8];
    // "0x" plus four digits plus the terminator is seven characters, within the buffer: 0x46d
    // becomes "0x046d".
    std::snprintf(text, sizeof(text), "0x%04x", unsigned(id));
    return text;
}

std::wstring HidKeyboardRules::instanceIdOfInterface(const std::wstring& interfacePath)
{
    std::wstring id = interfacePath;
    // Strips only the first of the three prefixes that matches.
    for (const wchar_t* prefix : {L"\\\\?\\", L"\\\\.\\", L"\\??\\"}) {
        if (startsWith(id, prefix)) {
            id.erase(0, std::wcslen(prefix));
            break;
        }
    }
    // The interface class's GUID ends the path: "#{4d1e55b2-…}".
    const std::size_t guid = id.rfind(L"#{");
    // The GUID tail is cut only when the path really ends in '}'. Then each '#' becomes a
    // separator: "\\?\hid#vid_1#6&1f&0&0001#{…}" gives "HID\VID_1\6&1F&0&0001".
    if (guid != std::wstring::npos && !id.empty() && id.back() == L'}')
        id.erase(guid);
    std::replace(id.begin(), id.end(), L'#', L'\\');
    return uppered(id);
}

bool HidKeyboardRules::isUsbDevice(const std::wstring& instanceId)
{
    const std::wstring id = uppered(instanceId);
    // A USB device id has exactly three parts and no "&MI_" interface marker:
    // "USB\VID_3A91&PID_0019\OZ19A0001" passes, while "USB\VID_3A91&PID_0019&MI_00\7&1&0&0000"
    // does not.
    return startsWith(id, L"USB\\VID_") && instanceParts(id).size() == 3
        && id.find(L"&MI_") == std::wstring::npos;
}

std::wstring HidKeyboardRules::bluetoothAddress(const std::wstring& instanceId)
{
    const std::wstring id = uppered(instanceId);
    const std::vector<std::wstring> parts = instanceParts(id);
    // Any id without exactly three parts, or of another enumerator, has no address.
    if (parts.size() != 3)
        return {};
    // Classic: "BTHENUM\{…}_VID&…\8&2B3C&0&A483E71C220F_C00000000".
    if (parts[0] == L"BTHENUM") {
        // Tracing the classic example, the part before '_' is "8&2B3C&0&A483E71C220F". The text
        // after its last '&' is "A483E71C220F". With no '&' at all, rfind gives npos and npos + 1
        // wraps to 0, so the whole instance is tested.
        const std::wstring instance = parts[2].substr(0, parts[2].find(L'_'));
        const std::wstring last = instance.substr(instance.rfind(L'&') + 1);
        return isAddress(last) ? formatAddress(last) : std::wstring();
    }
    // Low energy: "BTHLEDEVICE\{…}_DEV_VID&02046D_PID&B35B_REV&0001_D3417A905BE2\…".
    if (parts[0] == L"BTHLEDEVICE") {
        // The low energy address is the text after the last '_' of the hardware part,
        // "D3417A905BE2" in the example.
        const std::wstring last = parts[1].substr(parts[1].rfind(L'_') + 1);
        return isAddress(last) ? formatAddress(last) : std::wstring();
    }
    return {};
}

std::wstring HidKeyboardRules::physicalKey(const std::wstring& instanceId,
                                           const std::vector<std::wstring>& ancestors)
{
    // The nearest ancestor that is either a Bluetooth device or a USB device wins. All interfaces
    // and collections of one USB device therefore give the same upper-cased key, and every
    // collection of a Bluetooth device gives "bluetooth:" and its address.
    for (const std::wstring& ancestor : ancestors) {
        const std::wstring address = bluetoothAddress(ancestor);
        if (!address.empty())
            return L"bluetooth:" + address;
        if (isUsbDevice(ancestor))
            return uppered(ancestor);
    }
    return uppered(instanceId);
}

HidKeyboardRules::Identity HidKeyboardRules::identity(const std::wstring& reportedSerial,
                                                      unsigned short vendorId,
                                                      unsigned short productId,
                                                      const std::vector<std::wstring>& ancestors)
{
    // A serial the collection reports outranks everything the ancestors could give.
    if (!reportedSerial.empty())
        return {IdentityKind::Serial, reportedSerial};
    for (const std::wstring& ancestor : ancestors) {
        const std::wstring address = bluetoothAddress(ancestor);
        if (!address.empty())
            return {IdentityKind::Address, address};
        if (!isUsbDevice(ancestor))
            continue;
        // A USB device with a serial is named after it; without one Windows makes up an
        // instance from the hub and port ("5&1A2B3C4D&0&2"), which stays for that port.
        const std::wstring instance = instanceParts(ancestor).back();
        // An instance without '&' is taken as the device's serial. Otherwise, for vendor 0x3a91,
        // product 0x0019 and instance "5&1A2B3C4D&0&2", the result is
        // "3a91:0019@usb-5&1a2b3c4d&0&2".
        if (instance.find(L'&') == std::wstring::npos)
            return {IdentityKind::Serial, instance};
        return {IdentityKind::Port,
                hex4(vendorId) + L":" + hex4(productId) + L"@usb-" + lowered(instance)};
    }
    // No ancestor qualified: kind None with empty text.
    return {};
}

bool HidKeyboardRules::isBuiltIn(const std::wstring& instanceId,
                                 const std::vector<std::wstring>& ancestors)
{
    // The device the collections hang from: a laptop's keyboard is an ACPI device (HID over
    // I2C, or PS/2, which has no HID collection at all).
    std::vector<std::wstring> chain {instanceId};
    chain.insert(chain.end(), ancestors.begin(), ancestors.end());
    // Skips the collection's own HID ids and decides on the first id that is not HID: built in
    // only if that device is ACPI. A chain of HID ids only is not built in.
    for (const std::wstring& device : chain) {
        const std::wstring id = uppered(device);
        if (!startsWith(id, L"HID\\"))
            return startsWith(id, L"ACPI\\");
    }
    return false;
}
