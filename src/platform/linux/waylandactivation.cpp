/*
 * Activates a window on Wayland with an xdg-activation token over Qt's own display connection. The
 * display and the window's surface come from Qt's native interface. The registry is read on a
 * private event queue through a proxy wrapper, and the first activation global found is bound and
 * used once. Every object made for the call is destroyed before it returns.
 */
#include "platform/linux/waylandactivation.h"

#include "core/logging.h"

#include <QDebug>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include <xdg-activation-v1-client.h>

#include <cstring>

namespace {

struct Lookup
{
    xdg_activation_v1* activation = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version)
{
    Q_UNUSED(version)
    auto* lookup = static_cast<Lookup*>(data);
    // Binds only the first activation global advertised, always at version 1.
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !lookup->activation)
        lookup->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

// Removals are ignored because the registry lives for just one round trip.
void onGlobalRemoved(void*, wl_registry*, uint32_t) { }

const wl_registry_listener RegistryListener = {onGlobal, onGlobalRemoved};

} // namespace

bool WaylandActivation::activate(QWindow* window, const QString& token)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(
                        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
                           : nullptr;
    auto* surface = display && window ? static_cast<wl_surface*>(
                        native->nativeResourceForWindow(QByteArrayLiteral("surface"), window))
                                      : nullptr;
    if (!surface) {
        qCInfo(lcPlatform) << "AI key: no Wayland surface to activate with the desktop's token";
        return false;
    }
    // A queue of our own: the round trip must not dispatch Qt's events from here.
    wl_event_queue* queue = wl_display_create_queue(display);
    // The wrapper sends the registry, and so its events, to the private queue while Qt's proxies
    // keep theirs.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    Lookup lookup;
    wl_registry_add_listener(registry, &RegistryListener, &lookup);
    // Delivers the advertised globals to onGlobal before the lookup is checked.
    wl_display_roundtrip_queue(display, queue);
    const bool activated = lookup.activation != nullptr;
    if (activated) {
        xdg_activation_v1_activate(lookup.activation, token.toUtf8().constData(), surface);
        xdg_activation_v1_destroy(lookup.activation);
        // Sends the request now, since nothing dispatches this queue afterwards.
        wl_display_flush(display);
    } else {
        qCInfo(lcPlatform) << "AI key: the compositor has no xdg-activation; the desktop's "
                              "activation token is not used";
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    // The queue goes last, after the registry and wrapper that use it.
    wl_event_queue_destroy(queue);
    return activated;
}
