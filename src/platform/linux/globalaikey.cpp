#include "platform/globalaikey.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Raw events of the master devices carry the slave device that sent the key as their
// source. Selected for the master devices, not for all devices: the toolkit keeps its own
// selection for all devices on the root window, which a selection of ours would replace.
bool selectRawKeys(xcb_connection_t* connection, xcb_window_t root)
{
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection;
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    // Presses only: the server makes no raw events for a held key's repeats, so releases would
    // only double the events of every key typed anywhere.
    selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head));
    std::free(error);
    return error == nullptr;
}

xcb_atom_t existingAtom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

GlobalAiKey::GlobalAiKey(QObject* parent)
    : QObject(parent)
{ }

GlobalAiKey::~GlobalAiKey()
{
    stop();
}

bool GlobalAiKey::start()
{
    if (listening)
        return true;
    if (!QX11Info::isPlatformX11() || !QX11Info::connection()) {
        qCInfo(lcPlatform) << "AI key: no X11 display, so no desktop-wide AI key here";
        return false;
    }
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present || !selectRawKeys(connection, QX11Info::appRootWindow())) {
        qCWarning(lcPlatform) << "AI key: the X server has no XInput2 raw key events, so no "
                                 "desktop-wide AI key here";
        return false;
    }
    inputOpcode = input->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
    listening = true;
    qCInfo(lcPlatform) << "AI key: listening to the X server's raw key events (F20, XF86Launch3)";
    return true;
}

bool GlobalAiKey::isActive() const
{
    return listening;
}

void GlobalAiKey::stop()
{
    if (!listening)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    listening = false;
}

bool GlobalAiKey::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(result)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & ~0x80;
    if (type == XCB_GE_GENERIC) {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (generic->extension != inputOpcode || generic->event_type != XCB_INPUT_RAW_KEY_PRESS)
            return false;
        return handleRawKey(message);
    }
    // While one of our windows has the focus the key also arrives as a key event; the raw
    // event has counted it already.
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    return isAiKeyCode(static_cast<const xcb_key_press_event_t*>(message)->detail);
}

// Raw key events are every key of every keyboard: all but the AI key's are dropped at once,
// unread, and none reaches the toolkit.
bool GlobalAiKey::handleRawKey(const void* event)
{
    const auto* key = static_cast<const xcb_input_raw_key_press_event_t*>(event);
    if (!isAiKeyCode(int(key->detail)))
        return true;
    if (key->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT)
        return true;
    // The press is the user's latest action: a window activated for it carries its time,
    // which a window manager's focus-stealing prevention lets through.
    QX11Info::setAppTime(key->time);
    QX11Info::setAppUserTime(key->time);
    emit pressed(deviceNode(key->sourceid));
    return true;
}

// The X input driver (libinput, evdev) names the kernel's device node of each device in
// this property; a device of the X server's own (XTEST) has none.
QString GlobalAiKey::deviceNode(int device) const
{
    xcb_connection_t* connection = QX11Info::connection();
    const xcb_atom_t property = existingAtom(connection, "Device Node");
    if (property == XCB_ATOM_NONE)
        return {};
    const Reply<xcb_input_xi_get_property_reply_t> reply(xcb_input_xi_get_property_reply(
        connection,
        xcb_input_xi_get_property(connection, xcb_input_device_id_t(device), 0, property,
                                  XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    const char* text = static_cast<const char*>(xcb_input_xi_get_property_items(reply.get()));
    return QString::fromLocal8Bit(text, int(qstrnlen(text, uint(reply->num_items))));
}
