/*
 * Opens its own X connection, grabs one keycode on the root window for any modifier state, and
 * counts the presses that grab delivers. The grab lasts until the destructor disconnects.
 */
#include "keyholder.h"

#include <xcb/xcb.h>

#include <cstdlib>

KeyHolder::KeyHolder(int keyCode)
{
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    connection = own;
    // On a failed connection grabbed stays false, and the destructor still disconnects whatever
    // xcb_connect returned.
    if (xcb_connection_has_error(own))
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(own)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        own,
        xcb_grab_key_checked(own, 1, root, XCB_MOD_MASK_ANY, xcb_keycode_t(keyCode),
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // The checked request waits for the server's reply, so holds() is settled when the constructor
    // returns.
    grabbed = !error;
    std::free(error);
}

KeyHolder::~KeyHolder()
{
    xcb_disconnect(static_cast<xcb_connection_t*>(connection));
}

int KeyHolder::presses()
{
    auto* own = static_cast<xcb_connection_t*>(connection);
    while (xcb_generic_event_t* event = xcb_poll_for_event(own)) {
        // Masking the top bit also counts key presses that were delivered through SendEvent.
        received += (event->response_type & ~0x80) == XCB_KEY_PRESS ? 1 : 0;
        std::free(event);
    }
    return received;
}
