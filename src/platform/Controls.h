// Controls: windowless ones, a rectangle of their parent window that it paints
// and whose mouse input it passes on, and windowed ones, which hold them.
#pragma once

#include "Classes.h"
#include "Events.h"
#include "Graphics.h"

#include <memory>
#include <span>
#include <vector>

class TControl;
class TWinControl;
// A windowed control's window, as the window system keeps it (Backend.h).
class TWinControlHandle;

enum TAlign { alNone, alClient };

inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crHandPoint = -21;

// Where a window's picture is painted, in the window's own coordinates.
class TControlCanvas {
public:
    virtual ~TControlCanvas() = default;
    virtual void FillRect(const TRect& Rect, TColor Color) = 0;
    // The top-left Width x Height pixels of the bitmap at X, Y.
    virtual void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) = 0;
    // The whole bitmap, leaving out the pixels of its bottom-left pixel's colour.
    virtual void DrawTransparent(int X, int Y, const TBitmap& Bitmap) = 0;
    // One line in the window's font from the rectangle's top-left corner, clipped to it.
    virtual void TextRect(const TRect& Rect, const UnicodeString& Text) = 0;
};

// A one-pixel frame: the top and left edges in one colour, the bottom and right
// in the other; Rect shrinks to what is inside it.
void Frame3D(TControlCanvas& Canvas, TRect& Rect, TColor TopLeft, TColor BottomRight);

// A window that holds windowless controls.
class TControlParent {
public:
    virtual ~TControlParent() = default;
    virtual void InsertControl(TControl* Control) = 0;
    virtual void RemoveControl(TControl* Control) = 0;
    virtual void InvalidateControl(TControl* Control) = 0;
    // Shows the parts of the bitmap at the control's place straight on screen,
    // where the window system can take it from our memory; false asks for the
    // usual repaint.
    virtual bool PutImage(TControl* /*Control*/, const TBitmap& /*Bitmap*/, std::span<const TRect> /*Parts*/)
    {
        return false;
    }
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
    ~TControl() override;

    TControlParent* Parent() const { return FParent; }
    void SetParent(TControlParent* Value);

    int Left() const { return FBounds.Left; }
    int Top() const { return FBounds.Top; }
    int Width() const { return FBounds.Width(); }
    int Height() const { return FBounds.Height(); }
    TRect BoundsRect() const { return FBounds; }
    TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value) { FAlign = Value; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }

    void Invalidate();

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // The parent's view of the control: its picture, in the parent's
    // coordinates, and its mouse input, in its own.
    virtual void Paint(TControlCanvas& Canvas) = 0;
    // Whether Paint covers every pixel of the control, so nothing need be painted under it.
    virtual bool Opaque() const { return false; }
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}

protected:
    virtual void Resized() {}

private:
    friend class TWinControl;
    TControlParent* FParent = nullptr;
    TRect FBounds;
    TAlign FAlign = alNone;
    TCursor FCursor = crDefault;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

// The kinds of window the window system makes for a windowed control.
enum class TWindowKind { Control, Form, CheckBox, Button };

// A control with a window of its own. It paints its colour, then its
// windowless controls, and routes the mouse to them: a pressed control keeps
// the mouse until the button is released.
class TWinControl : public TComponent, public TControlParent {
public:
    explicit TWinControl(TComponent* AOwner, TWindowKind Kind = TWindowKind::Control);
    ~TWinControl() override;

    TWinControl* Parent() const { return FParent; }
    // Places the control in a windowed parent and shows it there.
    void SetParent(TWinControl* Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    bool Visible() const;
    bool Enabled() const;
    // Whether its window gives its keys to this control.
    bool Focused() const;
    // Gives it the keys of its window.
    void SetFocus();

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor Value);
    TFont* Font() { return &FFont; }
    // Applies the font to this window and the windows inside it.
    void FontChanged();
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    void SetTabStop(bool Value);
    void Invalidate();

    void InsertControl(TControl* Control) override;
    void RemoveControl(TControl* Control) override;
    void InvalidateControl(TControl* Control) override;
    bool PutImage(TControl* Control, const TBitmap& Bitmap, std::span<const TRect> Parts) override;
    // The windowless controls placed here, bottom first.
    const std::vector<TControl*>& Controls() const { return FControls; }
    // Gives the controls aligned to the client area its whole size.
    void AlignControls();

    // The window system's window, for the layer's own use.
    TWinControlHandle* WindowHandle() const { return FHandle.get(); }

    TControl* ControlAt(int X, int Y) const;

protected:
    // Drawn over the colour, under the windowless controls.
    virtual void PaintWindow(TControlCanvas& /*Canvas*/) {}

private:
    // What the window reports, in its own coordinates: only through Events.h.
    friend void Events::Paint(TWinControl& Control, TControlCanvas& Canvas);
    friend void Events::MouseDown(TWinControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y);
    friend void Events::MouseUp(TWinControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y);
    friend void Events::MouseMove(TWinControl& Control, TShiftState Shift, int X, int Y);
    friend void Events::MouseLeft(TWinControl& Control);
    friend void Events::PointerAppeared(TWinControl& Control, TShiftState Shift, int X, int Y);
    friend TCursor Events::CursorAt(const TWinControl& Control, int X, int Y);
    friend void Events::ControlResized(TWinControl& Control);
    // Paints what is drawn over the colour: the window's own picture, then the controls.
    void PaintControls(TControlCanvas& Canvas);
    void MouseDownAt(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseUpAt(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseMoveAt(TShiftState Shift, int X, int Y);
    void MouseLeft();
    // The cursor the window shows with the mouse at X, Y.
    TCursor CursorAt(int X, int Y) const;
    void SetHot(TControl* Control);

    std::unique_ptr<TWinControlHandle> FHandle;
    TWinControl* FParent = nullptr;
    TColor FColor = clBtnFace;
    TFont FFont;
    TCursor FCursor = crDefault;
    std::vector<TControl*> FControls;
    TControl* FCaptured = nullptr;
    TControl* FHot = nullptr;
};
