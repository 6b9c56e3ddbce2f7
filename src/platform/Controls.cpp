// Windowless controls, and what a windowed control does with them.
#include "Controls.h"

#include "Backend.h"

#include <algorithm>
#include <utility>

// Keeps windowless controls in their parent window's list and routes painting and mouse input to
// them. SetParent keeps the list and the control's own pointer in step. The windowed control
// paints the list from first to last and searches it from last to first, so the control drawn on
// top gets the mouse. FCaptured holds the pressed control and FHot the one last entered; both are
// plain pointers that RemoveControl clears. Position, visibility and focus are not stored here but
// asked of the window handle.
TControl::~TControl()
{
    // Without this the parent's list would keep a pointer to a destroyed control.
    SetParent(nullptr);
}

void TControl::SetParent(TControlParent* Value)
{
    if (Value == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    // Set before InsertControl, which may resize a client-aligned control; the Invalidate that
    // follows goes through FParent and must reach the new parent.
    FParent = Value;
    if (FParent)
        FParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A negative size counts as zero: left 10 with width -5 gives right 10, an empty rectangle
    // that ControlAt cannot hit.
    const TRect bounds = Rect(ALeft, ATop, ALeft + std::max(0, AWidth), ATop + std::max(0, AHeight));
    if (bounds == FBounds)
        return;
    // Stored before Resized runs, so an override reads the new size.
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

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseUp, this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseMove, this, Shift, X, Y);
}

void Frame3D(TControlCanvas& Canvas, TRect& R, TColor TopLeft, TColor BottomRight)
{
    Canvas.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1), TopLeft);
    Canvas.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom), TopLeft);
    // Drawn after the top and left edges, so BottomRight takes the two corners they share.
    Canvas.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
    Canvas.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
    // A second call nests a frame inside the first: 0, 0, 10, 10 becomes 1, 1, 9, 9.
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

TWinControl::TWinControl(TComponent* AOwner, TWindowKind Kind)
    : TComponent(AOwner), FHandle(Backend::Current().CreateControlWindow(*this, Kind))
{}

// Owned controls are deleted only afterwards, by TComponent's destructor. With their parent
// already null, their own SetParent(nullptr) returns at once and does not call back into this
// object.
TWinControl::~TWinControl()
{
    // Controls still placed here outlive it only as parentless controls.
    for (TControl* control : FControls)
        control->FParent = nullptr;
    // FHandle is declared before the other members and would otherwise be destroyed after them;
    // released here, the window goes while they still exist.
    FHandle.reset();
}

void TWinControl::SetParent(TWinControl* Value)
{
    FParent = Value;
    WindowHandle()->SetControlParent(Value);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    WindowHandle()->SetControlBounds(Rect(ALeft, ATop, ALeft + std::max(0, AWidth), ATop + std::max(0, AHeight)));
}

int TWinControl::Left() const
{
    return WindowHandle()->ControlBounds().Left;
}

int TWinControl::Top() const
{
    return WindowHandle()->ControlBounds().Top;
}

int TWinControl::Width() const
{
    return WindowHandle()->ControlBounds().Width();
}

int TWinControl::Height() const
{
    return WindowHandle()->ControlBounds().Height();
}

bool TWinControl::Visible() const
{
    return WindowHandle()->ControlVisible();
}

bool TWinControl::Enabled() const
{
    return WindowHandle()->ControlEnabled();
}

bool TWinControl::Focused() const
{
    return WindowHandle()->ControlFocused();
}

void TWinControl::SetFocus()
{
    WindowHandle()->FocusControl();
}

void TWinControl::FontChanged()
{
    WindowHandle()->SetControlFont(FFont);
}

void TWinControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    WindowHandle()->SetControlCursor(Value);
}

void TWinControl::SetTabStop(bool Value)
{
    WindowHandle()->SetControlTabStop(Value);
}

void TWinControl::Invalidate()
{
    WindowHandle()->InvalidateControl(nullptr);
}

void TWinControl::InvalidateControl(TControl* Control)
{
    const TRect r = Control->BoundsRect();
    WindowHandle()->InvalidateControl(&r);
}

bool TWinControl::PutImage(TControl* Control, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    return WindowHandle()->PresentBitmap(Control->BoundsRect(), Bitmap, Parts);
}

void TWinControl::SetColor(TColor Value)
{
    FColor = Value;
    Invalidate();
}

void TWinControl::InsertControl(TControl* Control)
{
    FControls.push_back(Control);
    if (Control->Align() == alClient)
        Control->SetBounds(0, 0, Width(), Height());
    Invalidate();
}

void TWinControl::RemoveControl(TControl* Control)
{
    std::erase(FControls, Control);
    if (FCaptured == Control)
        FCaptured = nullptr;
    if (FHot == Control)
        FHot = nullptr;
    Invalidate();
}

void TWinControl::AlignControls()
{
    for (TControl* control : FControls)
        if (control->Align() == alClient)
            control->SetBounds(0, 0, Width(), Height());
}

TControl* TWinControl::ControlAt(int X, int Y) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        const TRect r = (*it)->BoundsRect();
        // Right and bottom are exclusive: of two controls spanning 0 to 10 and 10 to 20, X = 10
        // hits the second.
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom)
            return *it;
    }
    return nullptr;
}

TCursor TWinControl::CursorAt(int X, int Y) const
{
    const TControl* control = ControlAt(X, Y);
    return control ? control->Cursor() : FCursor;
}

void TWinControl::SetHot(TControl* Control)
{
    if (Control == FHot)
        return;
    if (FHot)
        FHot->MouseLeave();
    FHot = Control;
    if (FHot)
        FHot->MouseEnter();
}

void TWinControl::PaintControls(TControlCanvas& Canvas)
{
    PaintWindow(Canvas);
    for (TControl* control : FControls)
        control->Paint(Canvas);
}

void TWinControl::MouseDownAt(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (TControl* control = ControlAt(X, Y)) {
        // Set before the handler runs, so that a handler which removes the control also clears the
        // capture.
        FCaptured = control;
        control->MouseDown(Button, Shift, X - control->Left(), Y - control->Top());
    }
}

void TWinControl::MouseUpAt(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The capture ends before the handler runs. The release goes to the pressed control even when
    // the mouse has left it, so its coordinates may be negative or beyond its size.
    if (TControl* control = std::exchange(FCaptured, nullptr))
        control->MouseUp(Button, Shift, X - control->Left(), Y - control->Top());
    // Hovering stood still during the capture and now catches up with the control really under the
    // mouse.
    SetHot(ControlAt(X, Y));
}

void TWinControl::MouseMoveAt(TShiftState Shift, int X, int Y)
{
    if (!FCaptured)
        SetHot(ControlAt(X, Y));
    if (TControl* control = FCaptured ? FCaptured : ControlAt(X, Y))
        control->MouseMove(Shift, X - control->Left(), Y - control->Top());
}

void TWinControl::MouseLeft()
{
    if (!FCaptured)
        SetHot(nullptr);
}
