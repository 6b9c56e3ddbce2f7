// A form's window on a Wayland compositor: a surface over a whole output,
// on the overlay layer or full screen, showing pictures copied into
// shared-memory buffers where they changed; its input and sight told to the
// core.
#pragma once

#include "WlSystem.h"
#include "platform/own/OwnWindow.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct TShmBuffer;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

class TWlWindow final : public TOwnWindow {
public:
    TWlWindow(TWlSystem& System, TWinControl& Control);
    ~TWlWindow() override;

    // The compositor's events of this window, and its input, in our pixels.
    void Configured(int Width, int Height);
    void Closed();
    // A motion over the window, its cursor set for where the pointer is.
    void PointerAt(TShiftState Shift, int X, int Y);
    void PointerLeft();
    void Entered(std::uint32_t Serial, wl_pointer* Pointer);
    // The outputs changed: the one shown on may have another size or scale, or be gone.
    void OutputsChanged(bool PrimaryResized);
    int Scale() const { return FScale; }

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override {}
    void SetFormCaption(const UnicodeString& Caption) override;
    bool FormSeen() override;
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override { FFullScreen = true; }
    void MaximizeForm() override { SetFormFullScreen(); }
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override {}

    void SetControlBounds(const TRect& Bounds) override;
    void FocusControl() override {}
    void SetControlCursor(TCursor Cursor) override;
    void InvalidateControl(const TRect* Rect) override;
    bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) override;

private:
    void MakeSurface();
    void DropSurface();
    void Paint();
    // Whether a buffer may be shown now: configured, at its size.
    bool Ready() const { return FSurface && FConfigured && FWidth > 0 && FHeight > 0; }
    TShmBuffer* FreeBuffer();
    void Commit(TShmBuffer& Buffer);
    bool Present(const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, std::span<const TRect> Parts);
    bool Fill(std::uint32_t Pixel);
    // Shows the picture: from its own buffer where the compositor reads it, else copied.
    bool Show(TBitmapHandle& Pixels, std::span<const TRect> Parts);
    void Damage(std::span<const TRect> Parts);
    // Asks the compositor to tell when it wants the next frame, if it was not asked a moment ago.
    void AskForFrame(bool Now = false);
    void ShowCursor(int X, int Y);
    void SetTaken(bool Taken);

    TWlSystem& FSystem;
    TWindowHandle FId = 0;
    TCursor FCursor = crDefault;
    // The pointer while over the window, and the serial of its entering.
    wl_pointer* FPointer = nullptr;
    std::uint32_t FEntered = 0;
    std::optional<TCursor> FCursorShown;
    bool FFullScreen = false;
    bool FPaintDue = false;
    // The surface and its role, while shown.
    wl_surface* FSurface = nullptr;
    zwlr_layer_surface_v1* FLayer = nullptr;
    xdg_surface* FXdgSurface = nullptr;
    xdg_toplevel* FToplevel = nullptr;
    wl_output* FOutput = nullptr;
    bool FConfigured = false;
    int FScale = 1;
    int FWidth = 0, FHeight = 0;   // in pixels
    std::vector<std::unique_ptr<TShmBuffer>> FBuffers;
    std::uint64_t FFrames = 0;
    // Changed since the last commit, in frames that found no free buffer.
    std::vector<TRect> FUnsent;
    std::optional<std::uint32_t> FFilled;
    // The surface shows a picture's own buffer (not one of the window's).
    bool FSharedShown = false;
    wl_callback* FFrame = nullptr;
    std::chrono::steady_clock::time_point FFrameAsked;
    bool FTaken = true;
};
