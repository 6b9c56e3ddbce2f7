// The saver's form windows on the X server.
#include "XcbWindow.h"

#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/x11/X11.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Paints a form's window: its colour, then its pictures, which the server
// reads from our memory (or takes through the connection).
class TXcbCanvas final : public TControlCanvas {
public:
    // The clip is in the window's coordinates and bounds both the fills and the pictures drawn
    // through this canvas.
    TXcbCanvas(xcb_window_t Window, const TRect& Clip) : FWindow(Window), FClip(Clip) {}

    void FillRect(const TRect& Rect, TColor Color) override
    {
        X11::FillRect(FWindow, Intersection(Rect, FClip), ColorToPixel(Color));
    }
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        // The window keeps what the screen showed until the first picture.
        if (Bitmap.Blank())
            return;
        TBitmapHandle* pixels = Bitmap.Handle();
        if (!pixels)
            return;
        // The place is cut in window coordinates, then moved into the picture's own. A picture of
        // 800 by 600 at X -100, Y 0 under the clip {0, 0, 500, 400} gives place {0, 0, 500, 400}
        // and part {100, 0, 600, 400}. PutParts still gets the picture's origin, not the corner of
        // the part.
        const TRect place = Intersection({X, Y, X + Width, Y + Height}, FClip);
        if (IsEmpty(place))
            return;
        const TRect part{place.Left - X, place.Top - Y, place.Right - X, place.Bottom - Y};
        X11::PutParts(FWindow, pixels->Bits(), pixels->PixelsPerLine(), Bitmap.Width(), Bitmap.Height(), {&part, 1},
                      TPoint{X, Y});
    }
    // A form of pictures holds image controls only.
    void DrawTransparent(int, int, const TBitmap&) override {}
    void TextRect(const TRect&, const UnicodeString&) override {}

private:
    xcb_window_t FWindow;
    TRect FClip;
};

}   // namespace

TXcbWindow::TXcbWindow(TXcbSystem& System, TWinControl& Control) : TOwnWindow(System, Control), FSystem(System) {}

TXcbWindow::~TXcbWindow()
{
    // Zero when no window was ever made or the host's view failed. Unregistering keeps Dispatch
    // from finding a window that is gone, also if the server uses its id again.
    if (FId) {
        X11::DestroyView(FId);
        FSystem.Unregister(FId);
    }
}

void TXcbWindow::CreateFormWindow()
{
    // Can be called at any time: it makes the window at the first need and returns early once
    // there is one. FormHandle, SetFormFullScreen and ShowForm all start with it.
    const auto host = static_cast<xcb_window_t>(Form().ParentWindow());
    if (FId && host && !FHost) {
        // Given a host once made: its window moves into the host, made anew there.
        X11::DestroyView(FId);
        FSystem.Unregister(FId);
        FId = 0;
        FMapped = false;
    }
    if (FId)
        return;
    if (host) {
        CreateView(host);
        return;
    }
    xcb_connection_t* c = FSystem.Connection();
    const xcb_screen_t& screen = FSystem.Screen();
    FId = xcb_generate_id(c);
    // Dispatch gets just what is asked for here. Without STRUCTURE_NOTIFY there would be no map,
    // unmap or configure events, and FMapped would never turn true for this window.
    const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS
        | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION
        | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_FOCUS_CHANGE;
    // No background: the window keeps what the screen showed until painted.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, screen.black_pixel, XCB_GRAVITY_NORTH_WEST, events};
    // The values must stand in the order of the mask's bits, from the lowest up. X refuses a
    // window without width or height, so each is at least 1.
    xcb_create_window(c, screen.root_depth, FId, screen.root, static_cast<std::int16_t>(FBounds.Left),
                      static_cast<std::int16_t>(FBounds.Top), static_cast<std::uint16_t>(std::max(1, FBounds.Width())),
                      static_cast<std::uint16_t>(std::max(1, FBounds.Height())), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen.root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK, values);
    // Events are dispatched from the loop, after this method has returned, so none for the new id
    // can come before it is registered.
    FSystem.Register(FId, this);
    // Closed by the window manager as a request, not by the connection's end.
    const xcb_atom_t protocols[] = {FSystem.Atom("WM_DELETE_WINDOW")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, FId, FSystem.Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, protocols);
    static constexpr char wmClass[] = "Kestrune.scr\0Kestrune.scr";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, FId, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass - 1,
                        wmClass);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, FId, FSystem.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // Caption, cursor and style may have been set before there was a window, when their setters
    // could only store them. They are sent now.
    SetFormCaption(FCaption);
    SetControlCursor(FCursor);
    UpdateFormStyle();
    // The callback holds its own copy of alive and tests it before it touches the form, since it
    // may run after the window is gone. The other callbacks do the same.
    X11::WatchSight(FId, [this, alive = FAlive] {
        if (*alive && FShown)
            Events::SightChanged(Form());
    });
}

void TXcbWindow::CreateView(xcb_window_t Host)
{
    // A window of ours inside the host's, which asks for no input (the host
    // gets it) and follows the host's size and end.
    FHost = Host;
    // From here on the bounds are relative to the host: {300, 200, 620, 440} becomes {0, 0, 320,
    // 240}.
    FBounds = {0, 0, FBounds.Width(), FBounds.Height()};
    // Once the X11 glue's report of it is done with: the form closes the
    // normal way, also where the host was gone before the view could be made.
    X11::WatchDestroy(Host, [this, alive = FAlive] {
        FSystem.Loop().Post([this, alive] {
            if (*alive)
                Events::HostGone(Form());
        });
    });
    // Zero when the view could not be made. Callers therefore test FId again after
    // CreateFormWindow.
    FId = X11::CreateView(Host, FBounds);
    if (!FId)
        return;
    FSystem.Register(FId, this);
    SetFormCaption(FCaption);
    X11::WatchSight(FId, [this, alive = FAlive] {
        if (*alive && FShown)
            Events::SightChanged(Form());
    });
    X11::WatchResize(Host, [this, alive = FAlive] {
        if (*alive)
            Events::HostResized(Form());
    });
}

TWindowHandle TXcbWindow::FormHandle()
{
    // Asking for the handle makes the window if need be. The result is 0 if a host's view could
    // not be made.
    CreateFormWindow();
    return static_cast<TWindowHandle>(FId);
}

void TXcbWindow::UpdateFormStyle()
{
    // Inside a host the window manager never sees it.
    if (!FId || FHost)
        return;
    xcb_connection_t* c = FSystem.Connection();
    // Without a frame: Motif's hints, which window managers read for it.
    const std::uint32_t hints[] = {2, 0, Form().BorderStyle() == bsNone ? 0u : 1u, 0, 0};
    // The 2 in the first field says that only the third, the decorations, is to be read: 0 for
    // none, 1 for a frame. The property's type is the same atom as its name.
    const xcb_atom_t motif = FSystem.Atom("_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, FId, motif, motif, 32, 5, hints);
    SetStates();
}

void TXcbWindow::SetStates()
{
    // Read by the window manager when the window is mapped.
    std::vector<xcb_atom_t> states;
    if (FFullScreen)
        states.push_back(FSystem.Atom("_NET_WM_STATE_FULLSCREEN"));
    if (Form().FormStyle() == fsStayOnTop)
        states.push_back(FSystem.Atom("_NET_WM_STATE_ABOVE"));
    // Replaces the whole list, so an empty one takes away states set before. This serves until the
    // window is mapped; afterwards changes go as a message, as in SetFormFullScreen.
    xcb_change_property(FSystem.Connection(), XCB_PROP_MODE_REPLACE, FId, FSystem.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, static_cast<std::uint32_t>(states.size()), states.data());
}

void TXcbWindow::SetFormCaption(const UnicodeString& Caption)
{
    // Kept even without a window, for CreateFormWindow and CreateView to set later.
    FCaption = Caption;
    if (FId)
        X11::SetTitle(FId, Caption.ToUtf8());
}

bool TXcbWindow::FormSeen()
{
    // FShown is what the program asked for and FMapped what the server last reported. They differ
    // for a while after ShowForm and HideForm, and both must hold before the server's view of the
    // window and the display counts.
    return FShown && FMapped && X11::Visible(FId) && X11::DisplayOn();
}

void TXcbWindow::MoveForm(int X, int Y)
{
    FBounds = {X, Y, X + FBounds.Width(), Y + FBounds.Height()};
    if (!FId)
        return;
    // A negative position goes through as its 32-bit pattern, which the server reads as signed
    // again: -1920 is sent as 4294965376.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(X), static_cast<std::uint32_t>(Y)};
    xcb_configure_window(FSystem.Connection(), FId, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

void TXcbWindow::SetFormClientSize(int Width, int Height)
{
    // The bounds keep the size as given, even 0, while the server is sent at least 1.
    FBounds.Right = FBounds.Left + Width;
    FBounds.Bottom = FBounds.Top + Height;
    if (!FId)
        return;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(std::max(1, Width)),
                                    static_cast<std::uint32_t>(std::max(1, Height))};
    xcb_configure_window(FSystem.Connection(), FId, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
}

void TXcbWindow::SetControlBounds(const TRect& Bounds)
{
    // The move comes first, because the size is then measured from the new left and top edges.
    MoveForm(Bounds.Left, Bounds.Top);
    SetFormClientSize(Bounds.Width(), Bounds.Height());
}

void TXcbWindow::SetFormFullScreen()
{
    CreateFormWindow();
    if (!FId || FHost)
        return;
    FFullScreen = true;
    // Until the window is mapped, the state is a property the window manager reads on mapping.
    // Once it is mapped, the property belongs to the window manager and the change has to be
    // requested.
    if (!FMapped) {
        SetStates();
        return;
    }
    // Mapped: asked of the window manager.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = FId;
    event.type = FSystem.Atom("_NET_WM_STATE");
    event.data.data32[0] = 1;   // add
    event.data.data32[1] = FSystem.Atom("_NET_WM_STATE_FULLSCREEN");
    event.data.data32[3] = 1;   // from an application
    // Sent to the root with the substructure masks, so that it reaches the window manager. The
    // event was zeroed at the start, so data32[2] names no second state to change.
    xcb_send_event(FSystem.Connection(), 0, FSystem.Screen().root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void TXcbWindow::ShowForm(bool Activate)
{
    CreateFormWindow();
    if (!FId)
        return;
    // Set before the events of the mapping come in, as the sight callbacks ignore a window that is
    // not shown.
    FShown = true;
    // Inside a host: where it is, without taking the activation.
    FFocusWhenMapped = Activate && !FHost;
    // Mapping takes effect later, and X refuses the focus to a window not yet viewable. The wish
    // is kept in FFocusWhenMapped until Mapped is told.
    xcb_map_window(FSystem.Connection(), FId);
    xcb_flush(FSystem.Connection());
    Events::SightChanged(Form());
}

void TXcbWindow::HideForm()
{
    // FormSeen is false from here on, without waiting for the server's unmap event.
    FShown = false;
    if (FId)
        xcb_unmap_window(FSystem.Connection(), FId);
    Events::SightChanged(Form());
}

void TXcbWindow::ActivateForm()
{
    if (!FId || FHost)
        return;
    // Too early for the focus: Mapped calls this again when the window is there.
    if (!FMapped) {
        FFocusWhenMapped = true;
        return;
    }
    X11::Activate(FId);
    // Should the window stop being viewable, the focus falls back to its parent. The flush sends
    // this now and does not leave it to the loop.
    xcb_set_input_focus(FSystem.Connection(), XCB_INPUT_FOCUS_PARENT, FId, XCB_CURRENT_TIME);
    xcb_flush(FSystem.Connection());
}

void TXcbWindow::SetControlCursor(TCursor Cursor)
{
    FCursor = Cursor;
    if (!FId)
        return;
    // Any cursor but crNone comes out as XCB_CURSOR_NONE, with which the window shows its
    // parent's.
    const std::uint32_t cursor = Cursor == crNone ? FSystem.NoCursor() : xcb_cursor_t{XCB_CURSOR_NONE};
    xcb_change_window_attributes(FSystem.Connection(), FId, XCB_CW_CURSOR, &cursor);
}

void TXcbWindow::InvalidateControl(const TRect*)
{
    // Many calls before the loop gets round give one paint. The rectangle is not used; the whole
    // window is painted.
    if (std::exchange(FPaintDue, true))
        return;
    FSystem.Loop().Post([this, alive = FAlive] {
        if (!*alive)
            return;
        // Cleared before painting, so that a call made while painting queues another paint and is
        // not lost.
        FPaintDue = false;
        Paint({0, 0, FBounds.Width(), FBounds.Height()});
    });
}

bool TXcbWindow::PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    TBitmapHandle* pixels = Bitmap.Handle();
    // False tells the caller that nothing was drawn, which is so until the server has reported the
    // window as mapped.
    if (!FId || !FMapped || !pixels)
        return false;
    // Goes straight to the window, without the background fill or Events::Paint. The parts are in
    // the picture's coordinates, and Place gives only its origin.
    X11::PutParts(FId, pixels->Bits(), pixels->PixelsPerLine(), Bitmap.Width(), Bitmap.Height(), Parts,
                  TPoint{Place.Left, Place.Top});
    return true;
}

void TXcbWindow::Paint(const TRect& Rect)
{
    if (!FMapped || !*FAlive)
        return;
    // The window has no background of its own, so the colour is laid down first, within the same
    // rectangle the canvas is clipped to.
    X11::FillRect(FId, Rect, ColorToPixel(FControl.Color()));
    TXcbCanvas canvas(FId, Rect);
    Events::Paint(FControl, canvas);
}

void TXcbWindow::Exposed(const TRect& Rect)
{
    Paint(Rect);
}

void TXcbWindow::Configured(int X, int Y, int Width, int Height)
{
    // Compared before the bounds are overwritten. A size the program set itself is already in
    // FBounds, so its echo from the server is no resize: 800 by 600 reported after
    // SetFormClientSize(800, 600) stays quiet, while 1920 by 1080 from the window manager calls
    // Events::Resized.
    const bool resized = Width != FBounds.Width() || Height != FBounds.Height();
    FBounds = {X, Y, X + Width, Y + Height};
    if (resized && *FAlive)
        Events::Resized(Form());
}

void TXcbWindow::Mapped(bool Mapped)
{
    // Must be set before ActivateForm, which would otherwise only put the wish off again. The
    // exchange makes sure a wish is carried out once.
    FMapped = Mapped;
    if (Mapped && std::exchange(FFocusWhenMapped, false))
        ActivateForm();
    if (*FAlive)
        Events::SightChanged(Form());
}

void TXcbWindow::XButton(bool Pressed, int Button, TShiftState Shift, int X, int Y)
{
    // The wheel (buttons 4 to 7) turns; it presses nothing.
    static constexpr TMouseButton buttons[] = {mbLeft, mbMiddle, mbRight};
    // X counts from 1, the table from 0: button 2 is buttons[1], mbMiddle. Numbers above 3 are
    // dropped. The this-> is needed because the parameter hides the method of the same name.
    if (Button >= 1 && Button <= 3)
        this->Button(Pressed, buttons[Button - 1], Shift, X, Y);
}

void TXcbWindow::PrimaryScreenChanged()
{
    if (*FAlive)
        Events::ScreenChanged(Form());
}
