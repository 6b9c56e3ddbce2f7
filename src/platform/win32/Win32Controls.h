// Windowed controls as windows of the system.
#pragma once

#include "platform/Backend.h"
#include "platform/Controls.h"

#include "Win32.h"

#include <optional>

// A font's GDI object, made once per change of the font and kept as long as
// a copy of the font shares it.
struct TGdiFont final : TFontHandle {
    HFONT Font = nullptr;
    TGdiFont() = default;
    TGdiFont(const TGdiFont&) = delete;
    TGdiFont& operator=(const TGdiFont&) = delete;
    ~TGdiFont() override
    {
        if (Font)
            DeleteObject(Font);
    }
};

inline HFONT GdiFont(const TFont& Font)
{
    return static_cast<const TGdiFont&>(Font.Handle()).Font;
}

// The window is made when it is first needed: when the control gets a
// parent, or its handle is asked for. Until then it keeps its bounds here.
class TWin32Window final : public TWinControlHandle {
public:
    TWin32Window(TWinControl& Control, TWindowKind Kind) : FControl(Control), FKind(Kind) {}
    ~TWin32Window() override;
    TWin32Window(const TWin32Window&) = delete;
    TWin32Window& operator=(const TWin32Window&) = delete;

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override;
    void SetFormCaption(const UnicodeString& Caption) override;
    UnicodeString FormCaption() override;
    bool FormSeen() override;
    TRect FormFrame() override;
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override;
    void MaximizeForm() override;
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override;
    void ReleaseForm() override;
    void PostFormMessage(const TMessage& Message) override;
    void SetControlParent(TWinControl* Parent) override;
    void SetControlBounds(const TRect& Bounds) override;
    TRect ControlBounds() override;
    bool ControlVisible() override;
    bool ControlEnabled() override;
    bool ControlFocused() override;
    void FocusControl() override;
    void SetControlFont(const TFont& Font) override;
    void SetControlCursor(TCursor Cursor) override;
    void SetControlTabStop(bool TabStop) override;
    void InvalidateControl(const TRect* Rect) override;
    bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) override;
    UnicodeString ControlText() override;
    void SetControlText(const UnicodeString& Text) override;
    void SetControlChecked(bool Checked) override;
    void SetButtonGlyph(const TBitmap& Glyph) override;
    void ClickButton() override;

    // The window, made with Parent as its parent window (null: top-level) if it does not exist yet.
    HWND Window(HWND Parent = nullptr);
    bool Created() const { return FWindow != nullptr; }
    TWindowKind Kind() const { return FKind; }

    TRect Bounds;
    bool TabStop = false;
    UnicodeString Text;
    // The font its window shows, shared with the control that set it; a
    // window takes its parent's when made.
    std::optional<TFont> Font;
    HFONT FontHandle() const { return Font ? GdiFont(*Font) : nullptr; }
    bool Styled = false;   // a form's styles and frame are applied
    bool Checked = false;   // a check box's state, kept in step with its window
    HICON Icon = nullptr;   // a button's glyph, shown beside its caption; owned

private:
    TWinControl& FControl;
    TWindowKind FKind;
    HWND FWindow = nullptr;
};

// A control's window.
inline TWin32Window& HandleOf(const TWinControl& Control)
{
    return *static_cast<TWin32Window*>(Control.WindowHandle());
}

// The control of one of our windows, or null.
TWinControl* ControlOf(HWND Window);

// A control canvas on a device context, with the window's font for text.
class TGdiCanvas : public TControlCanvas {
public:
    TGdiCanvas(HDC DC, HFONT Font) : FDC(DC), FFont(Font) {}
    void FillRect(const TRect& Rect, TColor Color) override;
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override;
    void DrawTransparent(int X, int Y, const TBitmap& Bitmap) override;
    void TextRect(const TRect& Rect, const UnicodeString& Text) override;

private:
    HDC FDC;
    HFONT FFont;
};

// Shift, Ctrl and Alt as they are down now.
TShiftState KeyShift();

class TForm;
// A form's own messages: closing, system commands, activation. True when handled, with Result set.
bool FormMessage(TForm& Form, HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);
// A key for the form that holds the focused window, before the window gets it
// (TForm::KeyDown); true when the form took it.
bool FormKey(HWND Focused, WPARAM Key);
// The program's icon at the size the system shows in captions (Small) or in
// Alt+Tab: its resource's, else the application's picture, else null.
HICON ProgramIcon(bool Small);
// One message as the event loop delivers it.
void DeliverLoopMessage(const MSG& Msg);
// Tells the core of the new monitors from the event loop, once however often asked until then.
void MonitorsChangedSoon();

// The DIB section behind a bitmap, or null while it is empty.
HBITMAP DibOf(const TBitmap& Bitmap);
// A 32-bit top-down DIB section, the layer's pixel layout, with its pixels in
// Bits; null if the system has no room for it.
HBITMAP CreatePixelDib(int Width, int Height, void** Bits);
COLORREF ToColorRef(TColor Color);
