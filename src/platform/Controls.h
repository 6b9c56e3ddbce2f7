// Controls: windowless ones, a rectangle of their parent window that it paints
// and whose mouse input it passes on, and windowed ones, which hold them.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QWidget>

#include <vector>

class TControl;

enum TAlign { alNone, alClient };

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crHandPoint = -21;

// A window that holds windowless controls.
class TControlParent {
public:
    virtual ~TControlParent() = default;
    virtual void InsertControl(TControl* Control) = 0;
    virtual void RemoveControl(TControl* Control) = 0;
    virtual void InvalidateControl(TControl* Control) = 0;
    // Shows Image at the control's place straight on screen, where the window
    // system can take it from our memory; false asks for the usual repaint.
    virtual bool PutImage(TControl* /*Control*/, const QImage& /*Image*/) { return false; }
};

class TWinControl;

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

    // The parent's view of the control: its picture and its mouse input.
    virtual void Paint(QPainter& Painter) = 0;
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

// A control with a window of its own. It paints its colour, then its
// windowless controls, and routes the mouse to them: a pressed control keeps
// the mouse until the button is released.
class TWinControl : public QWidget, public TComponent, public TControlParent {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // Places the control in a windowed parent and shows it there.
    void SetParent(TWinControl* Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor Value);
    TFont* Font() { return &FFont; }
    // Applies the font to this window and the windows inside it.
    void FontChanged();
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }

    void InsertControl(TControl* Control) override;
    void RemoveControl(TControl* Control) override;
    void InvalidateControl(TControl* Control) override;
    bool PutImage(TControl* Control, const QImage& Image) override;
    // The windowless controls placed here, bottom first.
    const std::vector<TControl*>& Controls() const { return FControls; }
    // Gives the controls aligned to the client area its whole size.
    void AlignControls();

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    // Drawn over the colour, under the windowless controls.
    virtual void PaintWindow(QPainter& /*Painter*/) {}
    TControl* ControlAt(const QPoint& Pos) const;
    void UpdateCursor(const QPoint& Pos);

private:
    void SetHot(TControl* Control);

    TColor FColor = clBtnFace;
    TFont FFont;
    TCursor FCursor = crDefault;
    std::vector<TControl*> FControls;
    TControl* FCaptured = nullptr;
    TControl* FHot = nullptr;
};

// Puts a windowed control into its parent and shows it there.
void PlaceInParent(QWidget* Control, TWinControl* Parent);

TShiftState ShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);
TMouseButton MouseButton(Qt::MouseButton Button);
Qt::CursorShape CursorShape(TCursor Cursor);
// A one-pixel frame: the top and left edges in one colour, the bottom and right in the other.
void Frame3D(QPainter& Painter, QRect& Rect, TColor TopLeft, TColor BottomRight);
