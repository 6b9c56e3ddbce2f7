// A form's window in the page: the canvas over all of it, full screen or as
// the page's preview, which shows the form's pictures.
#pragma once

#include "WebSystem.h"

#include <memory>

class TForm;

class TWebWindow final : public TWinControlHandle {
public:
    TWebWindow(TWebSystem& System, TWinControl& Control);
    ~TWebWindow() override;

    // The page's input, in the canvas's own pixels.
    void KeyPressed(Word Key, TShiftState Shift);
    void Button(bool Pressed, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Moved(TShiftState Shift, int X, int Y);
    void Left();
    // The page took another size; the page was hidden or shown again.
    void PageResized();
    void SightChanged();

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override {}
    void SetFormCaption(const UnicodeString& Caption) override { FCaption = Caption; }
    UnicodeString FormCaption() override { return FCaption; }
    bool FormSeen() override;
    TRect FormFrame() override { return FBounds; }
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override {}
    void MaximizeForm() override {}
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override {}
    void ReleaseForm() override { *FAlive = false; }
    void PostFormMessage(const TMessage& Message) override;

    void SetControlParent(TWinControl*) override {}
    void SetControlBounds(const TRect& Bounds) override;
    TRect ControlBounds() override { return FBounds; }
    bool ControlVisible() override { return FShown; }
    bool ControlEnabled() override { return true; }
    bool ControlFocused() override { return FShown; }
    void FocusControl() override {}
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
    void Paint();
    void ShowCursorAt(int X, int Y);

    TWebSystem& FSystem;
    TWinControl& FControl;
    UnicodeString FCaption;
    TRect FBounds;
    bool FMade = false;
    bool FShown = false;
    bool FInPage = false;   // a preview inside the page
    bool FPaintDue = false;
    TCursor FCursor = crDefault;
    // Gone with the window: what was posted for it then does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
