// Windowless controls: a rectangle of their parent window that it paints and
// whose mouse input it passes on.
#pragma once

#include "Classes.h"
#include "Graphics.h"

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
    TMouseMoveEvent OnMouseMove;

    // The parent's view of the control: its picture and its mouse input.
    virtual void Paint(QPainter& Painter) = 0;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseMove(TShiftState Shift, int X, int Y);

protected:
    virtual void Resized() {}

private:
    TControlParent* FParent = nullptr;
    TRect FBounds;
    TAlign FAlign = alNone;
    TCursor FCursor = crDefault;
};
