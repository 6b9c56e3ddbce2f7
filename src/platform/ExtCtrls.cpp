// The image control's picture, the panel and the timer's settings.
#include "ExtCtrls.h"

#include "Backend.h"
#include "Events.h"
#include "Forms.h"
#include "Seams.h"

#include <algorithm>
#include <cstdint>
#include <map>

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    // The screen reads the picture straight from its pixels where it can.
    FPicture.Bitmap()->Allocate = [](int Width, int Height) {
        return Backend::Current().CreateScreenPixels(Width, Height);
    };
    // Many drawing calls per frame ask for one presentation, once they are all done.
    FPicture.Bitmap()->OnChange = [this] {
        if (!FInvalidated && Parent()) {
            FInvalidated = true;
            Backend::Current().PresentSoon(*this);
        }
    };
}

TImage::~TImage()
{
    Backend::Current().ReleaseImage(*this);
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

namespace {
// How often a sleeping timer asks whether its form is seen again, and a
// running one whether it still is where no event would tell (a display
// switched off, a host's window hidden).
constexpr unsigned kSightInterval = 1000;

// Every timer's interval as last set (0: stopped), and the test's clock.
struct TTestClock {
    bool On = false;
    std::uint64_t Now = 0;
    struct TDue {
        unsigned Interval;
        std::uint64_t At;
    };
    std::map<TTimer*, TDue> Timers;
};
std::map<TTimer*, unsigned> g_intervals;
TTestClock g_clock;

void StartTimer(TTimer& Timer, unsigned Interval)
{
    g_intervals[&Timer] = Interval;
    if (!g_clock.On)
        Backend::Current().SetTimer(Timer, Interval);
    else if (Interval == 0)
        g_clock.Timers.erase(&Timer);
    else
        g_clock.Timers[&Timer] = {Interval, g_clock.Now + Interval};
}
}   // namespace

void UseTestClock(bool On)
{
    if (On == g_clock.On)
        return;
    g_clock.On = On;
    g_clock.Timers.clear();
    for (const auto& [timer, interval] : g_intervals) {
        Backend::Current().SetTimer(*timer, On ? 0 : interval);
        if (On && interval > 0)
            g_clock.Timers[timer] = {interval, g_clock.Now + interval};
    }
}

void AdvanceTimers(unsigned Milliseconds)
{
    const std::uint64_t end = g_clock.Now + Milliseconds;
    for (;;) {
        auto next = std::min_element(g_clock.Timers.begin(), g_clock.Timers.end(),
                                     [](const auto& a, const auto& b) { return a.second.At < b.second.At; });
        if (next == g_clock.Timers.end() || next->second.At > end)
            break;
        TTimer& timer = *next->first;
        g_clock.Now = next->second.At;
        // The next tick a whole interval after this one, unless the tick sets another.
        next->second.At += next->second.Interval;
        Events::TimerFired(timer);
    }
    g_clock.Now = end;
}

TTimer::~TTimer()
{
    g_intervals.erase(this);
    g_clock.Timers.erase(this);
    Backend::Current().ReleaseTimer(*this);
}

void TTimer::UpdateTimer()
{
    StartTimer(*this, !FEnabled ? 0 : FAsleep ? std::max(FInterval, kSightInterval) : FInterval);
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

bool TimerAsleep(const TTimer& Timer)
{
    return Timer.FAsleep;
}
