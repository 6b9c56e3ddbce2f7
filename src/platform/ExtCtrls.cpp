// The image control's picture, the panel and the timer's settings.
#include "ExtCtrls.h"

#include "Backend.h"
#include "Forms.h"

#include <algorithm>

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

namespace {
// How often a sleeping timer asks whether its form is seen again, and a
// running one whether it still is where no event would tell (a display
// switched off, a host's window hidden).
constexpr unsigned kSightInterval = 1000;
}   // namespace

void TTimer::UpdateTimer()
{
    Backend::SetTimer(*this, !FEnabled ? 0 : FAsleep ? std::max(FInterval, kSightInterval) : FInterval);
}

TForm* TTimer::OwnerForm() const
{
    return dynamic_cast<TForm*>(Owner());
}

void TTimer::Tick()
{
    if (FSleepsUnseen) {
        if (TForm* form = OwnerForm()) {
            FSinceAsked += FInterval;
            if (FAsleep || FSinceAsked >= kSightInterval) {
                FSinceAsked = 0;
                form->CheckSight();
                FormSightChanged();   // also where the form was unseen before this timer ran
            }
            if (FAsleep)
                return;
        }
    }
    Fire();
}

void TTimer::Fire()
{
    FTicked = true;
    DispatchEvent(OnTimer, this);
}

void TTimer::FormSightChanged()
{
    const TForm* form = OwnerForm();
    if (!FSleepsUnseen || !form || FAsleep == !form->Seen())
        return;
    FAsleep = !form->Seen();
    FSinceAsked = 0;
    UpdateTimer();
}

void TTimer::SetSleepsUnseen(bool Value)
{
    FSleepsUnseen = Value;
    if (!Value && FAsleep) {
        FAsleep = false;
        UpdateTimer();
    }
}

// The first tick comes as the form appears, so that what it draws is there
// from the start: the form shows no empty picture for up to an interval
// first. The next comes a whole interval after that picture is on screen.
void TTimer::FormShowing()
{
    if (FEnabled && FInterval > 0 && !FTicked)
        Fire();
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
