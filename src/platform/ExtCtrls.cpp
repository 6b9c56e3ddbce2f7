// The image control's picture, the panel and the timer's settings.
#include "ExtCtrls.h"

void TImage::Present()
{
    if (!FInvalidated || !Parent())
        return;
    FInvalidated = false;
    if (!Parent()->PutImage(this, *FPicture.Bitmap()))
        Invalidate();
}

void TImage::Paint(TControlCanvas& Canvas)
{
    Canvas.Draw(Left(), Top(), *FPicture.Bitmap(), Width(), Height());
}

bool TImage::Opaque() const
{
    const TBitmap* bitmap = FPicture.Bitmap();
    return bitmap->Width() >= Width() && bitmap->Height() >= Height();
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(false);
}

void TPanel::PaintWindow(TControlCanvas& Canvas)
{
    TRect r = Rect(0, 0, Width(), Height());
    for (TBevelCut bevel : {FBevelOuter, FBevelInner}) {
        if (bevel == bvLowered)
            Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
        else if (bevel == bvRaised)
            Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
    }
}

void TTimer::SetInterval(unsigned Value)
{
    if (Value != FInterval) {
        FInterval = Value;
        UpdateTimer();
    }
}

void TTimer::SetEnabled(bool Value)
{
    if (Value != FEnabled) {
        FEnabled = Value;
        UpdateTimer();
    }
}
