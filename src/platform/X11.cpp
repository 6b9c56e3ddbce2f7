// The layer's X11 calls, on Qt's own xcb connection.
#include "X11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace X11 {

namespace {

// Null when there is no GUI application or Qt runs on a platform other than X11. The public calls
// that need Qt's connection test for this first and then do nothing or report failure.
xcb_connection_t* Connection()
{
    // Also asked in processes with no application, or only a core one.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of what xcb allocated with malloc, replies and errors alike. Null is fine and
// means no reply, or no error.
template <class T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// Waits for the server. The 0 asks it to create the atom if the name is new, so XCB_ATOM_NONE
// comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const auto reply = Take(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Adds to the events this client hears from a window, keeping those it already hears.
void SelectInput(xcb_connection_t* c, Window w, std::uint32_t mask)
{
    // Setting the mask replaces this client's whole selection on the window. Qt shares the
    // connection, so without reading the old mask first its own events from that window would
    // stop.
    auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes)
        return;
    const std::uint32_t value = attributes->your_event_mask | mask;
    // Checked, so a window that went away meanwhile costs no error report.
    Take(xcb_request_check(c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &value)));
}

// Turns the X events the layer asked for into its handlers' calls.
class EventFilter : public QAbstractNativeEventFilter {
public:
    // One handler for each window in these maps: registering again replaces the earlier one.
    std::map<Window, std::function<void()>> OnDestroy;
    std::map<Window, std::function<void()>> OnFocus;
    std::map<Window, std::function<void()>> OnResize;
    // ConfigureNotify also reports moves and restacking; comparing with this keeps those from
    // counting as a resize.
    std::map<Window, std::pair<int, int>> Sizes;   // the last size told to OnResize
    std::map<Window, Window> Shields;   // covered window -> its shield

    // Runs the window's destroy handler once, if it has one.
    void Destroyed(Window W)
    {
        if (auto it = OnDestroy.find(W); it != OnDestroy.end()) {
            // Taken out of the map before the call, so the handler may register a new one for the
            // same id, and a second notice finds nothing to run.
            const auto handler = std::move(it->second);
            OnDestroy.erase(it);
            handler();
        }
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        // The false returns let Qt go on handling the event; true keeps it from Qt.
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client: 0x91 and 0x11 are both
        // DestroyNotify.
        switch (event->response_type & 0x7F) {
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            // Cleared first, since the server may give the id to a new window later.
            Shields.erase(e->window);
            OnFocus.erase(e->window);
            OnResize.erase(e->window);
            Sizes.erase(e->window);
            // A client listening on the parent hears of the destruction too, with the parent in
            // e->event. Only the window's own notice runs the handler.
            if (e->event == e->window)
                Destroyed(e->window);
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (auto it = OnResize.find(e->window); it != OnResize.end() && e->event == e->window) {
                // A window with no recorded size starts at 0 by 0 here, so its first notice calls
                // the handler.
                auto& size = Sizes[e->window];
                if (size != std::pair<int, int>(e->width, e->height)) {
                    size = {e->width, e->height};
                    // Called through a copy, as the handler may replace its own map entry while it
                    // runs.
                    const auto handler = it->second;
                    handler();
                }
            }
            // The shield sits at the covered window's origin and moves with it, so only its size
            // has to follow.
            if (auto it = Shields.find(e->window); it != Shields.end() && e->event == e->window) {
                const std::uint32_t size[] = {e->width, e->height};
                if (xcb_connection_t* c = Connection()) {
                    xcb_configure_window(c, it->second, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                    xcb_flush(c);
                }
            }
            return false;
        }
        case XCB_FOCUS_IN: {
            const auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            // A keyboard grab and its release also send FocusIn, although the focus has not really
            // moved to the window.
            if (auto it = OnFocus.find(e->event); it != OnFocus.end() && e->mode != XCB_NOTIFY_MODE_GRAB
                && e->mode != XCB_NOTIFY_MODE_UNGRAB) {
                // A copy again: the handler may call UnwatchFocus, which erases the entry.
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
            // The map is keyed by the covered window, so the shield is searched for among the
            // values.
            for (const auto& [covered, shield] : Shields)
                if (shield == e->event)
                    return true;
            return false;
        }
        default:
            return false;
        }
    }
};

// Created and installed at first use, which needs a running application. The public calls test
// Connection() before they come here.
EventFilter* Filter()
{
    static EventFilter* filter = [] {
        auto* f = new EventFilter;
        qGuiApp->installNativeEventFilter(f);
        // The filter lives as long as the application that calls it.
        QObject::connect(qGuiApp, &QObject::destroyed, [f] { delete f; });
        return f;
    }();
    return filter;
}

} // namespace

// Must run before the QGuiApplication is made, because Qt reads QT_QPA_PLATFORM then. Returns
// false after printing the reason when no X display can be used.
bool PrepareDisplay(const char* Program)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Another platform chosen by the user, such as offscreen, needs no X display and is left as it
    // is.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr,
                     "%s: no X display: DISPLAY is not set; run it in an X session or set DISPLAY "
                     "(for example DISPLAY=:0)\n",
                     Program);
        return false;
    }
    // A short connection of its own, just to test the display. xcb_connect never returns null;
    // failure shows in the error state, and even a failed connection has to be disconnected.
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    if (!ok) {
        std::fprintf(stderr, "%s: cannot open the X display \"%s\": set DISPLAY to a running X server\n", Program,
                     display.constData());
        return false;
    }
    // Embedding and the full-screen rules are X11's, so Wayland sessions use XWayland.
    if (platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

bool Available()
{
    return Connection() != nullptr;
}

// Asks for the geometry only because the request fails for an id that no longer exists. Each call
// is a round trip to the server.
bool WindowExists(Window W)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return false;
    return Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr)) != nullptr;
}

// Rect is written only on success.
bool GetWindowRect(Window W, TRect& Rect)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return false;
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
    if (!geometry)
        return false;
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame. Translating the point 0,0 to the root gives screen coordinates.
    auto origin = Take(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, W, Root(c), 0, 0), nullptr));
    if (!origin)
        return false;
    // The translated origin lies inside the border. With border 2, origin 100,50 and size 300 by
    // 200, the result is 98,48 to 402,252.
    const int border = geometry->border_width;
    Rect.Left = origin->dst_x - border;
    Rect.Top = origin->dst_y - border;
    Rect.Right = Rect.Left + geometry->width + 2 * border;
    Rect.Bottom = Rect.Top + geometry->height + 2 * border;
    return true;
}

// The order matters: the handler is stored, then events are selected, then existence is checked. A
// window that dies at any point is thus noticed, and as Destroyed removes the handler, an event
// and the queued call together still run it once.
void WatchDestroy(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    Filter()->OnDestroy[W] = std::move(Handler);
    SelectInput(c, W, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Gone before we listened: tell at once, from the event loop.
    if (!WindowExists(W))
        QMetaObject::invokeMethod(qGuiApp, [W] { Filter()->Destroyed(W); }, Qt::QueuedConnection);
}

void WatchResize(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    // The present size is the starting point, so a first notice that merely moves the window does
    // not call the handler.
    auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
    if (geometry)
        Filter()->Sizes[W] = {geometry->width, geometry->height};
    Filter()->OnResize[W] = std::move(Handler);
    SelectInput(c, W, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

// Reads the property that the window manager keeps on the root window; 0 when it is absent or
// unreadable.
Window ActiveWindow()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return 0;
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
    // The final 1 is a length in 32-bit units: one window id.
    auto reply = Take(xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), active, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property still gets a reply, but with no type and no data. The value length is in
    // bytes, so one id needs 4.
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const Window*>(xcb_get_property_value(reply.get()));
}

// Only a request: the window manager decides, and nothing here waits for the outcome.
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
    // Sent to the root with the two substructure masks, because that is where a window manager
    // listens for such requests.
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited that would push the buffer out, so without the flush the request could
    // stay there.
    xcb_flush(c);
}

// Owner 0 takes the hint away again.
void SetTransientFor(Window Dialog, Window Owner)
{
    xcb_connection_t* c = Connection();
    if (!c || Dialog == 0)
        return;
    if (Owner != 0)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, Dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &Owner);
    else
        xcb_delete_property(c, Dialog, XCB_ATOM_WM_TRANSIENT_FOR);
    xcb_flush(c);
}

// Lays an invisible, input-only window over W to catch its pointer input. Returns the id to give
// to RemoveInputShield, or 0 when no shield was made.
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
    const std::uint32_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                             | XCB_EVENT_MASK_POINTER_MOTION;
    // In the order of the flag bits: first the events to hear, then those not to pass on to the
    // windows beneath.
    const std::uint32_t values[] = {mask, mask};
    const auto cookie = xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, shield, W, 0, 0, geometry->width,
                                                  geometry->height, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                                  XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE,
                                                  values);
    // A non-null result is an error, for instance when W went away after its geometry was read.
    if (Take(xcb_request_check(c, cookie)))
        return 0;
    xcb_map_window(c, shield);
    // From here on the event filter swallows the shield's pointer events and keeps its size equal
    // to W's.
    Filter()->Shields[W] = shield;
    // Brings the resize and destroy notices of the covered window that keep the Shields entry
    // right.
    SelectInput(c, W, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_flush(c);
    return shield;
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

void WatchFocus(Window W, std::function<void()> Handler)
{
    xcb_connection_t* c = Connection();
    if (!c || W == 0)
        return;
    Filter()->OnFocus[W] = std::move(Handler);
    SelectInput(c, W, XCB_EVENT_MASK_FOCUS_CHANGE);
}

// Only the handler goes. The event selection stays, and later focus events find no entry.
void UnwatchFocus(Window W)
{
    // Without an application there is nothing to unwatch, and Filter() could not install itself.
    if (Connection())
        Filter()->OnFocus.erase(W);
}

} // namespace X11

namespace X11 {

namespace {

// The server's segment of each shared image, by its first pixel, and the
// question asked after its last put: its answer means the server is done reading.
struct TSegment {
    xcb_shm_seg_t Seg = 0;
    // True while the answer numbered Sequence has been neither collected nor discarded; Sequence
    // means nothing otherwise.
    bool Pending = false;
    unsigned int Sequence = 0;
};

// The pixel address identifies an image. Copies of a QImage that still share their pixels find the
// same segment, while a detached copy finds none.
std::map<const uchar*, TSegment>& Segments()
{
    static std::map<const uchar*, TSegment> segments;
    return segments;
}

// xcb would keep an answer nobody collects, so it is told to drop it.
void ForgetPendingPut(xcb_connection_t* c, TSegment& segment)
{
    if (segment.Pending)
        xcb_discard_reply(c, segment.Sequence);
    segment.Pending = false;
}

// Pixels in Qt's RGB32 layout are what a 24-bit TrueColor visual of 32 bits
// per pixel reads in a little-endian image.
bool ServerTakesRgb32(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen->root_depth != 24)
        return false;
    bool bpp32 = false;
    // Depth and storage size are separate: a 24-bit picture may be packed in 24 bits per pixel,
    // which would not match the 4-byte pixels here.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        bpp32 |= f.data->depth == 24 && f.data->bits_per_pixel == 32;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 24)
            continue;
        // Only the root window's visual decides; its masks must put red, green and blue where
        // RGB32 has them.
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return bpp32 && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000
                    && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    }
    return false;
}

bool SharedMemoryUsable(xcb_connection_t* c)
{
    // Decided at the first call and kept for the life of the process.
    static const bool usable = [c] {
        // The variable's mere presence turns shared memory off, whatever its value.
        if (std::getenv("KESTRUNE_NO_SHM") || !ServerTakesRgb32(c))
            return false;
        // This reply belongs to xcb's cache and must not be freed, so it is not wrapped in Take.
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
        return shm && shm->present;
    }();
    return usable;
}

// QImage calls this when the last copy sharing the pixels goes.
void ReleaseSegment(void* info)
{
    auto* data = static_cast<std::uint8_t*>(info);
    const auto it = Segments().find(data);
    if (it == Segments().end())
        return;
    // The server handles requests in order: a put still pending is done before the detach.
    if (xcb_connection_t* c = Connection()) {
        ForgetPendingPut(c, it->second);
        xcb_shm_detach(c, it->second.Seg);
        xcb_flush(c);
    }
    shmdt(data);
    // Last, since the steps above still use the entry; a later segment may be mapped at the same
    // address.
    Segments().erase(it);
}

} // namespace

// Returns a null image when shared memory cannot be used. Otherwise the image owns the mapping and
// lets it go through ReleaseSegment.
QImage CreateSharedImage(int Width, int Height)
{
    xcb_connection_t* c = Connection();
    if (!c || Width <= 0 || Height <= 0 || !SharedMemoryUsable(c))
        return {};
    // Widened before multiplying, so large sizes do not overflow an int. 1920 by 1080 takes
    // 8294400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return {};
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        // A System V segment outlives its process unless it is removed.
        shmctl(id, IPC_RMID, nullptr);
        return {};
    }
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    // Waits for the server's verdict, so it has attached before the removal mark is set. A server
    // on another machine fails here.
    const auto error = Take(xcb_request_check(c, xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(id), 0)));
    // Marked for removal at once: the segment goes when both sides let go,
    // also when this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(address);
        return {};
    }
    auto* data = static_cast<std::uint8_t*>(address);
    Segments()[data] = TSegment{seg};
    return QImage(data, Width, Height, static_cast<qsizetype>(Width) * 4, QImage::Format_RGB32, &ReleaseSegment, data);
}

// False means nothing was sent and the picture has to be drawn another way; an empty source counts
// as done.
bool PutSharedImage(Window W, const QImage& Image, const QRect& Source, const QPoint& Target)
{
    xcb_connection_t* c = Connection();
    const auto it = Segments().find(Image.constBits());
    if (!c || it == Segments().end() || Image.format() != QImage::Format_RGB32)
        return false;
    const QRect source = Source.intersected(Image.rect());
    if (source.isEmpty())
        return true;
    // Only into windows of the picture's depth; asked once per window.
    static std::map<Window, bool> deep;
    auto known = deep.find(W);
    if (known == deep.end()) {
        const auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
        // The answer is remembered for the window, so later frames need no round trip.
        known = deep.emplace(W, geometry && geometry->depth == 24).first;
    }
    if (!known->second)
        return false;
    // One graphics context serves every window of that depth.
    static xcb_gcontext_t gc = 0;
    if (gc == 0) {
        gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, W, 0, nullptr);
    }
    // The server gets the whole image's size to find the rows in the segment, then the part to
    // copy from it.
    xcb_shm_put_image(c, W, gc, static_cast<std::uint16_t>(Image.width()),
                      static_cast<std::uint16_t>(Image.height()), static_cast<std::uint16_t>(source.x()),
                      static_cast<std::uint16_t>(source.y()), static_cast<std::uint16_t>(source.width()),
                      static_cast<std::uint16_t>(source.height()), static_cast<std::int16_t>(Target.x()),
                      static_cast<std::int16_t>(Target.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, it->second.Seg, 0);
    // Answered once the server has read the pixels. The answer is awaited
    // only before the pixels change again, by when it has long arrived, so
    // no frame waits on the server.
    ForgetPendingPut(c, it->second);
    // Any cheap request with a reply would serve; which window has the focus is of no interest.
    it->second.Sequence = xcb_get_input_focus(c).sequence;
    it->second.Pending = true;
    xcb_flush(c);
    return true;
}

// To be called before drawing into the image again, or the server might read half-changed pixels.
// Returns at once when no put is outstanding.
void WaitForSharedImage(const QImage& Image)
{
    const auto it = Segments().find(Image.constBits());
    if (it == Segments().end() || !it->second.Pending)
        return;
    it->second.Pending = false;
    // The cookie is rebuilt from the stored number, and the reply is freed unread: its arrival is
    // all that counts.
    if (xcb_connection_t* c = Connection())
        Take(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{it->second.Sequence}, nullptr));
}

} // namespace X11
