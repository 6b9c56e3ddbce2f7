// The layer's X11 window glue, on the window system's own xcb connection:
// the display check, foreign windows, the views in hosts' windows, the active
// window, covers and focus.
#include "X11Private.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include <xcb/dpms.h>

namespace X11 {

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const auto reply = Take(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Adds to the events this client hears from a window, keeping those it already hears.
void SelectInput(xcb_connection_t* c, Window w, std::uint32_t mask)
{
    auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes)
        return;
    const std::uint32_t value = attributes->your_event_mask | mask;
    // Checked, so a window that went away meanwhile costs no error report.
    Take(xcb_request_check(c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &value)));
}

// Turns the X events the layer asked for into its handlers' calls.
class EventFilter {
public:
    std::map<Window, std::function<void()>> OnDestroy;
    std::map<Window, std::function<void()>> OnFocus;
    std::map<Window, std::function<void()>> OnResize;
    std::map<Window, std::function<void(const TRect&)>> OnExpose;
    std::map<Window, std::function<void()>> OnSight;
    std::set<Window> Covered;   // wholly covered, as the last VisibilityNotify told
    // A watched window's ancestors below the root, and whether it and they are
    // all mapped, as their map events tell: asked once, then told.
    std::map<Window, std::vector<Window>> Ancestors;
    std::map<Window, bool> Viewable;
    std::map<Window, std::pair<int, int>> Sizes;   // the last size told to OnResize
    std::map<Window, Window> Shields;   // covered window -> its shield

    // A watched window or one of its ancestors was mapped, unmapped or given
    // another parent: whether the watched windows can be viewed is asked again.
    void AncestryChanged(Window Changed, bool Reparented);

    // Runs the window's destroy handler once, if it has one.
    void Destroyed(Window W)
    {
        if (auto it = OnDestroy.find(W); it != OnDestroy.end()) {
            const auto handler = std::move(it->second);
            OnDestroy.erase(it);
            handler();
        }
    }

    bool Handle(const xcb_generic_event_t* event)
    {
        switch (event->response_type & 0x7F) {
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            Shields.erase(e->window);
            OnFocus.erase(e->window);
            OnResize.erase(e->window);
            OnExpose.erase(e->window);
            OnSight.erase(e->window);
            Covered.erase(e->window);
            Ancestors.erase(e->window);
            Viewable.erase(e->window);
            Sizes.erase(e->window);
            KnownDepths().erase(e->window);
            if (e->event == e->window)
                Destroyed(e->window);
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (auto it = OnResize.find(e->window); it != OnResize.end() && e->event == e->window) {
                auto& size = Sizes[e->window];
                if (size != std::pair<int, int>(e->width, e->height)) {
                    size = {e->width, e->height};
                    const auto handler = it->second;
                    handler();
                }
            }
            if (auto it = Shields.find(e->window); it != Shields.end() && e->event == e->window) {
                const std::uint32_t size[] = {e->width, e->height};
                if (xcb_connection_t* c = Connection()) {
                    xcb_configure_window(c, it->second, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                    xcb_flush(c);
                }
            }
            return false;
        }
        case XCB_EXPOSE: {
            const auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
            if (auto it = OnExpose.find(e->window); it != OnExpose.end()) {
                const auto handler = it->second;
                handler(TRect{e->x, e->y, e->x + e->width, e->y + e->height});
            }
            return false;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY: {
            // The same layout for the two fields read: the receiver and the window.
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (e->event == e->window)
                AncestryChanged(e->window, (event->response_type & 0x7F) == XCB_REPARENT_NOTIFY);
            return false;
        }
        case XCB_VISIBILITY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
            if (e->state == XCB_VISIBILITY_FULLY_OBSCURED)
                Covered.insert(e->window);
            else
                Covered.erase(e->window);
            if (auto it = OnSight.find(e->window); it != OnSight.end()) {
                const auto handler = it->second;
                handler();
            }
            return false;
        }
        case XCB_FOCUS_IN: {
            const auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (auto it = OnFocus.find(e->event);
                it != OnFocus.end() && e->mode != XCB_NOTIFY_MODE_GRAB && e->mode != XCB_NOTIFY_MODE_UNGRAB) {
                const auto handler = it->second;
                handler();
            }
            return false;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY: {
            // Pointer input that a shield took goes nowhere.
            const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
            for (const auto& [covered, shield] : Shields)
                if (shield == e->event)
                    return true;
            return false;
        }
        default: return false;
        }
    }
};

bool AskViewable(xcb_connection_t* c, Window W)
{
    const auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, W), nullptr));
    return !attributes || attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Listens to the map events of W's ancestors (a window that becomes unviewable
// gets no event of its own) and notes whether W can be viewed now.
void TrackAncestors(xcb_connection_t* c, EventFilter& F, Window W)
{
    std::vector<Window> chain;
    const Window root = Root(c);
    for (Window w = W;;) {
        auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree || tree->parent == XCB_NONE || tree->parent == root)
            break;
        chain.push_back(tree->parent);
        SelectInput(c, tree->parent, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        w = tree->parent;
    }
    F.Ancestors[W] = std::move(chain);
    F.Viewable[W] = AskViewable(c, W);
}

void EventFilter::AncestryChanged(Window Changed, bool Reparented)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    std::vector<Window> affected;
    for (const auto& [w, chain] : Ancestors)
        if (w == Changed || std::find(chain.begin(), chain.end(), Changed) != chain.end())
            affected.push_back(w);
    for (const Window w : affected) {
        const bool was = Viewable[w];
        if (Reparented)
            TrackAncestors(c, *this, w);
        else
            Viewable[w] = AskViewable(c, w);
        if (Viewable[w] == was)
            continue;
        if (auto it = OnSight.find(w); it != OnSight.end()) {
            const auto handler = it->second;
            handler();
        }
    }
}

EventFilter* Filter()
{
    static EventFilter filter;
    return &filter;
}

xcb_connection_t* g_probe = nullptr;   // OpenDisplayProbe's connection
int g_probeScreen = 0;
xcb_connection_t* g_connection = nullptr;
std::function<void(std::function<void()>)> g_later;

}   // namespace

xcb_connection_t* Connection()
{
    return g_connection;
}

void Later(std::function<void()> Call)
{
    if (g_later)
        g_later(std::move(Call));
}

void UseConnection(xcb_connection_t* Link, std::function<void(std::function<void()>)> RunLater)
{
    g_connection = Link;
    g_later = std::move(RunLater);
}

void StopUsingConnection()
{
    if (g_connection)
        ReleasePictures(g_connection);
    // What was watched on this connection means nothing on another.
    *Filter() = EventFilter();
    KnownDepths().clear();
    g_connection = nullptr;
    g_later = nullptr;
}

bool HandleEvent(const xcb_generic_event_t* Event)
{
    return Filter()->Handle(Event);
}

void ReleaseDisplayProbe()
{
    if (g_probe)
        xcb_disconnect(std::exchange(g_probe, nullptr));
}

xcb_connection_t* TakeDisplayProbe(int& Screen)
{
    Screen = g_probeScreen;
    return std::exchange(g_probe, nullptr);
}

std::string DisplayName()
{
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::size_t colon = display.rfind(':');
    if (const std::size_t dot = display.find('.', colon); colon != std::string::npos && dot != std::string::npos)
        display.resize(dot);
    return "x11:" + display;
}

bool OpenDisplayProbe(const char* Display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(Display, &screen);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    // Held until the application has its own connection: a server that resets
    // when its last client leaves would refuse that one while it resets.
    ReleaseDisplayProbe();
    g_probe = c;
    g_probeScreen = screen;
    return true;
}

bool WindowExists(Window W)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return false;
    return Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr)) != nullptr;
}

bool GetWindowRect(Window W, TRect& Rect)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return false;
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
    if (!geometry)
        return false;
    auto origin = Take(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, W, Root(c), 0, 0), nullptr));
    if (!origin)
        return false;
    const int border = geometry->border_width;
    Rect.Left = origin->dst_x - border;
    Rect.Top = origin->dst_y - border;
    Rect.Right = Rect.Left + geometry->width + 2 * border;
    Rect.Bottom = Rect.Top + geometry->height + 2 * border;
    return true;
}

void WatchDestroy(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    Filter()->OnDestroy[W] = std::move(Handler);
    SelectInput(c, W, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Gone before we listened: tell at once, from the event loop.
    if (!WindowExists(W))
        Later([W] { Filter()->Destroyed(W); });
}

void WatchResize(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    // Listening first: a size the window takes after the geometry is read
    // comes as an event. One it took before (since the caller last looked)
    // is caught by the one call made once the events before it are done.
    SelectInput(c, W, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
    if (geometry)
        Filter()->Sizes[W] = {geometry->width, geometry->height};
    Filter()->OnResize[W] = Handler;
    Later([W, Handler = std::move(Handler)] {
        if (Filter()->OnResize.contains(W))
            Handler();
    });
}

Window ActiveWindow()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return 0;
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
    auto reply =
        Take(xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), active, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const Window*>(xcb_get_property_value(reply.get()));
}

void Activate(Window W)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = W;
    event.type = Atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;   // from a pager: honoured whatever the window's user time
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void SetTransientFor(Window Dialog, Window Owner)
{
    xcb_connection_t* c = Connection();
    if (!c || Dialog == 0)
        return;
    if (Owner != 0)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, Dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &Owner);
    else
        xcb_delete_property(c, Dialog, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(c);
}

Window CoverWithInputShield(Window W)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return 0;
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
    if (!geometry)
        return 0;
    // A child of the covered window: it moves with it and lies above its content.
    const Window shield = xcb_generate_id(c);
    const std::uint32_t mask =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    const std::uint32_t values[] = {mask, mask};
    const auto cookie = xcb_create_window_checked(
        c, XCB_COPY_FROM_PARENT, shield, W, 0, 0, geometry->width, geometry->height, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE, values);
    if (Take(xcb_request_check(c, cookie)))
        return 0;
    xcb_map_window(c, shield);
    Filter()->Shields[W] = shield;
    SelectInput(c, W, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_flush(c);
    return shield;
}

Window CreateView(Window Host, const TRect& Rect)
{
    xcb_connection_t* c = Connection();
    if (!c || Host == 0)
        return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const Window view = xcb_generate_id(c);
    const std::uint32_t events =
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    // The screen's own visual, with its colormap and a border pixel, as a host
    // of another depth requires.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, screen->black_pixel, XCB_GRAVITY_NORTH_WEST, events,
                                    screen->default_colormap};
    const auto cookie = xcb_create_window_checked(
        c, screen->root_depth, view, Host, static_cast<std::int16_t>(Rect.Left), static_cast<std::int16_t>(Rect.Top),
        static_cast<std::uint16_t>(std::max(1, Rect.Width())), static_cast<std::uint16_t>(std::max(1, Rect.Height())),
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    if (Take(xcb_request_check(c, cookie)))
        return 0;
    return view;
}

void ShowView(Window View, bool Show)
{
    xcb_connection_t* c = Connection();
    if (!c || View == 0)
        return;
    if (Show)
        xcb_map_window(c, View);
    else
        xcb_unmap_window(c, View);
    xcb_flush(c);
}

void PlaceView(Window View, const TRect& Rect)
{
    xcb_connection_t* c = Connection();
    if (!c || View == 0)
        return;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(Rect.Left), static_cast<std::uint32_t>(Rect.Top),
                                    static_cast<std::uint32_t>(std::max(1, Rect.Width())),
                                    static_cast<std::uint32_t>(std::max(1, Rect.Height()))};
    xcb_configure_window(c, View,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

void SetTitle(Window W, std::string_view Utf8)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const auto length = static_cast<std::uint32_t>(Utf8.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, W, XCB_ATOM_WM_NAME, utf8, 8, length, Utf8.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, W, Atom(c, "_NET_WM_NAME"), utf8, 8, length, Utf8.data());
    xcb_flush(c);
}

void DestroyView(Window View)
{
    xcb_connection_t* c = Connection();
    if (!c || View == 0)
        return;
    Filter()->OnExpose.erase(View);
    Filter()->OnSight.erase(View);
    Take(xcb_request_check(c, xcb_destroy_window_checked(c, View)));
}

void RemoveInputShield(Window Shield)
{
    xcb_connection_t* c = Connection();
    if (!c || Shield == 0)
        return;
    std::erase_if(Filter()->Shields, [Shield](const auto& entry) { return entry.second == Shield; });
    // The covered window may be gone, and the shield with it.
    Take(xcb_request_check(c, xcb_destroy_window_checked(c, Shield)));
}

void WatchExpose(Window W, std::function<void(const TRect&)> Handler)
{
    // The window system hears the exposures of its own windows already.
    Filter()->OnExpose[W] = std::move(Handler);
}

void WatchSight(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    Filter()->OnSight[W] = std::move(Handler);
    SelectInput(c, W, XCB_EVENT_MASK_VISIBILITY_CHANGE);
    TrackAncestors(c, *Filter(), W);
}

bool Visible(Window W)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return true;
    if (Filter()->Covered.contains(W))
        return false;
    // Viewable: it and every window it lies in are mapped; told by their map
    // events for a watched window, asked for another.
    if (const auto it = Filter()->Viewable.find(W); it != Filter()->Viewable.end())
        return it->second;
    return AskViewable(c, W);
}

bool DisplayOn()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return true;
    // Xvfb, Xephyr and remote servers have no DPMS: their display is always on.
    static const bool hasDpms = [c] {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_dpms_id);
        return ext && ext->present;
    }();
    if (!hasDpms)
        return true;
    const auto info = Take(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
    return !info || !info->state || info->power_level == XCB_DPMS_DPMS_MODE_ON;
}

void WatchFocus(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    Filter()->OnFocus[W] = std::move(Handler);
    SelectInput(c, W, XCB_EVENT_MASK_FOCUS_CHANGE);
}

void UnwatchFocus(Window W)
{
    if (Connection())
        Filter()->OnFocus.erase(W);
}

}   // namespace X11
