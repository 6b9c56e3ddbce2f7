// Buttons.
#include "Buttons.h"

#include "Backend.h"

#include <algorithm>
#include <cstdlib>

// Keeps a speed button's state and draws it from that state, and makes the pictures of the push
// buttons. The mouse handlers turn events into the pressed and hot flags through SetState, which
// repaints on a change; a release inside goes on to Click, which settles the group before it runs
// OnClick. The push button leaves painting and clicking to its window: a new kind or resolution
// goes through LoadGlyph, which draws the picture stroke by stroke and hands it over.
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
                    // Written directly, so a released button repaints but its OnClick does not
                    // run.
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
    // Done before the event, so a handler already sees the new Down. A button that was down stays
    // so, yet OnClick still runs.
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
    // A press dragged off the button keeps FPressed and loses only FHot, so it looks raised
    // outside and sinks again on return.
    SetState(FPressed, X >= 0 && Y >= 0 && X < Width() && Y < Height());
    TControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // Worked out before SetState clears FPressed; a release without a press on this button is no
    // click.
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
        // A button held down by its group gets a light face, except while the mouse is pressing
        // it.
        if (FDown && !FPressed)
            Canvas.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnHighlight);
        Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
    } else if (!FFlat || FHot) {
        Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
    }
    if (FGlyph.Width() == 0 || FGlyph.Height() == 0)
        return;
    const int offset = sunken ? 1 : 0;
    // A negative margin centres the glyph: 18 pixels in a width of 24 start 3 from the left.
    const int x = FMargin >= 0 ? b.Left + FMargin : b.Left + (b.Width() - FGlyph.Width()) / 2;
    const int y = b.Top + (b.Height() - FGlyph.Height()) / 2;
    Canvas.DrawTransparent(x + offset, y + offset, FGlyph);
}

namespace {

constexpr TColor kGlyphKey = static_cast<TColor>(RGB(255, 0, 255));

// A stroke from one point to another with a square pen Pen pixels wide.
void Stroke(TCanvas& Canvas, TPoint From, TPoint To, int Pen)
{
    const int dx = std::abs(To.x - From.x);
    const int dy = -std::abs(To.y - From.y);
    const int sx = From.x < To.x ? 1 : -1;
    const int sy = From.y < To.y ? 1 : -1;
    // An even pen reaches one pixel further right and down: 4 wide covers 1 before the point and 2
    // after.
    const int before = (Pen - 1) / 2;
    int error = dx + dy;
    for (TPoint p = From;;) {
        Canvas.FillRect(Rect(p.x - before, p.y - before, p.x - before + Pen, p.y - before + Pen));
        if (p == To)
            break;
        // Both tests use the error from before the step, so one pass can move both ways. From (7,
        // 13) to (14, 5), dx is 7, dy -8 and error -1; twice is -2, passes both tests, and the
        // point goes to (8, 12).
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

void LoadKindGlyph(TBitmap& Glyph, TBitBtnKind Kind, int PixelsPerInch)
{
    // Every length of the 96-DPI drawing, multiplied.
    const auto at = [PixelsPerInch](int Value) { return ScaledBy(Value, PixelsPerInch, 96); };
    const int size = at(18);
    // At least 1, since a pen of 0 would fill nothing at a low resolution.
    const int pen = std::max(1, at(3));
    TCanvas& canvas = *Glyph.Canvas();
    Glyph.SetWidth(Kind == bkCustom ? 0 : size);
    Glyph.SetHeight(Kind == bkCustom ? 0 : size);
    if (Kind == bkCustom)
        return;
    // The strokes must stay clear of the bottom-left pixel, whose colour marks what is
    // transparent. At 96 the cross reaches down to row 14 of 0 to 17.
    canvas.Brush()->SetColor(kGlyphKey);
    canvas.FillRect(Rect(0, 0, size, size));
    const auto stroke = [&](TPoint From, TPoint To) {
        Stroke(canvas, {at(From.x), at(From.y)}, {at(To.x), at(To.y)}, pen);
    };
    if (Kind == bkOK) {
        canvas.Brush()->SetColor(static_cast<TColor>(RGB(0, 128, 0)));
        stroke({3, 9}, {7, 13});
        stroke({7, 13}, {14, 5});
    } else {
        canvas.Brush()->SetColor(static_cast<TColor>(RGB(200, 0, 0)));
        stroke({4, 4}, {13, 13});
        stroke({13, 4}, {4, 13});
    }
}

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Button) {}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    FDefault = Value == bkOK;
    FCancel = Value == bkCancel;
    // A custom button keeps the caption it has.
    if (Value != bkCustom)
        WindowHandle()->SetControlText(Value == bkOK ? u"OK" : u"Cancel");
    LoadGlyph();
}

void TBitBtn::SetGlyphPixelsPerInch(int Value)
{
    if (Value <= 0 || Value == FGlyphPixelsPerInch)
        return;
    FGlyphPixelsPerInch = Value;
    LoadGlyph();
}

void TBitBtn::LoadGlyph()
{
    TBitmap glyph;
    // For a custom kind the bitmap comes back empty, which takes away an earlier picture.
    LoadKindGlyph(glyph, FKind, FGlyphPixelsPerInch);
    WindowHandle()->SetButtonGlyph(glyph);
}

void TBitBtn::Click()
{
    // OnClick is not run here, because the window's click runs it; doing both would run it twice.
    WindowHandle()->ClickButton();
}
