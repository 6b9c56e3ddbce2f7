// The image control's picture, the panel and the timer's settings.
#include "ExtCtrls.h"

#include "Backend.h"

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    Backend::ShareImagePixels(*FPicture.Bitmap());
    // Many drawing calls per frame ask for one presentation, once they are all done.
    FPicture.Bitmap()->OnChange = [this] {
        if (!FInvalidated && Parent()) {
            FInvalidated = true;
            Backend::PresentSoon(*this);
        }
    };
}

TImage::~TImage()
{
    Backend::ReleaseImage(*this);
}

void TImage::Present()
{
    if (!FInvalidated || !Parent())
        return;
    FInvalidated = false;
    // Only what changed since the last presentation; a repaint shows it all.
    // A picture not yet drawn on is not worth a flash of its fill.
    TBitmap& bitmap = *FPicture.Bitmap();
    const TDamage& damage = bitmap.Damage();
    if (bitmap.Blank())
        return;
    if (!damage.Empty() && !Parent()->PutImage(this, bitmap, damage.Rects()))
        Invalidate();
    bitmap.ClearDamage();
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

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    Backend::ReleaseTimer(*this);
}

void TTimer::UpdateTimer()
{
    Backend::SetTimer(*this, FEnabled ? FInterval : 0);
}

void TTimer::Tick()
{
    FTicked = true;
    DispatchEvent(OnTimer, this);
}

// The first tick comes as the form appears, so that what it draws is there
// from the start: the form shows no empty picture for up to an interval
// first. The next comes a whole interval after that picture is on screen.
void TTimer::FormShowing()
{
    if (FEnabled && FInterval > 0 && !FTicked)
        Tick();
}

void TTimer::FormShown()
{
    if (FEnabled && FInterval > 0)
        UpdateTimer();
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
