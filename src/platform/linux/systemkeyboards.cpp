/*
 * Lists a Linux system's keyboards from sysfs. The numbered input entries of class/input are read
 * in registration order, and those without key events are dropped. The rest are grouped by the
 * folder SysfsPhysicalDevice names as their physical device. A group is listed when any of its
 * inputs is a keyboard or declares F20, and it is described from one chosen input. find and
 * fromSource rebuild the whole listing on each call.
 */
#include "platform/systemkeyboards.h"

#include "platform/linux/sysfsinputdevice.h"
#include "platform/linux/sysfsphysicaldevice.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include <algorithm>

namespace {

int inputNumber(const QString& entry)
{
    // Skips the five letters of "input", so "input12" gives 12.
    return entry.midRef(int(qstrlen("input"))).toInt();
}

// "inputN" entries in the kernel's order of registration; the class also lists "eventN",
// "mouseN" and "jsN" nodes, which are not devices of their own.
QStringList inputEntries(const QString& classFolder)
{
    QStringList entries;
    for (const QString& entry :
         QDir(classFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool numbered = false;
        // An entry is kept only when a number follows "input": "input7" passes, "event7" fails the
        // prefix test, and a bare "input" fails the parse.
        entry.midRef(int(qstrlen("input"))).toInt(&numbered);
        if (entry.startsWith(QLatin1String("input")) && numbered)
            entries.append(entry);
    }
    // Sorted by number, not by name, because by name "input10" would come before "input9".
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return inputNumber(a) < inputNumber(b); });
    return entries;
}

// The input devices of one physical device, in registration order.
struct Group
{
    QString key;
    QList<SysfsInputDevice> inputs;
};

QList<Group> physicalGroups(const QString& root)
{
    const QString classFolder = root + QStringLiteral("/class/input");
    QList<Group> groups;
    // Maps each key to its index in groups, so a group keeps the place of its first input while
    // later inputs of the same device join it.
    QHash<QString, int> byKey;
    for (const QString& entry : inputEntries(classFolder)) {
        const SysfsInputDevice input(classFolder + QLatin1Char('/') + entry);
        // An input that has vanished or reports no key events neither forms nor joins a group.
        if (!input.exists() || !input.hasEvent(SysfsInputDevice::EventKey))
            continue;
        const QString key = SysfsPhysicalDevice(input, root).key();
        if (!byKey.contains(key)) {
            byKey.insert(key, groups.size());
            groups.append({key, {}});
        }
        groups[byKey.value(key)].inputs.append(input);
    }
    return groups;
}

// The interface the keys come from: the one that declares F20, else the first with letters,
// else the first.
const SysfsInputDevice& keysInput(const Group& group)
{
    for (const SysfsInputDevice& input : group.inputs) {
        if (input.hasKey(SysfsInputDevice::KeyF20))
            return input;
    }
    for (const SysfsInputDevice& input : group.inputs) {
        if (input.isKeyboard())
            return input;
    }
    // Never reached on an empty list, since physicalGroups creates a group only while appending an
    // input to it.
    return group.inputs.first();
}

SystemKeyboards::Keyboard describe(const Group& group, const QString& root)
{
    const SysfsInputDevice& keys = keysInput(group);
    const SysfsPhysicalDevice physical(keys, root);
    SystemKeyboards::Keyboard keyboard;
    keyboard.path = group.key;
    keyboard.reportPath = keys.eventNode();
    keyboard.name = keys.name();
    keyboard.vid = QStringLiteral("0x") + keys.vendorId();
    keyboard.pid = QStringLiteral("0x") + keys.productId();
    keyboard.serial = physical.identity();
    keyboard.identity = physical.identityKind();
    keyboard.connectType = physical.connectType();
    keyboard.bus = physical.bus();
    keyboard.receiver = physical.isReceiver();
    keyboard.declaresAiKey = keys.hasKey(SysfsInputDevice::KeyF20);
    // Checks every input of the group, so a gaming mouse is flagged even when its keyboard
    // interface is the one described.
    keyboard.pointer = std::any_of(group.inputs.begin(), group.inputs.end(),
                                   [](const SysfsInputDevice& input) { return input.isPointer(); });
    return keyboard;
}

bool isListed(const Group& group)
{
    return std::any_of(group.inputs.begin(), group.inputs.end(), [](const SysfsInputDevice& input) {
        return input.isKeyboard() || input.hasKey(SysfsInputDevice::KeyF20);
    });
}

} // namespace

QString SystemKeyboards::sysfsRoot()
{
    // An empty variable counts as unset.
    const QString moved = qEnvironmentVariable("LUMORA_SYSFS_ROOT");
    return moved.isEmpty() ? QStringLiteral("/sys") : moved;
}

QList<SystemKeyboards::Keyboard> SystemKeyboards::list()
{
    const QString root = sysfsRoot();
    QList<Keyboard> keyboards;
    for (const Group& group : physicalGroups(root)) {
        if (isListed(group))
            keyboards.append(describe(group, root));
    }
    return keyboards;
}

std::optional<SystemKeyboards::Keyboard> SystemKeyboards::find(const QString& path)
{
    for (const Keyboard& keyboard : list()) {
        if (keyboard.path == path)
            return keyboard;
    }
    return std::nullopt;
}

// "/dev/input/event7" is "class/input/event7" in sysfs, whose "device" is the input device.
std::optional<SystemKeyboards::Keyboard> SystemKeyboards::fromSource(const QString& source)
{
    const QString node = QFileInfo(source).fileName();
    // Anything other than a "/dev/input/eventN" path gives nothing without reading sysfs.
    if (!source.startsWith(QLatin1String("/dev/input/"))
        || !node.startsWith(QLatin1String("event")))
        return std::nullopt;
    const QString root = sysfsRoot();
    const QString input =
        QFileInfo(root + QStringLiteral("/class/input/") + node + QStringLiteral("/device"))
            .canonicalFilePath();
    // canonicalFilePath is empty when the node's "device" link does not resolve, that is, when no
    // device has that node.
    if (input.isEmpty())
        return std::nullopt;
    for (const Group& group : physicalGroups(root)) {
        for (const SysfsInputDevice& member : group.inputs) {
            // Listed and unlisted groups alike are searched, so any device with keys is described.
            if (member.path() == input)
                return describe(group, root);
        }
    }
    return std::nullopt;
}
