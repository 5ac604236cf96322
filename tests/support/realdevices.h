#pragma once

#include "fakesysfs.h"

#include <QString>

// The devices of a real desk as their kernels show them: ids, names, interfaces and the keys
// their report descriptors declare. Ordinary keyboards declare F13-F24 (their key arrays run
// to usage 0xFF); gaming mice and receivers bring keyboard interfaces of their own.
class RealDevices
{
public:
    // The maker's vendor id, as keyboards.json ships it.
    static constexpr const char* OrvikVendor = "3a91";

    // Orvik Z19 AI over USB (keyboard; media and system keys on a second interface).
    static FakeSysfs::Device orvikZ19(const QString& serial);
    // The same keyboard over Bluetooth: its address is all that tells it apart.
    static FakeSysfs::Device orvikZ19Bluetooth(const QString& address);
    // Logitech K120 (046d:c31c): key array over 0x00-0xFF, no serial.
    static FakeSysfs::Device logitechK120();
    // Apple's wired aluminium keyboard (05ac:024f): the same range, no serial.
    static FakeSysfs::Device appleKeyboard();
    // Dell KB216 (413c:2113): a boot keyboard's range, without F13-F24.
    static FakeSysfs::Device dellKb216();
    // Logitech G502 HERO (046d:c08b): a mouse whose second interface is a full keyboard.
    static FakeSysfs::Device gamingMouse();
    // Logitech Unifying receiver (046d:c52b) with a K270 keyboard (which it reports a serial
    // for) and an M185 mouse paired.
    static FakeSysfs::Device unifyingReceiver();
    // Apple Magic Keyboard over classic Bluetooth (004c:0267), below the computer's USB
    // Bluetooth adapter.
    static FakeSysfs::Device magicKeyboard(const QString& address);
    // Logitech MX Keys over Bluetooth Low Energy (046d:b35b).
    static FakeSysfs::Device mxKeysLowEnergy(const QString& address);
    // A laptop's own keyboard; some laptops map their mic-mute key to F20.
    static FakeSysfs::Device laptopKeyboard(bool micMuteAsF20 = false);
};
