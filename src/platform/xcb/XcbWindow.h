// A form's window on the X server, on its own or inside a host's window:
// pictures only, painted straight from our memory; its input, exposures and
// sight told to the core.
#pragma once

#include "XcbSystem.h"

#include <memory>

class TXcbWindow final : public TWinControlHandle {
public:
    TXcbWindow(TXcbSystem& System, TWinControl& Control);
    ~TXcbWindow() override;

    // The X events of this window.
    void Exposed(const TRect& Rect);
    void Configured(int X, int Y, int Width, int Height);
    void Mapped(bool Mapped);
    void KeyPressed(Word Key, TShiftState Shift);
    void Button(bool Pressed, int Button, TShiftState Shift, int X, int Y);
    void Moved(TShiftState Shift, int X, int Y);
    void Left();
    void Focused(bool In);
    void CloseAsked();
    void PrimaryScreenChanged();
    bool FullScreen() const { return FFullScreen; }

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override;
    void SetFormCaption(const UnicodeString& Caption) override;
    UnicodeString FormCaption() override { return FCaption; }
    bool FormSeen() override;
    TRect FormFrame() override { return FBounds; }
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override;
    void MaximizeForm() override { SetFormFullScreen(); }
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override;
    void ReleaseForm() override;
    void PostFormMessage(const TMessage& Message) override;

    void SetControlParent(TWinControl*) override {}
    void SetControlBounds(const TRect& Bounds) override;
    TRect ControlBounds() override { return FBounds; }
    bool ControlVisible() override { return FShown; }
    bool ControlEnabled() override { return true; }
    bool ControlFocused() override { return FFocused; }
    void FocusControl() override { ActivateForm(); }
    void SetControlFont(const TFont&) override {}
    void SetControlCursor(TCursor Cursor) override;
    void SetControlTabStop(bool) override {}
    void InvalidateControl(const TRect* Rect) override;
    bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) override;

    UnicodeString ControlText() override { return {}; }
    void SetControlText(const UnicodeString&) override {}
    void SetControlChecked(bool) override {}
    void SetButtonGlyph(const TBitmap&) override {}
    void ClickButton() override {}

private:
    TForm& Form() const;
    void CreateView(xcb_window_t Host);
    void SetStates();
    void Paint(const TRect& Rect);

    TXcbSystem& FSystem;
    TWinControl& FControl;
    xcb_window_t FId = 0;
    xcb_window_t FHost = 0;   // the other program's window it lives in, if any
    UnicodeString FCaption;
    TRect FBounds;
    TCursor FCursor = crDefault;
    bool FShown = false;
    bool FMapped = false;
    bool FFocused = false;
    bool FFullScreen = false;
    bool FFocusWhenMapped = false;
    bool FPaintDue = false;
    // Gone with the window: what was posted for it then does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
