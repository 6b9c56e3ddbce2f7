// Windowless controls.
#include "Controls.h"

TControl::~TControl()
{
    SetParent(nullptr);
}

void TControl::SetParent(TControlParent* Value)
{
    if (Value == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = Value;
    if (FParent)
        FParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const TRect bounds = Rect(ALeft, ATop, ALeft + std::max(0, AWidth), ATop + std::max(0, AHeight));
    if (bounds == FBounds)
        return;
    FBounds = bounds;
    Resized();
    Invalidate();
}

void TControl::Invalidate()
{
    if (FParent)
        FParent->InvalidateControl(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseDown, this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseMove, this, Shift, X, Y);
}
