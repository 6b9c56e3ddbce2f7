// Qt's windows on a Wayland compositor, what Qt does not do itself: whether
// it may leave windows' frames to the compositor, and the end of its
// connection. (Full screen on Wayland runs on the saver's own windows,
// wlclient/; under Qt it is painted the way Qt paints.)
#include "Wayland.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <poll.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <utility>

namespace Wayland {

namespace {

void* Resource(const char* Name)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForIntegration(Name) : nullptr;
}

// Qt's connection, and whether the compositor offers to draw windows'
// frames (xdg-decoration), asked once on a queue of our own.
struct TGlobals {
    wl_display* Display = nullptr;
    bool ServerDecorations = false;
};

const TGlobals& Globals()
{
    static const TGlobals globals = [] {
        TGlobals g;
        g.Display = static_cast<wl_display*>(Resource("wl_display"));
        if (!g.Display)
            return g;
        wl_event_queue* queue = wl_display_create_queue(g.Display);
        auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(g.Display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue);
        wl_registry* registry = wl_display_get_registry(display);
        static const wl_registry_listener listener = {
            .global =
                [](void* Data, wl_registry*, std::uint32_t, const char* Interface, std::uint32_t) {
                    auto& found = *static_cast<TGlobals*>(Data);
                    if (std::strcmp(Interface, "zxdg_decoration_manager_v1") == 0)
                        found.ServerDecorations = true;
                },
            .global_remove = [](void*, wl_registry*, std::uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, &g);
        wl_display_roundtrip_queue(g.Display, queue);
        wl_registry_destroy(registry);
        wl_proxy_wrapper_destroy(display);
        wl_event_queue_destroy(queue);
        // Reading for our queue read Qt's events too, where Qt's reader thread
        // will not see them: they are dispatched here, as Qt would.
        wl_display_dispatch_pending(g.Display);
        return g;
    }();
    return globals;
}

}   // namespace

void BeforeShowing(bool Framed)
{
    // A framed first window (the settings dialog) leaves Qt to decide: a
    // compositor that offers to draw frames may still leave them to the
    // program. Not against the user's own choice either.
    static bool decided = false;
    if (std::exchange(decided, true) || Framed || !Globals().ServerDecorations
        || qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        return;
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

void BeforeDisconnecting()
{
    auto* display = static_cast<wl_display*>(Resource("wl_display"));
    if (!display)
        return;
    // A round trip on a queue of our own: its reply is read only once every
    // thread that prepared a read, Qt's reader among them, has read too. For
    // two seconds at most, should the compositor no longer answer.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    bool answered = false;
    wl_callback* sync = wl_display_sync(wrapper);
    static const wl_callback_listener listener = {
        .done = [](void* Data, wl_callback*, std::uint32_t) { *static_cast<bool*>(Data) = true; },
    };
    wl_callback_add_listener(sync, &listener, &answered);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!answered) {
        // Prepared only with the queue empty: what it holds is dispatched first.
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                break;
            continue;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{.fd = wl_display_get_fd(display), .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0)
            break;
    }
    wl_callback_destroy(sync);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
}

}   // namespace Wayland
