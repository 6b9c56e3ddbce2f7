// The saver's form windows on a Wayland compositor.
#include "WlWindow.h"

#include "platform/Events.h"
#include "platform/Forms.h"
#include "ShmBuffer.h"
#include "WlPixels.h"

// An argument of the layer shell's is named as a C++ keyword.
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-shell-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A frame the compositor has not asked for within this time is not shown.
constexpr std::chrono::milliseconds kFrameUnasked{250};
// Two buffers take turns; a third where the compositor holds both a while.
constexpr std::size_t kMostBuffers = 3;
// Finds the picture that fills the window, if a control paints one.
class TWlCanvas final : public TControlCanvas {
public:
    TWlCanvas(int Width, int Height) : FWidth(Width), FHeight(Height) {}
    void FillRect(const TRect&, TColor) override {}
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        if (X == 0 && Y == 0 && Width >= FWidth && Height >= FHeight && !Bitmap.Blank() && Bitmap.Handle()
            && Bitmap.Width() == FWidth && Bitmap.Height() == FHeight)
            Picture = &Bitmap;
    }
    void DrawTransparent(int, int, const TBitmap&) override {}
    void TextRect(const TRect&, const UnicodeString&) override {}

    const TBitmap* Picture = nullptr;

private:
    int FWidth, FHeight;
};

}   // namespace

TWlWindow::TWlWindow(TWlSystem& System, TWinControl& Control) : TOwnWindow(System, Control), FSystem(System)
{
    FId = FSystem.Register(this);
}

TWlWindow::~TWlWindow()
{
    DropSurface();
    FSystem.Unregister(FId);
}

void TWlWindow::CreateFormWindow() {}

TWindowHandle TWlWindow::FormHandle()
{
    return FId;
}

void TWlWindow::SetFormCaption(const UnicodeString& Caption)
{
    FCaption = Caption;
    if (FToplevel)
        xdg_toplevel_set_title(FToplevel, Caption.ToUtf8().c_str());
}

bool TWlWindow::FormSeen()
{
    return FShown && Ready() && FTaken;
}

void TWlWindow::MoveForm(int X, int Y)
{
    FBounds = {X, Y, X + FBounds.Width(), Y + FBounds.Height()};
}

void TWlWindow::SetFormClientSize(int Width, int Height)
{
    FBounds.Right = FBounds.Left + Width;
    FBounds.Bottom = FBounds.Top + Height;
}

void TWlWindow::SetControlBounds(const TRect& Bounds)
{
    FBounds = Bounds;
}

void TWlWindow::MakeSurface()
{
    const TWlSystem::TOutput* output = FSystem.OutputAt(FBounds);
    FOutput = output ? output->Output : nullptr;
    FScale = output ? output->Scale : 1;
    FSurface = wl_compositor_create_surface(FSystem.Compositor());
    wl_surface_set_user_data(FSurface, this);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(FSurface)) >= 3)
        wl_surface_set_buffer_scale(FSurface, FScale);
    FConfigured = false;
    if (zwlr_layer_shell_v1* shell = FSystem.LayerShell()) {
        // Over everything on its output, the keyboard its own.
        FLayer = zwlr_layer_shell_v1_get_layer_surface(shell, FSurface, FOutput, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                       "kestrune");
        static const zwlr_layer_surface_v1_listener listener = {
            .configure =
                [](void* Data, zwlr_layer_surface_v1* Layer, std::uint32_t Serial, std::uint32_t Width,
                   std::uint32_t Height) {
                    zwlr_layer_surface_v1_ack_configure(Layer, Serial);
                    auto& window = *static_cast<TWlWindow*>(Data);
                    window.Configured(static_cast<int>(Width) * window.FScale,
                                      static_cast<int>(Height) * window.FScale);
                },
            .closed = [](void* Data, zwlr_layer_surface_v1*) { static_cast<TWlWindow*>(Data)->Closed(); },
        };
        zwlr_layer_surface_v1_add_listener(FLayer, &listener, this);
        zwlr_layer_surface_v1_set_anchor(FLayer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                             | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(FLayer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(FLayer, 1);
    } else {
        // A full-screen window of the desktop's shell on its output.
        FXdgSurface = xdg_wm_base_get_xdg_surface(FSystem.WmBase(), FSurface);
        static const xdg_surface_listener surfaceListener = {
            .configure =
                [](void* Data, xdg_surface* Surface, std::uint32_t Serial) {
                    xdg_surface_ack_configure(Surface, Serial);
                    auto& window = *static_cast<TWlWindow*>(Data);
                    window.Configured(window.FWidth, window.FHeight);
                },
        };
        xdg_surface_add_listener(FXdgSurface, &surfaceListener, this);
        FToplevel = xdg_surface_get_toplevel(FXdgSurface);
        static const xdg_toplevel_listener toplevelListener = {
            .configure =
                [](void* Data, xdg_toplevel*, std::int32_t Width, std::int32_t Height, wl_array*) {
                    // Sized by the compositor, else by the output (as full screen asks).
                    auto& window = *static_cast<TWlWindow*>(Data);
                    const TWlSystem::TOutput* shownOn = window.FSystem.OutputOf(window.FOutput);
                    if (Width <= 0 || Height <= 0) {
                        Width = shownOn ? shownOn->LogicalWidth : 0;
                        Height = shownOn ? shownOn->LogicalHeight : 0;
                    }
                    if (Width <= 0 || Height <= 0) {
                        Width = window.FBounds.Width() / window.FScale;
                        Height = window.FBounds.Height() / window.FScale;
                    }
                    window.FWidth = Width * window.FScale;
                    window.FHeight = Height * window.FScale;
                },
            .close = [](void* Data, xdg_toplevel*) { static_cast<TWlWindow*>(Data)->CloseAsked(); },
            .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
            .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
        };
        xdg_toplevel_add_listener(FToplevel, &toplevelListener, this);
        xdg_toplevel_set_title(FToplevel, FCaption.ToUtf8().c_str());
        xdg_toplevel_set_app_id(FToplevel, "Kestrune.scr");
        xdg_toplevel_set_fullscreen(FToplevel, FOutput);
    }
    // The compositor configures the surface once it is committed without a buffer.
    wl_surface_commit(FSurface);
}

void TWlWindow::DropSurface()
{
    FBuffers.clear();
    if (FFrame)
        wl_callback_destroy(std::exchange(FFrame, nullptr));
    if (FLayer)
        zwlr_layer_surface_v1_destroy(std::exchange(FLayer, nullptr));
    if (FToplevel)
        xdg_toplevel_destroy(std::exchange(FToplevel, nullptr));
    if (FXdgSurface)
        xdg_surface_destroy(std::exchange(FXdgSurface, nullptr));
    if (FSurface)
        wl_surface_destroy(std::exchange(FSurface, nullptr));
    FConfigured = false;
    FUnsent.clear();
    FFilled.reset();
    FSharedShown = false;
    FTaken = true;
}

void TWlWindow::ShowForm(bool)
{
    FShown = true;
    if (!FSurface)
        MakeSurface();
    Events::SightChanged(Form());
}

void TWlWindow::HideForm()
{
    FShown = false;
    DropSurface();
    Events::SightChanged(Form());
}

void TWlWindow::Configured(int Width, int Height)
{
    if (Width <= 0 || Height <= 0)
        return;
    FConfigured = true;
    const bool resized = Width != FWidth || Height != FHeight || Width != FBounds.Width() || Height != FBounds.Height();
    if (Width != FWidth || Height != FHeight) {
        FBuffers.clear();
        FUnsent.assign(1, {0, 0, Width, Height});
        FFilled.reset();
    }
    FWidth = Width;
    FHeight = Height;
    // Every pixel opaque: what lies below need not be drawn.
    wl_region* opaque = wl_compositor_create_region(FSystem.Compositor());
    wl_region_add(opaque, 0, 0, Width / FScale, Height / FScale);
    wl_surface_set_opaque_region(FSurface, opaque);
    wl_region_destroy(opaque);
    FBounds.Right = FBounds.Left + Width;
    FBounds.Bottom = FBounds.Top + Height;
    if (!*FAlive)
        return;
    if (resized)
        Events::Resized(Form());
    Events::SightChanged(Form());
    InvalidateControl(nullptr);
}

void TWlWindow::Closed()
{
    // The compositor took the surface away (its output went): gone until the outputs tell again.
    DropSurface();
    if (*FAlive)
        Events::SightChanged(Form());
}

void TWlWindow::OutputsChanged(bool PrimaryResized)
{
    if (!FShown)
        return;
    const TWlSystem::TOutput* output = FOutput ? FSystem.OutputOf(FOutput) : nullptr;
    if (FSurface && FOutput && !output) {
        // Its output is gone: shown again where its bounds are now.
        DropSurface();
        return;
    }
    if (!FSurface) {
        if (FSystem.OutputAt(FBounds))
            MakeSurface();
        return;
    }
    if (output && output->Scale != FScale) {
        // Another scale: made again at the output's pixels.
        DropSurface();
        MakeSurface();
        return;
    }
    if (PrimaryResized && FFullScreen && *FAlive)
        Events::ScreenChanged(Form());
}

void TWlWindow::InvalidateControl(const TRect*)
{
    if (std::exchange(FPaintDue, true))
        return;
    FSystem.Loop().Post([this, alive = FAlive] {
        if (!*alive)
            return;
        FPaintDue = false;
        Paint();
    });
}

void TWlWindow::Paint()
{
    if (!Ready())
        return;
    TWlCanvas canvas(FWidth, FHeight);
    Events::Paint(FControl, canvas);
    if (canvas.Picture) {
        TBitmapHandle* pixels = canvas.Picture->Handle();
        const TRect whole{0, 0, FWidth, FHeight};
        if (pixels && Show(*pixels, {&whole, 1}))
            return;
    }
    Fill(ColorToPixel(FControl.Color()));
}

bool TWlWindow::PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    // A buffer shows the whole window: only a picture that fills it.
    TBitmapHandle* pixels = Bitmap.Handle();
    if (!Ready() || !pixels || Place.Left != 0 || Place.Top != 0 || Bitmap.Width() != FWidth
        || Bitmap.Height() != FHeight)
        return false;
    return Show(*pixels, Parts);
}

bool TWlWindow::Show(TBitmapHandle& Pixels, std::span<const TRect> Parts)
{
    auto* shared = dynamic_cast<TWlPixels*>(&Pixels);
    if (!shared)
        return Present(Pixels.Bits(), Pixels.PixelsPerLine(), Parts);
    // The compositor reads the picture's own buffer: nothing is copied.
    wl_buffer* buffer = shared->Attach(Parts);
    if (!buffer)
        return false;
    // Buffers of the window's own would no longer know what they miss.
    FBuffers.clear();
    FUnsent.clear();
    FFilled.reset();
    wl_surface_attach(FSurface, buffer, 0, 0);
    const TRect whole{0, 0, FWidth, FHeight};
    Damage(FSharedShown ? Parts : std::span<const TRect>(&whole, 1));
    FSharedShown = true;
    ++FFrames;
    AskForFrame();
    wl_surface_commit(FSurface);
    return true;
}

void TWlWindow::Damage(std::span<const TRect> Parts)
{
    const bool byBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(FSurface)) >= 4;
    for (const TRect& r : Parts) {
        if (byBuffer)
            wl_surface_damage_buffer(FSurface, r.Left, r.Top, r.Width(), r.Height());
        else
            wl_surface_damage(FSurface, r.Left / FScale, r.Top / FScale, (r.Width() + FScale - 1) / FScale + 1,
                              (r.Height() + FScale - 1) / FScale + 1);
    }
}

TShmBuffer* TWlWindow::FreeBuffer()
{
    // A third buffer, made while the compositor was slow, goes once unused a while.
    if (FBuffers.size() > 2)
        std::erase_if(FBuffers, [this](const auto& buffer) { return !buffer->Busy && FFrames - buffer->Used > 50; });
    for (const auto& buffer : FBuffers)
        if (!buffer->Busy)
            return buffer.get();
    if (FBuffers.size() >= kMostBuffers)
        return nullptr;
    std::unique_ptr<TShmBuffer> buffer = TShmBuffer::Create(FSystem.Shm(), FWidth, FHeight);
    if (!buffer)
        return nullptr;
    buffer->Connected = FSystem.Connected();
    return FBuffers.emplace_back(std::move(buffer)).get();
}

void TWlWindow::Commit(TShmBuffer& Buffer)
{
    FFilled.reset();
    wl_surface_attach(FSurface, Buffer.Buffer, 0, 0);
    const TRect whole{0, 0, FWidth, FHeight};
    Damage(FSharedShown ? std::span<const TRect>(&whole, 1) : std::span<const TRect>(FUnsent));
    FSharedShown = false;
    FUnsent.clear();
    Buffer.Busy = true;
    Buffer.Used = ++FFrames;
    AskForFrame();
    wl_surface_commit(FSurface);
}

bool TWlWindow::Present(const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, std::span<const TRect> Parts)
{
    const TRect whole{0, 0, FWidth, FHeight};
    for (const TRect& part : Parts) {
        const TRect r = Intersection(part, whole);
        for (const auto& buffer : FBuffers)
            AddPart(buffer->Missed, r);
        AddPart(FUnsent, r);
    }
    TShmBuffer* buffer = FreeBuffer();
    // Every buffer still held: the next frame sends this one's changes too.
    // A compositor that holds them all asks for no frames either.
    if (!buffer) {
        if (!FFrame) {
            // Asked for with nothing else: whether the compositor asks for frames still.
            AskForFrame(true);
            wl_surface_commit(FSurface);
        } else if (std::chrono::steady_clock::now() - FFrameAsked > kFrameUnasked) {
            SetTaken(false);
        }
        return true;
    }
    buffer->CatchUp(Pixels, PixelsPerLine);
    Commit(*buffer);
    return true;
}

bool TWlWindow::Fill(std::uint32_t Pixel)
{
    // The compositor keeps what it was last given.
    if (FFilled == Pixel && FUnsent.empty())
        return true;
    TShmBuffer* buffer = FreeBuffer();
    if (!buffer)
        return false;
    std::fill_n(buffer->Pixels, buffer->Size / 4, Pixel);
    // No buffer holds the picture now: the next one shown is copied whole.
    const TRect whole{0, 0, FWidth, FHeight};
    for (const auto& each : FBuffers)
        each->Missed.assign(1, whole);
    FUnsent.assign(1, whole);
    Commit(*buffer);
    FFilled = Pixel;
    return true;
}

void TWlWindow::SetTaken(bool Taken)
{
    if (std::exchange(FTaken, Taken) == Taken)
        return;
    // Not from inside the dispatch of the compositor's events.
    FSystem.Loop().Post([this, alive = FAlive] {
        if (*alive && FShown)
            Events::SightChanged(Form());
    });
}

void TWlWindow::AskForFrame(bool Now)
{
    const auto now = std::chrono::steady_clock::now();
    if (FFrame) {
        // Still not asked for: the compositor shows none of it.
        if (now - FFrameAsked > kFrameUnasked)
            SetTaken(false);
        return;
    }
    // Not at every frame: each answer wakes the program.
    if (!Now && now - FFrameAsked < kFrameUnasked / 2)
        return;
    static const wl_callback_listener listener = {
        .done =
            [](void* Data, wl_callback* Callback, std::uint32_t) {
                auto& window = *static_cast<TWlWindow*>(Data);
                wl_callback_destroy(Callback);
                window.FFrame = nullptr;
                window.SetTaken(true);
            },
    };
    FFrame = wl_surface_frame(FSurface);
    wl_callback_add_listener(FFrame, &listener, this);
    FFrameAsked = now;
}

void TWlWindow::Entered(std::uint32_t Serial, wl_pointer* Pointer)
{
    FPointer = Pointer;
    FEntered = Serial;
    FCursorShown.reset();
}

void TWlWindow::SetControlCursor(TCursor Cursor)
{
    FCursor = Cursor;
    FCursorShown.reset();
}

void TWlWindow::ShowCursor(int X, int Y)
{
    // No pointer over a control that hides it, from the pointer's entering on;
    // the compositor's own elsewhere.
    const TCursor cursor = *FAlive ? Events::CursorAt(FControl, X, Y) : FCursor;
    if (!FPointer || FCursorShown == cursor)
        return;
    FCursorShown = cursor;
    if (cursor == crNone)
        wl_pointer_set_cursor(FPointer, FEntered, nullptr, 0, 0);
}

void TWlWindow::PointerAt(TShiftState Shift, int X, int Y)
{
    ShowCursor(X, Y);
    Moved(Shift, X, Y);
}

void TWlWindow::PointerLeft()
{
    FPointer = nullptr;
    Left();
}
