// Buttons.
#include "Buttons.h"

#include "Backend.h"

#include <cstdlib>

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

namespace {

constexpr TColor kGlyphKey = static_cast<TColor>(RGB(255, 0, 255));

// A stroke from one point to another with a square pen 3 pixels wide.
void Stroke(TCanvas& Canvas, TPoint From, TPoint To)
{
    const int dx = std::abs(To.x - From.x);
    const int dy = -std::abs(To.y - From.y);
    const int sx = From.x < To.x ? 1 : -1;
    const int sy = From.y < To.y ? 1 : -1;
    int error = dx + dy;
    for (TPoint p = From;;) {
        Canvas.FillRect(Rect(p.x - 1, p.y - 1, p.x + 2, p.y + 2));
        if (p == To)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.y += sy;
        }
    }
}

}   // namespace

void LoadKindGlyph(TBitmap& Glyph, TBitBtnKind Kind)
{
    constexpr int size = 18;
    TCanvas& canvas = *Glyph.Canvas();
    Glyph.SetWidth(Kind == bkCustom ? 0 : size);
    Glyph.SetHeight(Kind == bkCustom ? 0 : size);
    if (Kind == bkCustom)
        return;
    canvas.Brush()->SetColor(kGlyphKey);
    canvas.FillRect(Rect(0, 0, size, size));
    if (Kind == bkOK) {
        canvas.Brush()->SetColor(static_cast<TColor>(RGB(0, 128, 0)));
        Stroke(canvas, {3, 9}, {7, 13});
        Stroke(canvas, {7, 13}, {14, 5});
    } else {
        canvas.Brush()->SetColor(static_cast<TColor>(RGB(200, 0, 0)));
        Stroke(canvas, {4, 4}, {13, 13});
        Stroke(canvas, {13, 4}, {4, 13});
    }
}

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Button) {}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    FDefault = Value == bkOK;
    FCancel = Value == bkCancel;
    if (Value != bkCustom)
        Backend::SetControlText(*this, Value == bkOK ? u"OK" : u"Cancel");
    TBitmap glyph;
    LoadKindGlyph(glyph, Value);
    Backend::SetButtonGlyph(*this, glyph);
}

void TBitBtn::Click()
{
    Backend::ClickButton(*this);
}
