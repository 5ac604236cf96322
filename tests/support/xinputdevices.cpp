/*
 * Sets or removes the "Device Node" property of the X server's XTEST keyboard through XInput 2, on
 * a fresh connection for each call. Both calls find the device by its name, intern the property's
 * atom, and send a checked request. They therefore return only after the server has answered, and
 * they return false when the device, the connection or the request fails.
 */
#include "xinputdevices.h"

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Owns one connection to the display named by DISPLAY for the length of one call. The destructor
// disconnects even when the connection carries an error.
struct Connection
{
    Connection()
        : connection(xcb_connect(nullptr, nullptr))
    { }
    ~Connection() { xcb_disconnect(connection); }
    bool isValid() const { return !xcb_connection_has_error(connection); }
    xcb_connection_t* connection;
};

// Queries every XInput device and returns the id of the one named "Virtual core XTEST keyboard",
// or 0 when the query fails or no device has that name. Callers treat 0 as not found, and if
// several devices match, the last one wins.
xcb_input_device_id_t testKeyboard(xcb_connection_t* connection)
{
    xcb_input_xi_query_device_reply_t* reply = xcb_input_xi_query_device_reply(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL), nullptr);
    xcb_input_device_id_t found = 0;
    if (!reply)
        return found;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(xcb_input_xi_device_info_name(it.data),
                              xcb_input_xi_device_info_name_length(it.data));
        if (name == "Virtual core XTEST keyboard")
            found = it.data->deviceid;
    }
    std::free(reply);
    return found;
}

xcb_atom_t deviceNodeAtom(xcb_connection_t* connection)
{
    const char* name = "Device Node";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    // Falls back to XCB_ATOM_NONE when no reply arrives.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool checked(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    // Blocks until the server has answered the checked request, so true means the change was
    // applied.
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace

bool XInputDevices::setTestKeyboardNode(const QString& node)
{
    const Connection x;
    const xcb_input_device_id_t device = x.isValid() ? testKeyboard(x.connection) : 0;
    if (device == 0)
        return false;
    // The length passed below adds one for the terminating NUL, so the property holds the node as
    // a C string of 8-bit items.
    const QByteArray text = node.toLocal8Bit();
    return checked(x.connection,
                   xcb_input_xi_change_property_checked(
                       x.connection, device, XCB_PROP_MODE_REPLACE, 8, deviceNodeAtom(x.connection),
                       XCB_ATOM_STRING, uint32_t(text.size() + 1), text.constData()));
}

bool XInputDevices::clearTestKeyboardNode()
{
    const Connection x;
    const xcb_input_device_id_t device = x.isValid() ? testKeyboard(x.connection) : 0;
    // Without the device nothing is sent and the result is false.
    return device != 0
        && checked(x.connection,
                   xcb_input_xi_delete_property_checked(x.connection, device,
                                                        deviceNodeAtom(x.connection)));
}
