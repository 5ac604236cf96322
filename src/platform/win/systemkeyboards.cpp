/*
 * Lists present keyboards by enumerating every HID collection interface, reading each one's
 * attributes, usage, declared buttons and strings, and grouping collections that share one
 * physical key. A group counts when a member is a keyboard collection or declares the AI key, and
 * its chosen keys collection supplies the name, ids, identity, connection type and bus. Every
 * listing call enumerates afresh; nothing is cached.
 */
#include "platform/systemkeyboards.h"

#include "platform/hidkeyboardrules.h"

#include <QHash>

#include <windows.h>

#include <cfgmgr32.h>
#include <hidsdi.h>
#include <setupapi.h>

#include <vector>

// The rules' identity kinds are the listing's, one for one.
static_assert(
    int(HidKeyboardRules::IdentityKind::None) == int(SystemKeyboards::Identity::None)
        && int(HidKeyboardRules::IdentityKind::Serial) == int(SystemKeyboards::Identity::Serial)
        && int(HidKeyboardRules::IdentityKind::Address) == int(SystemKeyboards::Identity::Address)
        && int(HidKeyboardRules::IdentityKind::Port) == int(SystemKeyboards::Identity::Port),
    "identity kinds differ");

namespace {

// A HID collection opened for queries only: Windows keeps keyboards for itself, but the
// attributes, the strings and the report description can be read without access rights.
class HidHandle
{
public:
    // Desired access 0 opens the collection for queries only, and sharing read and write leaves it
    // open to the system and other programs; a failed open leaves INVALID_HANDLE_VALUE, which
    // isValid reports.
    explicit HidHandle(const std::wstring& path)
        : handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr))
    { }
    ~HidHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    // Not copyable, so each handle is closed exactly once, by its one owner.
    HidHandle(const HidHandle&) = delete;
    HidHandle& operator=(const HidHandle&) = delete;

    bool isValid() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle; }

private:
    HANDLE handle;
};

// One present HID collection and what is known of it.
struct Collection
{
    std::wstring path; // its interface path, which opens it
    std::wstring instance; // its device instance id
    std::vector<std::wstring> ancestors; // parent first
    HIDD_ATTRIBUTES attributes = {};
    USHORT usagePage = 0;
    USHORT usage = 0;
    bool aiKey = false;
    std::wstring product;
    std::wstring serial;
};

// HID strings are at most 126 wide characters; the buffer is counted in bytes.
std::wstring hidString(HANDLE handle, BOOLEAN(NTAPI* read)(HANDLE, PVOID, ULONG))
{
    // The buffer holds 128 zeroed wide characters, and the call is given two bytes less, so the
    // last one stays zero and the result is terminated even at full length; a failed read gives an
    // empty string.
    wchar_t buffer[128] = {};
    if (!read(handle, buffer, sizeof(buffer) - sizeof(wchar_t)))
        return {};
    return buffer;
}

std::vector<HidKeyboardRules::ButtonRange> inputButtons(PHIDP_PREPARSED_DATA data,
                                                        const HIDP_CAPS& caps)
{
    // Sized from the caps, but HidP_GetButtonCaps may lower count to the number it wrote, so the
    // loop runs to count, not to the vector size.
    std::vector<HIDP_BUTTON_CAPS> buttons(caps.NumberInputButtonCaps);
    USHORT count = caps.NumberInputButtonCaps;
    std::vector<HidKeyboardRules::ButtonRange> ranges;
    if (count == 0
        || HidP_GetButtonCaps(HidP_Input, buttons.data(), &count, data) != HIDP_STATUS_SUCCESS)
        return ranges;
    for (USHORT i = 0; i < count; ++i) {
        const HIDP_BUTTON_CAPS& button = buttons[i];
        HidKeyboardRules::ButtonRange range;
        range.usagePage = button.UsagePage;
        // A single-usage button becomes a range of one: usage 5 gives min 5 and max 5.
        range.usageMin = button.IsRange ? button.Range.UsageMin : button.NotRange.Usage;
        range.usageMax = button.IsRange ? button.Range.UsageMax : button.NotRange.Usage;
        ranges.push_back(range);
    }
    return ranges;
}

bool readCaps(HANDLE handle, Collection* collection)
{
    PHIDP_PREPARSED_DATA data = nullptr;
    if (!HidD_GetPreparsedData(handle, &data))
        return false;
    HIDP_CAPS caps = {};
    const bool read = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
    if (read) {
        collection->usagePage = caps.UsagePage;
        collection->usage = caps.Usage;
        collection->aiKey = HidKeyboardRules::hasAiKey(inputButtons(data, caps));
    }
    // Freed whether or not the caps were read; the caller gets false when they were not.
    HidD_FreePreparsedData(data);
    return read;
}

std::wstring deviceId(DEVINST instance)
{
    wchar_t id[MAX_DEVICE_ID_LEN] = {};
    return CM_Get_Device_IDW(instance, id, MAX_DEVICE_ID_LEN, 0) == CR_SUCCESS ? id
                                                                               : std::wstring();
}

std::vector<std::wstring> ancestorsOf(DEVINST instance)
{
    std::vector<std::wstring> ancestors;
    DEVINST parent = 0;
    // Walks up the device tree until CM_Get_Parent fails at the root, so the nearest parent comes
    // first; a parent whose id cannot be read is kept as an empty entry.
    while (CM_Get_Parent(&parent, instance, 0) == CR_SUCCESS) {
        ancestors.push_back(deviceId(parent));
        instance = parent;
    }
    return ancestors;
}

bool describe(Collection* collection)
{
    const HidHandle handle(collection->path);
    collection->attributes.Size = sizeof(collection->attributes);
    // Attributes need Size set first. A collection that cannot be opened, or whose attributes or
    // caps cannot be read, is not described; product and serial are read last and may be empty.
    if (!handle.isValid() || !HidD_GetAttributes(handle.get(), &collection->attributes)
        || !readCaps(handle.get(), collection))
        return false;
    collection->product = hidString(handle.get(), HidD_GetProductString);
    collection->serial = hidString(handle.get(), HidD_GetSerialNumberString);
    return true;
}

// Every present HID collection that can be read.
std::vector<Collection> hidCollections()
{
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    std::vector<Collection> collections;
    const HDEVINFO set =
        SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return collections;
    SP_DEVICE_INTERFACE_DATA interfaceData = {};
    interfaceData.cbSize = sizeof(interfaceData);
    // Enumeration ends when SetupDiEnumDeviceInterfaces fails, which it does past the last index.
    for (DWORD index = 0;
         SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &interfaceData); ++index) {
        DWORD size = 0;
        // This first call has no buffer and only reports the needed size; it fails by design, so
        // its result is not checked.
        SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &size, nullptr);
        // A size below the fixed part of the detail structure cannot hold a path, so that
        // interface is skipped.
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        std::vector<BYTE> buffer(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // cbSize is the fixed structure size, not the buffer size, as SetupAPI requires for this
        // variable-length detail.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        SP_DEVINFO_DATA deviceData = {};
        deviceData.cbSize = sizeof(deviceData);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, size, nullptr,
                                              &deviceData))
            continue;
        Collection collection;
        collection.path = detail->DevicePath;
        collection.instance = deviceId(deviceData.DevInst);
        collection.ancestors = ancestorsOf(deviceData.DevInst);
        if (describe(&collection))
            collections.push_back(std::move(collection));
    }
    SetupDiDestroyDeviceInfoList(set);
    return collections;
}

// The collections of one physical device, in the system's order.
struct Group
{
    // Pointers into the collections vector, so that vector must outlive the groups and must not be
    // resized while they are used.
    std::vector<const Collection*> members;
};

SystemKeyboards::Keyboard keyboardOf(const Group& group)
{
    // The collection the keys come from: the keyboard that declares F20, else a keyboard.
    const Collection* keys = nullptr;
    bool pointer = false;
    for (const Collection* member : group.members) {
        const bool keyboard =
            HidKeyboardRules::isKeyboardCollection(member->usagePage, member->usage);
        // A later keyboard replaces the chosen one only if it declares the AI key and the chosen
        // one does not: of K1 (no F20), K2 (F20) and K3 (F20), K2 is picked.
        if (keyboard && (!keys || (member->aiKey && !keys->aiKey)))
            keys = member;
        // Set if any member is a pointer collection, whichever member supplies the keys.
        pointer =
            pointer || HidKeyboardRules::isPointerCollection(member->usagePage, member->usage);
    }
    // A group admitted by hasKeys on an AI-key member alone has no keyboard collection, so its
    // first member is used; groups always hold at least one member.
    if (!keys)
        keys = group.members.front();
    const HidKeyboardRules::Identity identity = HidKeyboardRules::identity(
        keys->serial, keys->attributes.VendorID, keys->attributes.ProductID, keys->ancestors);
    // A product name recognised as a receiver's marks the device wireless, overriding the
    // connection type derived from the path.
    const bool receiver = HidKeyboardRules::isReceiverName(keys->product);
    SystemKeyboards::Keyboard keyboard;
    keyboard.path = QString::fromStdWString(keys->path);
    keyboard.reportPath = keyboard.path;
    keyboard.name = QString::fromStdWString(keys->product);
    keyboard.vid = QString::fromStdString(HidKeyboardRules::idText(keys->attributes.VendorID));
    keyboard.pid = QString::fromStdString(HidKeyboardRules::idText(keys->attributes.ProductID));
    keyboard.serial = QString::fromStdWString(identity.text);
    // The cast relies on the static_assert above that both enums match value for value.
    keyboard.identity = SystemKeyboards::Identity(int(identity.kind));
    keyboard.connectType = receiver
        ? QStringLiteral("wireless")
        : QString::fromStdString(HidKeyboardRules::connectType(keys->path));
    // The bus is chosen in order: built-in first, then Bluetooth for an address identity or a ble
    // connection type, then USB when the instance id begins with HID\VID_; otherwise the default
    // is left.
    if (HidKeyboardRules::isBuiltIn(keys->instance, keys->ancestors))
        keyboard.bus = SystemKeyboards::Bus::BuiltIn;
    else if (identity.kind == HidKeyboardRules::IdentityKind::Address
             || keyboard.connectType == QLatin1String("ble"))
        keyboard.bus = SystemKeyboards::Bus::Bluetooth;
    else if (keys->instance.rfind(L"HID\\VID_", 0) == 0)
        keyboard.bus = SystemKeyboards::Bus::Usb;
    keyboard.pointer = pointer;
    keyboard.receiver = receiver;
    keyboard.declaresAiKey = keys->aiKey;
    return keyboard;
}

bool hasKeys(const Group& group)
{
    for (const Collection* member : group.members) {
        if (HidKeyboardRules::isKeyboardCollection(member->usagePage, member->usage)
            || member->aiKey)
            return true;
    }
    return false;
}

std::vector<Group> physicalGroups(const std::vector<Collection>& collections)
{
    std::vector<Group> groups;
    // Maps each physical key to its group's index, so groups keep the order in which their first
    // collection was enumerated.
    QHash<QString, std::size_t> byKey;
    for (const Collection& collection : collections) {
        const QString key = QString::fromStdWString(
            HidKeyboardRules::physicalKey(collection.instance, collection.ancestors));
        if (!byKey.contains(key)) {
            byKey.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[byKey.value(key)].members.push_back(&collection);
    }
    return groups;
}

} // namespace

QString SystemKeyboards::sysfsRoot()
{
    return {};
}

QList<SystemKeyboards::Keyboard> SystemKeyboards::list()
{
    const std::vector<Collection> collections = hidCollections();
    QList<Keyboard> keyboards;
    for (const Group& group : physicalGroups(collections)) {
        if (hasKeys(group))
            keyboards.append(keyboardOf(group));
    }
    return keyboards;
}

std::optional<SystemKeyboards::Keyboard> SystemKeyboards::find(const QString& path)
{
    for (const Keyboard& keyboard : list()) {
        if (keyboard.path.compare(path, Qt::CaseInsensitive) == 0)
            return keyboard;
    }
    return std::nullopt;
}

// The raw-input name of a keyboard and the interface path of its HID collection stand for one
// device instance. A PS/2 keyboard has no HID collection: it is the laptop's own.
std::optional<SystemKeyboards::Keyboard> SystemKeyboards::fromSource(const QString& source)
{
    // An empty instance id means the source name could not be mapped, so nothing is found.
    const std::wstring instance = HidKeyboardRules::instanceIdOfInterface(source.toStdWString());
    if (instance.empty())
        return std::nullopt;
    const std::vector<Collection> collections = hidCollections();
    for (const Group& group : physicalGroups(collections)) {
        for (const Collection* member : group.members) {
            // Equal lengths are checked first because CompareStringOrdinal is given one length for
            // both strings; the comparison ignores case.
            if (member->instance.size() == instance.size()
                && CompareStringOrdinal(member->instance.c_str(), int(instance.size()),
                                        instance.c_str(), int(instance.size()), TRUE)
                    == CSTR_EQUAL)
                return keyboardOf(group);
        }
    }
    // No HID collection matched: only a built-in instance becomes a keyboard, with the source as
    // both paths, the built-in bus and a wired connection type.
    if (!HidKeyboardRules::isBuiltIn(instance, {}))
        return std::nullopt;
    Keyboard builtIn;
    builtIn.path = source;
    builtIn.reportPath = source;
    builtIn.bus = Bus::BuiltIn;
    builtIn.connectType = QStringLiteral("wired");
    return builtIn;
}
