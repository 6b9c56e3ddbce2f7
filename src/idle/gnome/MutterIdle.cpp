// Idle and return as GNOME's compositor tells them on the session bus: an
// idle watch that fires each time the idle time is reached, and a watch for
// the user's next activity, which fires once and is asked for again.
#include "../Sources.h"

#include <gio/gio.h>

#include <optional>

namespace Idle {

namespace {

// Turns two numbered watches of GNOME's idle monitor into the Idle and Active calls of
// TIdleHandlers. WatchMutterIdle hands a bus connection to a TMutterIdle, whose Start subscribes
// to the signal, registers the idle watch and follows the service's name. From then on the main
// loop drives it: Fired compares a signal's id with the stored ones, and Vanished reports the loss
// of the service.
constexpr const char* Service = "org.gnome.Mutter.IdleMonitor";
constexpr const char* Path = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* Interface = "org.gnome.Mutter.IdleMonitor";

class TMutterIdle final : public TIdleSource {
public:
    TMutterIdle(GDBusConnection* Bus, TIdleHandlers Handlers) : FBus(Bus), FHandlers(std::move(Handlers)) {}
    // Also runs after a failed Start, when FOwner is still 0, hence the tests. The callbacks hold
    // a bare this, so they are withdrawn before the object goes.
    ~TMutterIdle() override
    {
        if (FSignal)
            g_dbus_connection_signal_unsubscribe(FBus, FSignal);
        if (FOwner)
            g_bus_unwatch_name(FOwner);
        g_object_unref(FBus);
    }

    bool Start(int Seconds, std::string& Why)
    {
        // Subscribed before the watch is added, so that no firing is missed between the two. The
        // callback waits for the main loop, and by then FIdleWatch is set.
        FSignal = g_dbus_connection_signal_subscribe(FBus, Service, Interface, "WatchFired", Path, nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, &TMutterIdle::Fired, this, nullptr);
        // The monitor counts in milliseconds: 600 s goes out as 600000, widened to 64 bits before
        // the multiplication.
        const auto idle = Call("AddIdleWatch", g_variant_new("(t)", static_cast<guint64>(Seconds) * 1000), Why);
        if (!idle)
            return false;
        FIdleWatch = *idle;
        FOwner = g_bus_watch_name_on_connection(FBus, Service, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                                &TMutterIdle::Vanished, this, nullptr);
        return true;
    }

private:
    std::optional<guint32> Call(const char* Method, GVariant* Parameters, std::string& Why)
    {
        GError* error = nullptr;
        // Blocks for up to 5 s. A service that is not running is not started for this, so the call
        // fails there and Why says so.
        GVariant* reply =
            g_dbus_connection_call_sync(FBus, Service, Path, Interface, Method, Parameters, G_VARIANT_TYPE("(u)"),
                                        G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
        if (!reply) {
            Why = std::string(Service) + " " + Method + ": " + error->message;
            g_error_free(error);
            return std::nullopt;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        return id;
    }

    static void Fired(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* Parameters,
                      gpointer Data)
    {
        auto& self = *static_cast<TMutterIdle*>(Data);
        guint32 id = 0;
        g_variant_get(Parameters, "(u)", &id);
        if (id == self.FIdleWatch) {
            // Asked for after the idle time: it fires at the first activity from now.
            std::string why;
            if (const auto active = self.Call("AddUserActiveWatch", nullptr, why))
                self.FActiveWatch = *active;
            else
                g_printerr("kestrune-idle: %s\n", why.c_str());
            // Idle goes out even when the activity watch was refused; when it was granted, its id
            // is stored before its signal can be dispatched.
            self.FHandlers.Idle();
        } else if (self.FActiveWatch && id == *self.FActiveWatch) {
            self.FActiveWatch.reset();
            self.FHandlers.Active();
        }
    }

    static void Vanished(GDBusConnection*, const gchar*, gpointer Data)
    {
        static_cast<TMutterIdle*>(Data)->FHandlers.Gone();
    }

    GDBusConnection* FBus;
    TIdleHandlers FHandlers;
    guint FSignal = 0;
    guint FOwner = 0;
    guint32 FIdleWatch = 0;
    std::optional<guint32> FActiveWatch;
};

}   // namespace

std::unique_ptr<TIdleSource> WatchMutterIdle(int Seconds, TIdleHandlers Handlers, std::string& Why)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        Why = std::string("no session bus: ") + error->message;
        g_error_free(error);
        return nullptr;
    }
    // The source takes over the bus reference, so after a failed Start its destructor gives it
    // back.
    auto source = std::make_unique<TMutterIdle>(bus, std::move(Handlers));
    if (!source->Start(Seconds, Why))
        return nullptr;
    return source;
}

}   // namespace Idle
