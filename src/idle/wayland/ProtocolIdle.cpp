// Idle and return as a Wayland compositor tells them: ext-idle-notify-v1, or
// KDE's older org_kde_kwin_idle, which sway 1.7 offers alone. Each notifies
// "idle" once the seat has had no input for the time asked, and "resumed" at
// the next input.
#include "../Sources.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"

#include <glib-unix.h>
#include <glib.h>
#include <wayland-client.h>

#include <cstring>

namespace Idle {

namespace {

// Connects to the compositor and turns its idle events into TIdleHandlers calls on GLib's main
// loop. Start binds the seat and an idle interface as the registry announces them, asks for one
// notification and hands the connection's descriptor to GLib. Readable then dispatches arriving
// events, whose listeners call Idle and Active, and reports a broken connection through Gone. The
// object owns the connection and everything made on it.
class TWaylandIdle final : public TIdleSource {
public:
    TWaylandIdle(wl_display* Display, TIdleHandlers Handlers) : FDisplay(Display), FHandlers(std::move(Handlers)) {}
    // Start can stop at several points, so each member is tested. The GLib source goes first, so
    // that Readable cannot run again, and the connection last, because destroying the other
    // objects still uses it.
    ~TWaylandIdle() override
    {
        if (FWatch)
            g_source_remove(FWatch);
        if (FNotification)
            ext_idle_notification_v1_destroy(FNotification);
        if (FNotifier)
            ext_idle_notifier_v1_destroy(FNotifier);
        if (FKdeTimeout)
            org_kde_kwin_idle_timeout_release(FKdeTimeout);
        if (FKdeIdle)
            org_kde_kwin_idle_destroy(FKdeIdle);
        if (FSeat)
            wl_seat_destroy(FSeat);
        if (FRegistry)
            wl_registry_destroy(FRegistry);
        wl_display_disconnect(FDisplay);
    }

    bool Start(int Seconds, std::string& Why)
    {
        FRegistry = wl_display_get_registry(FDisplay);
        // Static because libwayland keeps the pointer and does not copy the struct; the same holds
        // for the listeners below. Globals that are withdrawn later are ignored.
        static const wl_registry_listener listener{&TWaylandIdle::Global, [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(FRegistry, &listener, this);
        // Global runs inside this call. The round trip returns once the compositor has answered
        // everything sent before it, so its globals are known by then.
        if (wl_display_roundtrip(FDisplay) < 0) {
            Why = "the Wayland compositor did not answer";
            return false;
        }
        if (!FSeat || (!FNotifier && !FKdeIdle)) {
            Why = "the Wayland compositor offers no idle notice (ext-idle-notify-v1, org_kde_kwin_idle)";
            return false;
        }
        // Both protocols take milliseconds: 600 s becomes 600000.
        const uint32_t ms = static_cast<uint32_t>(Seconds) * 1000;
        // The ext protocol is preferred when the compositor offers both.
        if (FNotifier) {
            static const ext_idle_notification_v1_listener events{
                [](void* Data, ext_idle_notification_v1*) { static_cast<TWaylandIdle*>(Data)->FHandlers.Idle(); },
                [](void* Data, ext_idle_notification_v1*) { static_cast<TWaylandIdle*>(Data)->FHandlers.Active(); }};
            FNotification = ext_idle_notifier_v1_get_idle_notification(FNotifier, ms, FSeat);
            ext_idle_notification_v1_add_listener(FNotification, &events, this);
        } else {
            static const org_kde_kwin_idle_timeout_listener events{
                [](void* Data, org_kde_kwin_idle_timeout*) { static_cast<TWaylandIdle*>(Data)->FHandlers.Idle(); },
                [](void* Data, org_kde_kwin_idle_timeout*) { static_cast<TWaylandIdle*>(Data)->FHandlers.Active(); }};
            FKdeTimeout = org_kde_kwin_idle_get_idle_timeout(FKdeIdle, FSeat, ms);
            org_kde_kwin_idle_timeout_add_listener(FKdeTimeout, &events, this);
        }
        // The request sits in a client buffer until it is flushed. Without this the loop would
        // wait for events from a compositor that was not yet asked for them.
        if (wl_display_flush(FDisplay) < 0) {
            Why = "the Wayland compositor went away";
            return false;
        }
        // Hang-ups and errors wake Readable as well, so a compositor that quits is noticed without
        // any further event.
        FWatch = g_unix_fd_add(wl_display_get_fd(FDisplay), static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP),
                               &TWaylandIdle::Readable, this);
        return true;
    }

private:
    static void Global(void* Data, wl_registry* Registry, uint32_t Id, const char* Interface, uint32_t)
    {
        auto& self = *static_cast<TWaylandIdle*>(Data);
        // The first seat announced is kept, and input on a later one does not count. Binding at
        // version 1 keeps the compositor to the events of that version, which the listeners cover.
        if (!self.FSeat && std::strcmp(Interface, wl_seat_interface.name) == 0)
            self.FSeat = static_cast<wl_seat*>(wl_registry_bind(Registry, Id, &wl_seat_interface, 1));
        else if (std::strcmp(Interface, ext_idle_notifier_v1_interface.name) == 0)
            self.FNotifier =
                static_cast<ext_idle_notifier_v1*>(wl_registry_bind(Registry, Id, &ext_idle_notifier_v1_interface, 1));
        else if (std::strcmp(Interface, org_kde_kwin_idle_interface.name) == 0)
            self.FKdeIdle =
                static_cast<org_kde_kwin_idle*>(wl_registry_bind(Registry, Id, &org_kde_kwin_idle_interface, 1));
    }

    static gboolean Readable(gint, GIOCondition, gpointer Data)
    {
        auto& self = *static_cast<TWaylandIdle*>(Data);
        // Dispatch reads the socket and runs the listeners, so Idle and Active are called from
        // here. The flush sends whatever requests that left in the buffer.
        if (wl_display_dispatch(self.FDisplay) < 0 || wl_display_flush(self.FDisplay) < 0) {
            // The return value removes the source, so the id is cleared to keep the destructor
            // from removing it again.
            self.FWatch = 0;
            self.FHandlers.Gone();
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }

    wl_display* FDisplay;
    TIdleHandlers FHandlers;
    wl_registry* FRegistry = nullptr;
    wl_seat* FSeat = nullptr;
    ext_idle_notifier_v1* FNotifier = nullptr;
    ext_idle_notification_v1* FNotification = nullptr;
    org_kde_kwin_idle* FKdeIdle = nullptr;
    org_kde_kwin_idle_timeout* FKdeTimeout = nullptr;
    guint FWatch = 0;
};

}   // namespace

std::unique_ptr<TIdleSource> WatchWaylandIdle(int Seconds, TIdleHandlers Handlers, std::string& Why)
{
    const char* name = g_getenv("WAYLAND_DISPLAY");
    // Tested here because libwayland would otherwise try the default name "wayland-0", and name is
    // needed for the message below.
    if (!name || !*name) {
        Why = "not a Wayland session (no WAYLAND_DISPLAY)";
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        Why = std::string("cannot connect to the Wayland compositor \"") + name + "\"";
        return nullptr;
    }
    // The source owns the display from here on, so a failed Start disconnects through the
    // destructor.
    auto source = std::make_unique<TWaylandIdle>(display, std::move(Handlers));
    if (!source->Start(Seconds, Why))
        return nullptr;
    return source;
}

}   // namespace Idle
