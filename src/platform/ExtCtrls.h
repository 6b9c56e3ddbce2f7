// The image control, the panel and the timer.
#pragma once

#include "Controls.h"

class TPicture {
public:
    TBitmap* Bitmap() { return &FBitmap; }
    const TBitmap* Bitmap() const { return &FBitmap; }

private:
    TBitmap FBitmap;
};

// Shows its picture's bitmap at its top-left corner and repaints itself from
// it whenever the bitmap changes.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() { return &FPicture; }
    TCanvas* Canvas() { return FPicture.Bitmap()->Canvas(); }

    void Paint(TControlCanvas& Canvas) override;
    bool Opaque() const override;

private:
    friend void Events::PresentDue(TImage& Image);
    // Once a frame, when its drawing calls are done: straight on screen where
    // the parent can, else a repaint.
    void Present();

    TPicture FPicture;
    bool FInvalidated = false;
};

// A windowed panel with up to two one-pixel bevels, painting its own colour.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    void SetBevelOuter(TBevelCut Value)
    {
        FBevelOuter = Value;
        Invalidate();
    }
    void SetBevelInner(TBevelCut Value)
    {
        FBevelInner = Value;
        Invalidate();
    }

protected:
    void PaintWindow(TControlCanvas& Canvas) override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

class TForm;

// Calls OnTimer every Interval milliseconds from whichever event loop runs.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    void SetInterval(unsigned Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // While nothing of the owning form can be seen, OnTimer is not called and
    // the timer wakes once a second to ask again; it goes on at its interval
    // as soon as the form is seen, without the ticks it missed.
    void SetSleepsUnseen(bool Value);

    TNotifyEvent OnTimer;

protected:
    void FormShowing() override;
    void FormShown() override;
    void FormSightChanged() override;

private:
    friend void Events::TimerFired(TTimer& Timer);
    friend bool TimerAsleep(const TTimer& Timer);
    // Called by the window system at every tick.
    void Tick();
    // Starts, restarts or stops the window system's timer.
    void UpdateTimer();
    void Fire();
    TForm* OwnerForm() const;

    unsigned FInterval = 1000;
    bool FEnabled = true;
    bool FTicked = false;
    bool FSleepsUnseen = false;
    bool FAsleep = false;
    unsigned FSinceAsked = 0;   // milliseconds of ticks since the form was last asked
};
