// The image control and the timer.
#pragma once

#include "Controls.h"

#include <QObject>
#include <QTimer>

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

    TPicture* Picture() { return &FPicture; }
    TCanvas* Canvas() { return FPicture.Bitmap()->Canvas(); }

    void Paint(QPainter& Painter) override;
    bool Opaque() const override;

private:
    // Once a frame: straight on screen where the parent can, else a repaint.
    void Present();

    TPicture FPicture;
    bool FInvalidated = false;
    // A zero timer rather than a queued call: it fires once the frame's events
    // are done without waking the event loop through its wake-up pipe.
    QTimer FPresenter;
};

// A windowed panel with up to two one-pixel bevels, painting its own colour.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    void SetBevelOuter(TBevelCut Value)
    {
        FBevelOuter = Value;
        update();
    }
    void SetBevelInner(TBevelCut Value)
    {
        FBevelInner = Value;
        update();
    }

protected:
    void PaintWindow(QPainter& Painter) override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

// Calls OnTimer every Interval milliseconds from whichever event loop runs.
class TTimer : public QObject, public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    void SetInterval(unsigned Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    TNotifyEvent OnTimer;

protected:
    void timerEvent(QTimerEvent* Event) override;

private:
    void UpdateTimer();

    unsigned FInterval = 1000;
    bool FEnabled = true;
    int FTimerId = 0;
};
