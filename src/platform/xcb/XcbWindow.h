// A form's window on the X server, on its own or inside a host's window:
// pictures only, painted straight from our memory; its input, exposures and
// sight told to the core.
#pragma once

#include "XcbSystem.h"
#include "platform/own/OwnWindow.h"

#include <memory>

class TXcbWindow final : public TOwnWindow {
public:
    TXcbWindow(TXcbSystem& System, TWinControl& Control);
    ~TXcbWindow() override;

    // The X events of this window.
    void Exposed(const TRect& Rect);
    void Configured(int X, int Y, int Width, int Height);
    void Mapped(bool Mapped);
    // X11's buttons by number: 1 to 3 press, the wheel turns.
    void XButton(bool Pressed, int Button, TShiftState Shift, int X, int Y);
    void PrimaryScreenChanged();
    bool FullScreen() const { return FFullScreen; }

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override;
    void SetFormCaption(const UnicodeString& Caption) override;
    bool FormSeen() override;
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override;
    void MaximizeForm() override { SetFormFullScreen(); }
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override;

    void SetControlBounds(const TRect& Bounds) override;
    void FocusControl() override { ActivateForm(); }
    void SetControlCursor(TCursor Cursor) override;
    void InvalidateControl(const TRect* Rect) override;
    bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) override;

private:
    void CreateView(xcb_window_t Host);
    void SetStates();
    void Paint(const TRect& Rect);

    TXcbSystem& FSystem;
    xcb_window_t FId = 0;
    xcb_window_t FHost = 0;   // the other program's window it lives in, if any
    TCursor FCursor = crDefault;
    bool FMapped = false;
    bool FFullScreen = false;
    bool FFocusWhenMapped = false;
    bool FPaintDue = false;
};
