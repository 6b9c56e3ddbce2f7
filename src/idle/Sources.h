// Where the idle watcher hears that the session went idle and that the user
// is back: the compositor's own notices, each in its folder.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Idle {

struct TIdleHandlers {
    std::function<void()> Idle;   // idle for the time asked
    std::function<void()> Active;   // the user is back
    std::function<void()> Gone;   // the compositor or session went away
};

// What keeps the watch: the watch ends with it.
class TIdleSource {
public:
    virtual ~TIdleSource() = default;
};

// Each watches on GLib's main loop. Null, with Why set, where the session
// offers no such notice.
// A Wayland compositor's ext-idle-notify-v1, or org_kde_kwin_idle where that is
// all there is (wlroots desktops such as sway, KDE Plasma).
std::unique_ptr<TIdleSource> WatchWaylandIdle(int Seconds, TIdleHandlers Handlers, std::string& Why);
// GNOME's compositor's org.gnome.Mutter.IdleMonitor on the session bus.
std::unique_ptr<TIdleSource> WatchMutterIdle(int Seconds, TIdleHandlers Handlers, std::string& Why);

}   // namespace Idle
