// A windowed control's window in the page: an element inside its parent's
// (a form's at the top, framed with its caption or, full screen and as the
// page's preview, without), with a canvas of its own pixels under the
// windows inside it; a check box and a button are the browser's own.
#pragma once

#include "WebSystem.h"

#include <memory>

class TForm;

class TWebWindow final : public TWinControlHandle {
public:
    TWebWindow(TWebSystem& System, TWinControl& Control, TWindowKind Kind);
    ~TWebWindow() override;

    int Id() const { return FId; }
    TWinControl& Control() const { return FControl; }
    bool IsForm() const { return FKind == TWindowKind::Form; }
    TForm& Form() const;
    // What the page told of this window (Library.js numbers the kinds).
    void Event(int Type, int A, int B, int C, int D);
    // The page took another size; the page was hidden or shown again.
    void PageResized();
    void SightChanged();

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override;
    void SetFormCaption(const UnicodeString& Caption) override;
    UnicodeString FormCaption() override { return FCaption; }
    bool FormSeen() override;
    TRect FormFrame() override;
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override {}
    void MaximizeForm() override {}
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override;
    void ReleaseForm() override { *FAlive = false; }
    void PostFormMessage(const TMessage& Message) override;

    void SetControlParent(TWinControl* Parent) override;
    void SetControlBounds(const TRect& Bounds) override;
    TRect ControlBounds() override { return FBounds; }
    bool ControlVisible() override { return FShown; }
    bool ControlEnabled() override { return true; }
    bool ControlFocused() override;
    void FocusControl() override;
    void SetControlFont(const TFont& Font) override;
    void SetControlCursor(TCursor Cursor) override;
    void SetControlTabStop(bool) override {}
    void InvalidateControl(const TRect* Rect) override;
    bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) override;
    UnicodeString ControlText() override { return FText; }
    void SetControlText(const UnicodeString& Text) override;
    void SetControlChecked(bool Checked) override;
    void SetButtonGlyph(const TBitmap& Glyph) override;
    void ClickButton() override;

private:
    bool Framed() const;
    void Place();
    void Paint();

    TWebSystem& FSystem;
    TWinControl& FControl;
    const TWindowKind FKind;
    const int FId;
    UnicodeString FCaption;
    UnicodeString FText;
    TRect FBounds;   // a form's client area in the page; a control's place in its parent
    bool FMade = false;
    bool FShown = false;
    bool FInPage = false;   // a preview inside the page
    bool FPaintDue = false;
    // Gone with the window: what was posted for it then does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
