// The saver's own window system on a Wayland compositor.
#include "WlSystem.h"

#include "WlPixels.h"
#include "WlWindow.h"
#include "platform/Events.h"
#include "platform/xkb/KeySyms.h"

// An argument of the layer shell's is named as a C++ keyword.
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Runs the window layer over one Wayland connection. StartApplication connects, lets Bind pick up
// the compositor's globals and hooks the connection into the event loop; Dispatch then runs before
// each wait, handling queued events, passing on monitor changes and sending requests. Outputs
// become monitor rectangles in one common scale, while seat events update the keyboard state, the
// buttons and the two windows that have the keyboard and the pointer. Windows enter the shared map
// by Register and must leave it by Unregister, because events are routed through it.
template <typename T>
T* Bound(wl_registry* Registry, std::uint32_t Name, const wl_interface& Interface, std::uint32_t Offered,
         std::uint32_t Wanted)
{
    return static_cast<T*>(wl_registry_bind(Registry, Name, &Interface, std::min(Offered, Wanted)));
}

}   // namespace

// Finds out by really connecting and hanging up again, so true means that a compositor answered
// just now. The cheap checks of the environment come first.
bool TWlSystem::CanStart(const char* /*Program*/, bool InsideOtherWindow)
{
    // Inside another program's window (an X one), or where another platform
    // is asked for, the next one.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the first seven letters count: "wayland-egl" passes, "xcb" is refused, and an unset or
    // empty variable leaves the choice open.
    if (InsideOtherWindow || (platform && *platform && std::strncmp(platform, "wayland", 7) != 0))
        return false;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A socket's name is found in the runtime folder (the next one says that it is missing).
    if (!socket || !*socket || (*socket != '/' && (!runtime || !*runtime)))
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

TWlSystem::TWlSystem() = default;

TWlSystem::~TWlSystem()
{
    StopApplication();
}

Backend::TCapabilities TWlSystem::Capabilities()
{
    // No window of another program can be reached, nor lived in.
    return {.ForeignParent = false, .ForeignWindows = false, .SaverFlag = false};
}

// Returns only with a usable connection and a prepared read; otherwise it tells why on stderr and
// ends the program.
void TWlSystem::StartApplication(int& argc, char** argv)
{
    Starting(argc, argv);
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // The fallback is the name libwayland itself tries when the variable is unset. It serves the
    // messages and DisplayName; the connection is made without it.
    FSocket = socket && *socket ? socket : "wayland-0";
    FDisplay = wl_display_connect(nullptr);
    if (!FDisplay) {
        std::fprintf(stderr, "Kestrune.scr: cannot reach the Wayland compositor \"%s\"\n", FSocket.c_str());
        std::exit(1);
    }
    // Made before any event is handled, as Keymap drops a keymap that arrives while this is null.
    FKeys = std::make_unique<TXkbKeyboard>();
    FRegistry = wl_display_get_registry(FDisplay);
    // Static, because libwayland keeps the pointer to the listener and not a copy; the same holds
    // for the other listeners here.
    static const wl_registry_listener registryListener = {
        .global =
            [](void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t Version) {
                static_cast<TWlSystem*>(Data)->Bind(Registry, Name, Interface, Version);
            },
        .global_remove = [](void* Data, wl_registry*,
                            std::uint32_t Name) { static_cast<TWlSystem*>(Data)->Remove(Name); },
    };
    wl_registry_add_listener(FRegistry, &registryListener, this);
    // The globals, then what those bound tell (the outputs' modes, the seat's devices).
    wl_display_roundtrip(FDisplay);
    // The first round trip runs Bind, which sends requests of its own; their answers are certain
    // to be in only after this second one.
    wl_display_roundtrip(FDisplay);
    // The outputs' first done events have set this. They are the starting state and not a change,
    // so the first Dispatch must not report them; FPrimary below is what later changes are
    // measured against.
    FMonitorsDue = false;
    const std::vector<TRect> monitors = MonitorRects();
    FPrimary = monitors.empty() ? TRect{} : monitors.front();
    // Either shell will do for showing windows, but surfaces and shared memory have no substitute
    // here.
    if (!FCompositor || !FShm || (!FLayerShell && !FWmBase)) {
        std::fprintf(stderr, "Kestrune.scr: the Wayland compositor \"%s\" has no shared-memory buffers or shell\n",
                     FSocket.c_str());
        std::exit(1);
    }
    // Runs when the socket has data. Reading uses up the read prepared before the wait, so the
    // callback has to prepare another before it returns: Dispatch and StopApplication both begin
    // by cancelling one.
    FLoop.WatchReadable(wl_display_get_fd(FDisplay), [this] {
        if (wl_display_read_events(FDisplay) != 0 || wl_display_dispatch_pending(FDisplay) < 0) {
            std::fprintf(stderr, "Kestrune.scr: the Wayland connection broke: the compositor has gone away\n");
            // Leaves at once, without destructors or exit handlers, so no clean-up code runs on
            // the broken connection.
            std::_Exit(1);
        }
        // Read again at the next wait.
        while (wl_display_prepare_read(FDisplay) != 0)
            wl_display_dispatch_pending(FDisplay);
    });
    // Events read while waiting for a reply lie in the queue, and what was
    // asked is sent, before each wait; the next read is prepared.
    FLoop.BeforeWaiting([this] { Dispatch(); });
    // Preparing fails as long as events lie in the queue, so they are handled until it is empty.
    // From here on a read is prepared whenever the loop goes to wait.
    while (wl_display_prepare_read(FDisplay) != 0)
        wl_display_dispatch_pending(FDisplay);
}

void TWlSystem::Dispatch()
{
    // Prepared at the last wait: cancelled, the queue's events handled, prepared again.
    wl_display_cancel_read(FDisplay);
    if (wl_display_dispatch_pending(FDisplay) < 0) {
        std::fprintf(stderr, "Kestrune.scr: the Wayland connection broke: the compositor has gone away\n");
        std::_Exit(1);
    }
    // The flag is cleared before the work, so a change noted while the windows and the core are
    // being told stays due for the next pass.
    if (std::exchange(FMonitorsDue, false)) {
        const std::vector<TRect> monitors = MonitorRects();
        const TRect primary = monitors.empty() ? TRect{} : monitors.front();
        // Only the size counts: going from 1920 x 1080 to 2560 x 1440 is a resize, while the same
        // size at another position is not.
        const bool resized = primary.Width() != FPrimary.Width() || primary.Height() != FPrimary.Height();
        FPrimary = primary;
        // Walks a copy of the map, as a window that registers or unregisters during the call would
        // otherwise upset the loop.
        for (const auto& [id, window] : std::map<TWindowHandle, TWlWindow*>(FWindows))
            window->OutputsChanged(resized);
        Events::MonitorsChanged();
        wl_display_dispatch_pending(FDisplay);
    }
    while (wl_display_prepare_read(FDisplay) != 0)
        wl_display_dispatch_pending(FDisplay);
    // Requests gather in a buffer on our side. Without this they could stay there while the loop
    // sleeps, and the compositor would have nothing to answer.
    wl_display_flush(FDisplay);
}

// Called by the destructor too; after a first call FDisplay is null and the second does nothing.
void TWlSystem::StopApplication()
{
    if (!FDisplay)
        return;
    // The read prepared for the next wait has to be given up before the connection is closed.
    wl_display_cancel_read(FDisplay);
    FKeys.reset();
    // The compositor drops what the connection held; pictures kept longer let go of their memory only.
    *FConnected = false;
    wl_display_disconnect(std::exchange(FDisplay, nullptr));
}

// Called once for each global the compositor announces, at the start or later. Of the single
// services the first one offered is kept and further ones are ignored, but every output is taken.
// The last number given to Bound is the highest version asked for; an older compositor gets its
// own.
void TWlSystem::Bind(wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t Version)
{
    const std::string_view interface(Interface);
    if (interface == wl_compositor_interface.name && !FCompositor) {
        FCompositor = Bound<wl_compositor>(Registry, Name, wl_compositor_interface, Version, 4);
    } else if (interface == wl_shm_interface.name && !FShm) {
        FShm = Bound<wl_shm>(Registry, Name, wl_shm_interface, Version, 1);
    } else if (interface == zwlr_layer_shell_v1_interface.name && !FLayerShell) {
        FLayerShell = Bound<zwlr_layer_shell_v1>(Registry, Name, zwlr_layer_shell_v1_interface, Version, 1);
    } else if (interface == xdg_wm_base_interface.name && !FWmBase) {
        FWmBase = Bound<xdg_wm_base>(Registry, Name, xdg_wm_base_interface, Version, 1);
        // A compositor may treat a program that leaves its pings unanswered as hung.
        static const xdg_wm_base_listener listener = {
            .ping = [](void*, xdg_wm_base* Base, std::uint32_t Serial) { xdg_wm_base_pong(Base, Serial); },
        };
        xdg_wm_base_add_listener(FWmBase, &listener, this);
    } else if (interface == zxdg_output_manager_v1_interface.name && !FOutputManager) {
        FOutputManager = Bound<zxdg_output_manager_v1>(Registry, Name, zxdg_output_manager_v1_interface, Version, 2);
        // Globals come in no fixed order. Outputs announced before the manager are described here,
        // later ones when they are bound below.
        for (const auto& output : FOutputs)
            Describe(*output);
    } else if (interface == wl_seat_interface.name && !FSeat) {
        FSeat = Bound<wl_seat>(Registry, Name, wl_seat_interface, Version, 5);
        static const wl_seat_listener listener = {
            .capabilities =
                [](void* Data, wl_seat*, std::uint32_t Capabilities) {
                    static_cast<TWlSystem*>(Data)->SeatCapabilities(Capabilities);
                },
            .name = [](void*, wl_seat*, const char*) {},
        };
        wl_seat_add_listener(FSeat, &listener, this);
    } else if (interface == wl_output_interface.name) {
        // On the heap, because the listeners hold its address: it must not move when the list of
        // outputs grows.
        auto output = std::make_unique<TOutput>();
        output->Name = Name;
        output->Output = Bound<wl_output>(Registry, Name, wl_output_interface, Version, 2);
        static const wl_output_listener listener = {
            .geometry =
                [](void* Data, wl_output*, std::int32_t X, std::int32_t Y, std::int32_t, std::int32_t, std::int32_t,
                   const char*, const char*, std::int32_t) {
                    auto& o = *static_cast<TOutput*>(Data);
                    // Once the output has an extended description, its position comes from
                    // logical_position, and this event must not overwrite it.
                    if (!o.Described) {
                        o.X = X;
                        o.Y = Y;
                    }
                },
            .mode =
                [](void* Data, wl_output*, std::uint32_t Flags, std::int32_t Width, std::int32_t Height, std::int32_t) {
                    auto& o = *static_cast<TOutput*>(Data);
                    // An output may list several modes; only the one in use gives its size.
                    if (Flags & WL_OUTPUT_MODE_CURRENT) {
                        o.PixelWidth = Width;
                        o.PixelHeight = Height;
                    }
                },
            .done =
                [](void* Data, wl_output*) {
                    auto& o = *static_cast<TOutput*>(Data);
                    o.System->OutputDone(o);
                },
            .scale = [](void* Data, wl_output*,
                        std::int32_t Factor) { static_cast<TOutput*>(Data)->Scale = std::max(1, Factor); },
            .name = [](void*, wl_output*, const char*) {},
            .description = [](void*, wl_output*, const char*) {},
        };
        // Set before any event can arrive, since the done handler reaches the system through it.
        output->System = this;
        wl_output_add_listener(output->Output, &listener, output.get());
        Describe(*output);
        FOutputs.push_back(std::move(output));
    }
}

// Asks for an output's place and size in the compositor's own space. Does nothing without the
// manager or on a second call, so Bind may call it from both sides.
void TWlSystem::Describe(TOutput& Output)
{
    if (!FOutputManager || Output.Described)
        return;
    Output.Described = zxdg_output_manager_v1_get_xdg_output(FOutputManager, Output.Output);
    static const zxdg_output_v1_listener listener = {
        .logical_position =
            [](void* Data, zxdg_output_v1*, std::int32_t X, std::int32_t Y) {
                auto& o = *static_cast<TOutput*>(Data);
                o.X = X;
                o.Y = Y;
            },
        .logical_size =
            [](void* Data, zxdg_output_v1*, std::int32_t Width, std::int32_t Height) {
                auto& o = *static_cast<TOutput*>(Data);
                o.LogicalWidth = Width;
                o.LogicalHeight = Height;
            },
        .done = [](void*, zxdg_output_v1*) {},
        .name = [](void*, zxdg_output_v1*, const char*) {},
        .description = [](void*, zxdg_output_v1*, const char*) {},
    };
    zxdg_output_v1_add_listener(Output.Described, &listener, &Output);
}

// An output's properties come as separate events, and done closes the group. MonitorRects and
// OutputAt pass over an output until its first done, so that a half-described one is not used.
void TWlSystem::OutputDone(TOutput& Output)
{
    Output.Done = true;
    // Told once the events that brought it are all handled.
    MonitorsChangedSoon();
}

void TWlSystem::Remove(std::uint32_t Name)
{
    // The name may belong to any global; those that are not outputs are not found here and are
    // ignored.
    const auto it = std::find_if(FOutputs.begin(), FOutputs.end(), [Name](const auto& o) { return o->Name == Name; });
    if (it == FOutputs.end())
        return;
    // Taken out of the list but kept alive to the end of the function: the windows no longer find
    // it among the outputs, while its proxies still exist when they are told.
    std::unique_ptr<TOutput> output = std::move(*it);
    FOutputs.erase(it);
    // Its windows first: theirs is gone.
    for (const auto& [id, window] : std::map<TWindowHandle, TWlWindow*>(FWindows))
        window->OutputsChanged(false);
    if (output->Described)
        zxdg_output_v1_destroy(output->Described);
    wl_output_destroy(output->Output);
    MonitorsChangedSoon();
}

// Only sets a flag for Dispatch, so several changes before the next wait lead to one notice.
void TWlSystem::MonitorsChangedSoon()
{
    FMonitorsDue = true;
}

// Gives one rectangle for each output that is done, in the order of FOutputs. OutputAt counts on
// that order, and the first one serves as the primary monitor.
std::vector<TRect> TWlSystem::MonitorRects()
{
    // In the pixels of the most detailed output: the compositor's space,
    // scaled, so that outputs side by side stay side by side.
    int scale = 1;
    for (const auto& o : FOutputs)
        scale = std::max(scale, o->Scale);
    std::vector<TRect> rects;
    for (const auto& o : FOutputs) {
        if (!o->Done)
            continue;
        // With a 1280 x 800 output of scale 2 at 0 and a 1920 x 1080 output of scale 1 at 1280,
        // the common scale is 2: the first spans 0 to 2560, the second 2560 to 6400. Without a
        // logical size the mode's pixels are brought to the common scale, so 2560 pixels at scale
        // 2 stay 2560. Multiplying before dividing keeps the integer division from losing more
        // than the last fraction.
        const int width = o->LogicalWidth > 0 ? o->LogicalWidth * scale : o->PixelWidth * scale / o->Scale;
        const int height = o->LogicalHeight > 0 ? o->LogicalHeight * scale : o->PixelHeight * scale / o->Scale;
        rects.push_back({o->X * scale, o->Y * scale, o->X * scale + width, o->Y * scale + height});
    }
    return rects;
}

Backend::TMonitor TWlSystem::PrimaryMonitor()
{
    // A compositor tells no program what its panels take.
    const std::vector<TRect> rects = MonitorRects();
    // With no output ready, a made-up 640 x 480 area keeps the caller from getting an empty
    // monitor.
    const TRect bounds = rects.empty() ? TRect{0, 0, 640, 480} : rects.front();
    return {bounds, bounds};
}

// Finds the output under the centre of Bounds, which are in the scaled pixels of MonitorRects;
// null when the centre lies on none.
const TWlSystem::TOutput* TWlSystem::OutputAt(const TRect& Bounds) const
{
    const std::vector<TRect> rects = const_cast<TWlSystem*>(this)->MonitorRects();
    const TPoint centre{(Bounds.Left + Bounds.Right) / 2, (Bounds.Top + Bounds.Bottom) / 2};
    std::size_t i = 0;
    for (const auto& o : FOutputs) {
        if (!o->Done)
            continue;
        // The rectangles leave out outputs that are not done, so the index moves on only for those
        // that are. Right and bottom edges are outside: a centre at x = 2560 belongs to the output
        // that starts there.
        const TRect& r = rects[i++];
        if (centre.x >= r.Left && centre.x < r.Right && centre.y >= r.Top && centre.y < r.Bottom)
            return o.get();
    }
    return nullptr;
}

// Compares proxies; null for an output that Remove has already taken from the list.
const TWlSystem::TOutput* TWlSystem::OutputOf(wl_output* Output) const
{
    for (const auto& o : FOutputs)
        if (o->Output == Output)
            return o.get();
    return nullptr;
}

std::unique_ptr<TWinControlHandle> TWlSystem::CreateControlWindow(TWinControl& Control, TWindowKind)
{
    // Only forms of pictures come here (CanStart): every window is a form's.
    return std::make_unique<TWlWindow>(*this, Control);
}

UnicodeString TWlSystem::DisplayName()
{
    return UnicodeString::FromUtf8("wayland:" + FSocket);
}

// The map holds a plain pointer and does not own the window, which therefore has to be
// unregistered before it is destroyed. Ids count upwards, so a closed window's id is not handed to
// the next one.
TWindowHandle TWlSystem::Register(TWlWindow* Window)
{
    const TWindowHandle id = FNextId++;
    FWindows[id] = Window;
    return id;
}

void TWlSystem::Unregister(TWindowHandle Id)
{
    const auto it = FWindows.find(Id);
    if (it == FWindows.end())
        return;
    // Key and pointer events go straight through these two pointers, so they must not outlast the
    // window's entry. An unknown id changes nothing.
    if (FKeyFocus == it->second)
        FKeyFocus = nullptr;
    if (FPointerOver == it->second)
        FPointerOver = nullptr;
    FWindows.erase(it);
}

// Null for no surface, as well as for one whose window is no longer registered.
TWlWindow* TWlSystem::WindowOf(wl_surface* Surface) const
{
    if (!Surface)
        return nullptr;
    // The pointer may be stale or not ours, so it is only compared with the registered windows and
    // not followed until one matches.
    auto* window = static_cast<TWlWindow*>(wl_surface_get_user_data(Surface));
    for (const auto& [id, each] : FWindows)
        if (each == window)
            return window;
    return nullptr;
}

TWinControlHandle* TWlSystem::FormOf(TWindowHandle Window) const
{
    const auto it = FWindows.find(Window);
    return it == FWindows.end() ? nullptr : it->second;
}

bool TWlSystem::IsWindow(TWindowHandle Window)
{
    return FWindows.contains(Window);
}

// Rect is written only when the window is known.
bool TWlSystem::GetWindowRect(TWindowHandle Window, TRect& Rect)
{
    const auto it = FWindows.find(Window);
    if (it == FWindows.end())
        return false;
    Rect = it->second->FormFrame();
    return true;
}

// Takes the window with the keyboard focus as the foreground one; 0 when none of ours has it.
TWindowHandle TWlSystem::ForegroundWindow()
{
    for (const auto& [id, window] : FWindows)
        if (window == FKeyFocus)
            return id;
    return 0;
}

// Asks nothing of the compositor and moves no focus: the result only says whether the id is one of
// our windows.
bool TWlSystem::SetForegroundWindow(TWindowHandle Window)
{
    return FWindows.contains(Window);
}

std::unique_ptr<TBitmapHandle> TWlSystem::CreateScreenPixels(int Width, int Height)
{
    // The flag is shared, not copied: a picture that outlives the connection sees StopApplication
    // clear it and then leaves its wl_buffer alone.
    return std::make_unique<TWlPixels>(FShm, FConnected, Width, Height);
}

// The seat's keyboard and pointer.

void TWlSystem::SeatCapabilities(std::uint32_t Capabilities)
{
    // The seat may send its capabilities again at any time; the check for an existing device keeps
    // a second listener from being set up.
    if ((Capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !FKeyboard) {
        FKeyboard = wl_seat_get_keyboard(FSeat);
        static const wl_keyboard_listener listener = {
            .keymap = [](void* Data, wl_keyboard*, std::uint32_t Format, std::int32_t Fd,
                         std::uint32_t Size) { static_cast<TWlSystem*>(Data)->Keymap(Format, Fd, Size); },
            .enter = [](void* Data, wl_keyboard*, std::uint32_t, wl_surface* Surface,
                        wl_array*) { static_cast<TWlSystem*>(Data)->KeyboardFocus(Surface, true); },
            .leave = [](void* Data, wl_keyboard*, std::uint32_t,
                        wl_surface* Surface) { static_cast<TWlSystem*>(Data)->KeyboardFocus(Surface, false); },
            .key = [](void* Data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t Key,
                      std::uint32_t State) { static_cast<TWlSystem*>(Data)->Key(Key, State); },
            .modifiers =
                [](void* Data, wl_keyboard*, std::uint32_t, std::uint32_t Depressed, std::uint32_t Latched,
                   std::uint32_t Locked, std::uint32_t Group) {
                    static_cast<TWlSystem*>(Data)->Modifiers(Depressed, Latched, Locked, Group);
                },
            .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
        };
        wl_keyboard_add_listener(FKeyboard, &listener, this);
    }
    if ((Capabilities & WL_SEAT_CAPABILITY_POINTER) && !FPointer) {
        FPointer = wl_seat_get_pointer(FSeat);
        static const wl_pointer_listener listener = {
            .enter = [](void* Data, wl_pointer*, std::uint32_t Serial, wl_surface* Surface, wl_fixed_t X,
                        wl_fixed_t Y) { static_cast<TWlSystem*>(Data)->PointerEnter(Serial, Surface, X, Y); },
            .leave = [](void* Data, wl_pointer*, std::uint32_t,
                        wl_surface* Surface) { static_cast<TWlSystem*>(Data)->PointerLeave(Surface); },
            .motion = [](void* Data, wl_pointer*, std::uint32_t, wl_fixed_t X,
                         wl_fixed_t Y) { static_cast<TWlSystem*>(Data)->PointerMotion(X, Y); },
            .button = [](void* Data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t Button,
                         std::uint32_t State) { static_cast<TWlSystem*>(Data)->PointerButton(Button, State); },
            .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
            .frame = [](void*, wl_pointer*) {},
            .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
            .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
            .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
            .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        };
        wl_pointer_add_listener(FPointer, &listener, this);
    }
}

// The descriptor belongs to us once the event arrives, so it is closed on every path. The mapping
// stays valid after that.
void TWlSystem::Keymap(std::uint32_t Format, int Fd, std::uint32_t Size)
{
    if (Format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !FKeys || !FKeys->Context()) {
        ::close(Fd);
        return;
    }
    void* text = ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, Fd, 0);
    ::close(Fd);
    if (text == MAP_FAILED)
        return;
    // The size sent counts the closing zero, which is not part of the text, so the length is
    // measured instead.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(FKeys->Context(), static_cast<const char*>(text),
                                                    std::strlen(static_cast<const char*>(text)),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ::munmap(text, Size);
    // A keymap that does not compile comes back null, and no state may be made from that.
    FKeys->Take(keymap, keymap ? xkb_state_new(keymap) : nullptr);
}

void TWlSystem::Modifiers(std::uint32_t Depressed, std::uint32_t Latched, std::uint32_t Locked, std::uint32_t Group)
{
    // The compositor works out the modifiers and this takes them over whole; key presses do not
    // touch the state here. The group goes in as the locked layout, the last argument, with the
    // pressed and latched layouts left at 0.
    if (FKeys && FKeys->State())
        xkb_state_update_mask(FKeys->State(), Depressed, Latched, Locked, 0, 0, Group);
}

// Joins the mouse buttons held, as PointerButton tracks them, with the modifiers of the keyboard
// state. Before the first keymap there are only the buttons.
TShiftState TWlSystem::Shift() const
{
    TShiftState shift = FButtons;
    if (FKeys && FKeys->State()) {
        // The answer is 1 for active, 0 for not, and -1 for a modifier the keymap does not know,
        // so a plain truth test would take the error for a held key.
        if (xkb_state_mod_name_is_active(FKeys->State(), XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
            shift |= ssShift;
        if (xkb_state_mod_name_is_active(FKeys->State(), XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
            shift |= ssCtrl;
        if (xkb_state_mod_name_is_active(FKeys->State(), XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
            shift |= ssAlt;
    }
    return shift;
}

// Passes on presses only, and only while one of our windows has the focus. Escape, for instance,
// is 1 in evdev and is looked up as 9.
void TWlSystem::Key(std::uint32_t Key, std::uint32_t State)
{
    if (State != WL_KEYBOARD_KEY_STATE_PRESSED || !FKeyFocus || !FKeys)
        return;
    // Evdev's codes are XKB's less eight.
    FKeyFocus->KeyPressed(FKeys->KeyOf(Key + 8), Shift());
}

void TWlSystem::KeyboardFocus(wl_surface* Surface, bool In)
{
    // Null when the surface is not one of our registered windows. On entering, that clears the
    // focus, so keys go nowhere rather than to the window before. A leave clears it only if that
    // window still has it, which keeps a late leave from undoing a newer enter.
    TWlWindow* window = WindowOf(Surface);
    if (In)
        FKeyFocus = window;
    else if (FKeyFocus == window)
        FKeyFocus = nullptr;
    if (window)
        window->Focused(In);
}

void TWlSystem::PointerEnter(std::uint32_t Serial, wl_surface* Surface, wl_fixed_t X, wl_fixed_t Y)
{
    FPointerOver = WindowOf(Surface);
    if (!FPointerOver)
        return;
    // Wayland asks for the serial of this event when the cursor is set, so the window gets it
    // before its first pointer notice.
    FPointerOver->Entered(Serial, FPointer);
    const int scale = FPointerOver->Scale();
    // Surface positions are in the compositor's units with a fraction. The fraction is dropped
    // first and the rest scaled: 100.75 at scale 2 becomes 200. The point is kept because button
    // events carry no position.
    FPointerAt = {wl_fixed_to_int(X) * scale, wl_fixed_to_int(Y) * scale};
    // Entering is the pointer's first notice to the window, as a move is.
    FPointerOver->PointerAt(Shift(), FPointerAt.x, FPointerAt.y);
}

void TWlSystem::PointerLeave(wl_surface* Surface)
{
    // Ignored when the pointer is already counted as over another window, or when the surface is
    // not ours.
    if (TWlWindow* window = WindowOf(Surface); window && window == FPointerOver) {
        FPointerOver = nullptr;
        window->PointerLeft();
    }
}

void TWlSystem::PointerMotion(wl_fixed_t X, wl_fixed_t Y)
{
    if (!FPointerOver)
        return;
    // Asked for at each move and not remembered, so the position follows the window's present
    // scale.
    const int scale = FPointerOver->Scale();
    FPointerAt = {wl_fixed_to_int(X) * scale, wl_fixed_to_int(Y) * scale};
    FPointerOver->PointerAt(Shift(), FPointerAt.x, FPointerAt.y);
}

void TWlSystem::PointerButton(std::uint32_t Button, std::uint32_t State)
{
    TMouseButton button;
    TShiftState flag;
    switch (Button) {
    case BTN_LEFT: button = mbLeft, flag = ssLeft; break;
    case BTN_MIDDLE: button = mbMiddle, flag = ssMiddle; break;
    case BTN_RIGHT: button = mbRight, flag = ssRight; break;
    // Other buttons end here, before the held buttons or the window hear of them.
    default: return;
    }
    const bool pressed = State == WL_POINTER_BUTTON_STATE_PRESSED;
    // Updated before Shift is called below, so a press reports its own button as held and a
    // release no longer does. It happens even with no window under the pointer, so a release there
    // does not leave the button marked as down.
    if (pressed)
        FButtons |= flag;
    else
        FButtons &= ~flag;
    if (FPointerOver)
        FPointerOver->Button(pressed, button, Shift(), FPointerAt.x, FPointerAt.y);
}
