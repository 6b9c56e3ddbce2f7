// The saver's own window system on an X server.
#include "XcbSystem.h"

#include "XcbWindow.h"
#include "platform/Events.h"
#include "platform/x11/X11.h"
#include "platform/xkb/KeySyms.h"

#include <xcb/randr.h>
// A field of XKB's is named as a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pixels the X server reads straight from our memory.
class TSharedPixels final : public TOwnPixels {
public:
    // The base class is given only the size. The pixels themselves belong to the shared pointer
    // kept here, so they last at least as long as this object.
    TSharedPixels(std::shared_ptr<std::uint32_t[]> Pixels, int Width, int Height)
        : TOwnPixels(Width, Height), FPixels(std::move(Pixels))
    {}
    std::uint32_t* Bits() override { return FPixels.get(); }
    // The server reads this memory in its own time, after the request to draw has been sent.
    // Writing too early would change a picture still on its way to the screen, so a change first
    // waits for the server to be done.
    void Changing() override { X11::WaitForSharedPixels(FPixels.get()); }

private:
    std::shared_ptr<std::uint32_t[]> FPixels;
};

}   // namespace

bool TXcbSystem::CanStart(const char* /*Program*/, bool InsideOtherWindow)
{
    // Where another platform is asked for, or Wayland is there (unless the
    // window to show inside is an X window), that one.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // An empty variable counts as one not set. With WAYLAND_DISPLAY at "wayland-0" and
    // QT_QPA_PLATFORM unset the answer is false, but it turns to go on DISPLAY if QT_QPA_PLATFORM
    // is "xcb" or the window is to show inside another. QT_QPA_PLATFORM at "wayland" gives false
    // in either case.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool x11Asked = platform && std::strcmp(platform, "xcb") == 0;
    if ((platform && *platform && !x11Asked) || (wayland && *wayland && !x11Asked && !InsideOtherWindow))
        return false;
    const char* display = std::getenv("DISPLAY");
    // Held until the application has its own connection (OpenDisplayProbe).
    return display && *display && X11::OpenDisplayProbe(display);
}

TXcbSystem::TXcbSystem() = default;

TXcbSystem::~TXcbSystem()
{
    // Does nothing after an earlier stop, since that leaves FConnection null.
    StopApplication();
}

Backend::TCapabilities TXcbSystem::Capabilities()
{
    return {.ForeignParent = true, .ForeignWindows = true, .SaverFlag = false};
}

xcb_atom_t TXcbSystem::Atom(const char* Name)
{
    // Asking the server for an atom waits for its answer, so each name is asked once and then
    // served from the map. That makes it cheap enough for Dispatch to call on client messages.
    if (const auto it = FAtoms.find(Name); it != FAtoms.end())
        return it->second;
    const auto reply = X11::Take(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name), nullptr));
    // A request without a reply gives XCB_ATOM_NONE, which is kept under the name like a real
    // answer.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    FAtoms[Name] = atom;
    return atom;
}

void TXcbSystem::StartApplication(int& argc, char** argv)
{
    Starting(argc, argv);
    // The connection that found the display open is the application's own.
    int screenNumber = 0;
    // Takes over the connection CanStart opened, along with its screen number. A new one is opened
    // only where no probe was held.
    FConnection = X11::TakeDisplayProbe(screenNumber);
    if (!FConnection)
        FConnection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error state has to be asked for; a
    // null test would not find it.
    if (xcb_connection_has_error(FConnection) != 0) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Kestrune.scr: cannot open the X display \"%s\"\n", display ? display : "");
        std::exit(1);
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
    // The number counts screens from 0, so 0 keeps the first and 1 steps once. The test of rem
    // ends the walk when the server has fewer screens.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    FScreen = screens.data;
    X11::UseConnection(FConnection, [this](std::function<void()> Call) { FLoop.Post(std::move(Call)); });

    // The monitors, told again whenever they change.
    if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(FConnection, &xcb_randr_id);
        randr && randr->present) {
        // The extension's events are numbered from a base the server picks. Zero stays as the mark
        // for no RandR, which ReadMonitors and Dispatch both test, so this has to be set before
        // the first ReadMonitors.
        FRandrEvent = randr->first_event;
        xcb_randr_select_input(FConnection, FScreen->root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    // Structure events on the root report a change of the screen's size, which Dispatch takes as a
    // sign to read the monitors again, also without RandR. Property changes have no case in
    // Dispatch; they reach only X11::HandleEvent.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(FConnection, FScreen->root, XCB_CW_EVENT_MASK, &rootEvents);
    ReadMonitors();

    // The keyboard, and its map whenever it changes.
    FKeys = std::make_unique<TXkbKeyboard>();
    // Stays 0 when the extension cannot be set up. FXkbEvent is then 0 too, Dispatch skips its XKB
    // branch and no keymap is read.
    std::uint8_t xkbEvent = 0;
    if (FKeys->Context()
        && xkb_x11_setup_xkb_extension(FConnection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                       XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent, nullptr)) {
        FXkbEvent = xkbEvent;
        FKeyboard = xkb_x11_get_core_keyboard_device_id(FConnection);
        const std::uint16_t events =
            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        // The keymap is read after the events are selected, so a change of layout in between is
        // still reported and leads to another read.
        xcb_xkb_select_events(FConnection, static_cast<xcb_xkb_device_spec_t>(FKeyboard), events, 0, events, 0xFF, 0xFF,
                              nullptr);
        ReadKeymap();
    }

    // Two ways lead to ReadEvents: this one reads from the socket when it has data, the one below
    // empties what xcb has already read. The flush there sends what the handlers asked for, which
    // could otherwise lie in xcb's buffer while the loop sleeps.
    FLoop.WatchReadable(xcb_get_file_descriptor(FConnection), [this] { ReadEvents(xcb_poll_for_event); });
    // Events that xcb read while waiting for a reply lie in its queue, where
    // no wake-up of the connection's file tells of them.
    FLoop.BeforeWaiting([this] {
        ReadEvents(xcb_poll_for_queued_event);
        xcb_flush(FConnection);
    });
}

void TXcbSystem::StopApplication()
{
    if (!FConnection)
        return;
    // The order matters: the X11 layer lets go of the connection while it is still open, and the
    // keyboard goes before it as well. The exchange leaves FConnection null, so a second call
    // returns at once.
    X11::StopUsingConnection();
    FKeys.reset();
    xcb_disconnect(std::exchange(FConnection, nullptr));
}

void TXcbSystem::ReadKeymap()
{
    // Runs at the start and again when the server reports a new keyboard or map. The state is made
    // from the device, so modifiers held at that moment are already in it. Without a keymap there
    // can be no state, and both are handed over as null.
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(FKeys->Context(), FConnection, FKeyboard, XKB_KEYMAP_COMPILE_NO_FLAGS);
    FKeys->Take(keymap, keymap ? xkb_x11_state_new_from_device(keymap, FConnection, FKeyboard) : nullptr);
}

TShiftState TXcbSystem::Shift(std::uint16_t State) const
{
    // Turns X's mask of modifiers and buttons into the form's flags; Lock and other bits are
    // dropped. X reports the state from just before the event, so the press of button 1 comes
    // without ssLeft and its release comes with it.
    TShiftState shift = 0;
    if (State & XCB_MOD_MASK_SHIFT)
        shift |= ssShift;
    if (State & XCB_MOD_MASK_CONTROL)
        shift |= ssCtrl;
    if (State & XCB_MOD_MASK_1)
        shift |= ssAlt;
    if (State & XCB_BUTTON_MASK_1)
        shift |= ssLeft;
    if (State & XCB_BUTTON_MASK_2)
        shift |= ssMiddle;
    if (State & XCB_BUTTON_MASK_3)
        shift |= ssRight;
    return shift;
}

void TXcbSystem::ReadMonitors()
{
    std::vector<TRect> monitors;
    if (FRandrEvent) {
        // The 1 asks for active monitors only. The call waits for the server's answer.
        const auto reply = X11::Take(
            xcb_randr_get_monitors_reply(FConnection, xcb_randr_get_monitors(FConnection, FScreen->root, 1), nullptr));
        if (reply)
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const TRect rect{it.data->x, it.data->y, it.data->x + it.data->width, it.data->y + it.data->height};
                // A primary goes to the front and others to the end: from A, B (primary), C the
                // list grows as A, then B A, then B A C. PrimaryMonitor and ReadEvents rely on the
                // front.
                monitors.insert(it.data->primary ? monitors.begin() : monitors.end(), rect);
            }
    }
    // Without RandR, a reply or an active monitor, the whole screen counts as one, so the list is
    // never empty after this method.
    if (monitors.empty())
        monitors.push_back({0, 0, FScreen->width_in_pixels, FScreen->height_in_pixels});
    FMonitors = std::move(monitors);
}

Backend::TMonitor TXcbSystem::PrimaryMonitor()
{
    const TRect bounds = FMonitors.empty() ? TRect{} : FMonitors.front();
    // What panels leave free, as the window manager tells it.
    TRect work = bounds;
    const auto reply = X11::Take(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, FScreen->root, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // The property holds 32-bit numbers, so 16 bytes are the four needed: left, top, width and
    // height. A shorter or absent one leaves the work area equal to the monitor's bounds.
    if (reply && xcb_get_property_value_length(reply.get()) >= 16) {
        const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const TRect desk{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[0] + area[2]),
                         static_cast<int>(area[1] + area[3])};
        // The desktop's area can span several monitors, so it is cut to the primary one. For a
        // monitor {1920, 0, 3840, 1080} and numbers 0, 32, 3840, 1048, desk is {0, 32, 3840, 1080}
        // and work becomes {1920, 32, 3840, 1080}. If the two do not overlap, the bounds are used.
        work = {std::max(bounds.Left, desk.Left), std::max(bounds.Top, desk.Top), std::min(bounds.Right, desk.Right),
                std::min(bounds.Bottom, desk.Bottom)};
        if (work.Left >= work.Right || work.Top >= work.Bottom)
            work = bounds;
    }
    return {bounds, work};
}

std::vector<TRect> TXcbSystem::MonitorRects()
{
    return FMonitors;
}

std::unique_ptr<TWinControlHandle> TXcbSystem::CreateControlWindow(TWinControl& Control, TWindowKind)
{
    // Only forms of pictures come here (CanStart): every window is a form's.
    return std::make_unique<TXcbWindow>(*this, Control);
}

UnicodeString TXcbSystem::DisplayName()
{
    return UnicodeString::FromUtf8(X11::DisplayName());
}

void TXcbSystem::Register(xcb_window_t Id, TXcbWindow* Window)
{
    // The map does not own the windows. It is how Dispatch finds the one an event is for, so a
    // window enters once it has an id and leaves before that id is given up for another.
    FWindows[Id] = Window;
}

void TXcbSystem::Unregister(xcb_window_t Id)
{
    FWindows.erase(Id);
}

xcb_cursor_t TXcbSystem::NoCursor()
{
    // Made at the first need and then shared by the windows. The pixmap serves as both shape and
    // mask and can be freed at once, as the server's cursor does not depend on it afterwards.
    if (FNoCursor == 0) {
        const xcb_pixmap_t pixmap = xcb_generate_id(FConnection);
        xcb_create_pixmap(FConnection, 1, pixmap, FScreen->root, 1, 1);
        FNoCursor = xcb_generate_id(FConnection);
        xcb_create_cursor(FConnection, FNoCursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
        xcb_free_pixmap(FConnection, pixmap);
    }
    return FNoCursor;
}

void TXcbSystem::ReadEvents(xcb_generic_event_t* (*Next)(xcb_connection_t*))
{
    // xcb hands over each event as allocated memory, freed here right after Dispatch. A handler
    // must copy what it wants to keep.
    while (xcb_generic_event_t* event = Next(FConnection)) {
        Dispatch(event);
        std::free(event);
    }
    // The server is gone: nothing more can be shown, as a toolkit would end.
    if (xcb_connection_has_error(FConnection) != 0) {
        std::fprintf(stderr, "Kestrune.scr: the X11 connection broke: the X server has gone away\n");
        // Ends without destructors or exit handlers, so no window is taken down over a dead
        // connection.
        std::_Exit(1);
    }
    // One change of the monitors can bring several RandR events and one from the root. They only
    // set the flag, and the list is read once when the batch is done.
    if (std::exchange(FMonitorsDue, false)) {
        // Copied before ReadMonitors replaces the list, to compare old with new. Only the size
        // counts: a primary that moves from {0, 0, 1920, 1080} to {1920, 0, 3840, 1080} brings no
        // PrimaryScreenChanged, though MonitorsChanged is still called. The loop walks a copy of
        // the map, so changes to FWindows do not disturb its iterator.
        const TRect primary = FMonitors.empty() ? TRect{} : FMonitors.front();
        ReadMonitors();
        if (!FMonitors.empty()
            && (FMonitors.front().Width() != primary.Width() || FMonitors.front().Height() != primary.Height()))
            for (const auto& [id, window] : std::map<xcb_window_t, TXcbWindow*>(FWindows))
                if (window->FullScreen())
                    window->PrimaryScreenChanged();
        Events::MonitorsChanged();
    }
}

void TXcbSystem::KeyPressed(const xcb_key_press_event_t& Event)
{
    const auto it = FWindows.find(Event.event);
    if (it == FWindows.end())
        return;
    // The key comes from the keymap and the modifiers from the event itself, as they were when the
    // key went down.
    it->second->KeyPressed(FKeys->KeyOf(Event.detail), Shift(Event.state));
}

void TXcbSystem::Dispatch(const xcb_generic_event_t* Event)
{
    // The X11 glue first: what it watches (sight, other windows); pointer input a shield took goes nowhere.
    if (X11::HandleEvent(Event))
        return;
    // The top bit only marks an event that a client sent with SendEvent. Without it, such events
    // take the same cases as the server's own, which client messages from a window manager need.
    const std::uint8_t type = Event->response_type & 0x7F;
    auto window = [this](xcb_window_t Id) -> TXcbWindow* {
        const auto it = FWindows.find(Id);
        return it == FWindows.end() ? nullptr : it->second;
    };
    if (FXkbEvent && type == FXkbEvent) {
        // Every XKB event has its own type in the byte after the first.
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(Event)[1];
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
            ReadKeymap();
        } else if (xkbType == XCB_XKB_STATE_NOTIFY && FKeys->State()) {
            const auto* e = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(Event);
            // Sets the whole state from the server's masks and does not count presses, so it is
            // also right after modifiers changed while another window had the keyboard.
            xkb_state_update_mask(FKeys->State(), e->baseMods, e->latchedMods, e->lockedMods, e->baseGroup,
                                  e->latchedGroup, e->lockedGroup);
        }
        return;
    }
    if (FRandrEvent
        && (type == FRandrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == FRandrEvent + XCB_RANDR_NOTIFY)) {
        FMonitorsDue = true;
        return;
    }
    switch (type) {
    case XCB_EXPOSE: {
        const auto* e = reinterpret_cast<const xcb_expose_event_t*>(Event);
        // X gives a corner and a size, TRect wants edges: x 10 with width 20 becomes Left 10 and
        // Right 30.
        if (TXcbWindow* w = window(e->window))
            w->Exposed({e->x, e->y, e->x + e->width, e->y + e->height});
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(Event);
        // A client that watches a parent's children gets their events too, with event naming the
        // parent. Asking for event and window to be the same takes the report once, from the
        // window itself. The map and unmap cases do likewise.
        if (e->window == FScreen->root)
            FMonitorsDue = true;
        else if (TXcbWindow* w = window(e->window); w && e->event == e->window)
            w->Configured(e->x, e->y, e->width, e->height);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(Event);
        if (TXcbWindow* w = window(e->window); w && e->event == e->window)
            w->Mapped(true);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(Event);
        if (TXcbWindow* w = window(e->window); w && e->event == e->window)
            w->Mapped(false);
        break;
    }
    case XCB_KEY_PRESS: KeyPressed(*reinterpret_cast<const xcb_key_press_event_t*>(Event)); break;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(Event);
        if (TXcbWindow* w = window(e->event))
            w->XButton(type == XCB_BUTTON_PRESS, e->detail, Shift(e->state), e->event_x, e->event_y);
        break;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(Event);
        if (TXcbWindow* w = window(e->event))
            w->Moved(Shift(e->state), e->event_x, e->event_y);
        break;
    }
    case XCB_LEAVE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_leave_notify_event_t*>(Event);
        // With the detail INFERIOR the pointer went into a child window and is still within this
        // one, so it has not left.
        if (TXcbWindow* w = window(e->event); w && e->detail != XCB_NOTIFY_DETAIL_INFERIOR)
            w->Left();
        break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(Event);
        // A grab, such as a window manager's for a shortcut, sends focus events though the focus
        // comes back afterwards. POINTER events tell where the pointer is while the focus lies
        // elsewhere. Neither is a change of this window's focus.
        if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB
            || e->detail == XCB_NOTIFY_DETAIL_POINTER)
            break;
        if (TXcbWindow* w = window(e->event))
            w->Focused(type == XCB_FOCUS_IN);
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(Event);
        if (TXcbWindow* w = window(e->window);
            w && e->type == Atom("WM_PROTOCOLS") && e->data.data32[0] == Atom("WM_DELETE_WINDOW"))
            w->CloseAsked();
        break;
    }
    default: break;
    }
}

TWinControlHandle* TXcbSystem::FormOf(TWindowHandle Window) const
{
    // Null for a window that is not one of ours.
    const auto it = FWindows.find(static_cast<xcb_window_t>(Window));
    return it == FWindows.end() ? nullptr : it->second;
}

bool TXcbSystem::IsWindow(TWindowHandle Window)
{
    // Our own windows are found in the map without asking X11::WindowExists.
    return FWindows.contains(static_cast<xcb_window_t>(Window)) || X11::WindowExists(static_cast<X11::Window>(Window));
}

bool TXcbSystem::GetWindowRect(TWindowHandle Window, TRect& Rect)
{
    return X11::GetWindowRect(static_cast<X11::Window>(Window), Rect);
}

TWindowHandle TXcbSystem::ForegroundWindow()
{
    return static_cast<TWindowHandle>(X11::ActiveWindow());
}

bool TXcbSystem::SetForegroundWindow(TWindowHandle Window)
{
    if (!IsWindow(Window))
        return false;
    X11::Activate(static_cast<X11::Window>(Window));
    return true;
}

std::unique_ptr<TBitmapHandle> TXcbSystem::CreateScreenPixels(int Width, int Height)
{
    // Null when no shared memory is to be had, so the caller has to be ready for that.
    std::shared_ptr<std::uint32_t[]> shared = X11::CreateSharedPixels(Width, Height);
    return shared ? std::make_unique<TSharedPixels>(std::move(shared), Width, Height) : nullptr;
}
