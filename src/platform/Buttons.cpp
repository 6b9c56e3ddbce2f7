// Buttons.
#include "Buttons.h"

#include "Backend.h"

void TSpeedButton::SetDown(bool Value)
{
    if (Value == FDown)
        return;
    FDown = Value;
    // Going down releases the others of the group in the same parent.
    if (FDown && FGroupIndex != 0) {
        if (const auto* parent = dynamic_cast<const TWinControl*>(Parent())) {
            for (TControl* control : parent->Controls()) {
                auto* other = dynamic_cast<TSpeedButton*>(control);
                if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
                    other->FDown = false;
                    other->Invalidate();
                }
            }
        }
    }
    Invalidate();
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner)
{
    FGlyph.OnChange = [this] { Invalidate(); };
}

void TSpeedButton::Click()
{
    if (FGroupIndex != 0)
        SetDown(true);
    DispatchEvent(OnClick, this);
}

void TSpeedButton::SetState(bool Pressed, bool Hot)
{
    if (Pressed != FPressed || Hot != FHot) {
        FPressed = Pressed;
        FHot = Hot;
        Invalidate();
    }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft)
        SetState(true, true);
    TControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    SetState(FPressed, X >= 0 && Y >= 0 && X < Width() && Y < Height());
    TControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    const bool click = Button == mbLeft && FPressed && inside;
    SetState(false, inside);
    TControl::MouseUp(Button, Shift, X, Y);
    if (click)
        Click();
}

void TSpeedButton::MouseEnter()
{
    SetState(FPressed, true);
}

void TSpeedButton::MouseLeave()
{
    SetState(FPressed, false);
}

void TSpeedButton::Paint(TControlCanvas& Canvas)
{
    const TRect b = BoundsRect();
    TRect r = b;
    const bool sunken = FDown || (FPressed && FHot);
    if (sunken) {
        if (FDown && !FPressed)
            Canvas.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnHighlight);
        Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
    } else if (!FFlat || FHot) {
        Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
    }
    if (FGlyph.Width() == 0 || FGlyph.Height() == 0)
        return;
    const int offset = sunken ? 1 : 0;
    const int x = FMargin >= 0 ? b.Left + FMargin : b.Left + (b.Width() - FGlyph.Width()) / 2;
    const int y = b.Top + (b.Height() - FGlyph.Height()) / 2;
    Canvas.DrawTransparent(x + offset, y + offset, FGlyph);
}

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Button) {}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    FDefault = Value == bkOK;
    FCancel = Value == bkCancel;
    if (Value != bkCustom)
        Backend::SetControlText(*this, Value == bkOK ? u"OK" : u"Cancel");
    Backend::SetButtonGlyph(*this, Value);
}

void TBitBtn::Click()
{
    Backend::ClickButton(*this);
}
