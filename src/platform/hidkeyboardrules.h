#pragma once

#include <string>
#include <vector>

// The decisions of the Windows keyboard listing, free of Qt and of the Windows headers so that
// they can be checked on any system: which HID collection is a keyboard or a pointer, how a
// device is connected, which collections belong to one physical device and what identifies it.
// Device instance ids are the configuration manager's ("USB\VID_3A91&PID_0019\OZ19A0001"),
// listed from a collection up to the root as its ancestors.
class HidKeyboardRules
{
public:
    static constexpr unsigned short GenericDesktopPage = 0x01;
    static constexpr unsigned short PointerUsage = 0x01;
    static constexpr unsigned short MouseUsage = 0x02;
    static constexpr unsigned short KeyboardUsage = 0x06;
    static constexpr unsigned short KeyboardPage = 0x07;
    static constexpr unsigned short F20Usage = 0x6F; // the key the AI key sends

    // One entry of a collection's input button caps: a single usage has min == max.
    struct ButtonRange
    {
        unsigned short usagePage = 0;
        unsigned short usageMin = 0;
        unsigned short usageMax = 0;
    };

    enum class IdentityKind { None, Serial, Address, Port };
    struct Identity
    {
        IdentityKind kind = IdentityKind::None;
        std::wstring text;
    };

    // A top-level collection of the generic desktop page with the keyboard usage.
    static bool isKeyboardCollection(unsigned short usagePage, unsigned short usage);
    // A mouse or another pointer.
    static bool isPointerCollection(unsigned short usagePage, unsigned short usage);
    // Whether the buttons include F20 of the keyboard page.
    static bool hasAiKey(const std::vector<ButtonRange>& buttons);
    // "ble" for a Bluetooth HID device (classic or low energy), else "wired"; receivers are
    // known by name (isReceiverName).
    static std::string connectType(const std::wstring& devicePath);
    // The product texts of USB receivers that pass their keyboards' keys on as their own.
    static bool isReceiverName(const std::wstring& product);
    // "0x" and four lower-case hex digits, as the ids are shown everywhere else.
    static std::string idText(unsigned short id);

    // The device instance id of a device interface path ("\\?\HID#VID_…#7&2a1b&0&0000#{guid}"
    // is "HID\VID_…\7&2A1B&0&0000"): a raw-input device name and a HID interface path of one
    // collection give the same.
    static std::wstring instanceIdOfInterface(const std::wstring& interfacePath);
    // What the collections of one physical device share: the USB device (not its interfaces),
    // a Bluetooth device's address, else the collection's own instance.
    static std::wstring physicalKey(const std::wstring& instanceId,
                                    const std::vector<std::wstring>& ancestors);
    // The serial a collection reports, else its USB device's (Windows names a USB device that
    // has one after it), else a Bluetooth device's address, else the model and the USB port.
    static Identity identity(const std::wstring& reportedSerial, unsigned short vendorId,
                             unsigned short productId, const std::vector<std::wstring>& ancestors);
    // The address in a Bluetooth device's instance id, as "aa:bb:cc:dd:ee:ff"; empty for any
    // other device.
    static std::wstring bluetoothAddress(const std::wstring& instanceId);
    // Whether the instance is a USB device itself, not one of its interfaces.
    static bool isUsbDevice(const std::wstring& instanceId);
    // A laptop's own keyboard (PS/2, or HID over I2C): the device the instance hangs from is
    // one of the machine's own (ACPI).
    static bool isBuiltIn(const std::wstring& instanceId,
                          const std::vector<std::wstring>& ancestors);
};
