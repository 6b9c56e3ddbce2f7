// The image control and the timer.
#pragma once

#include "Controls.h"

#include <QObject>

class TPicture {
public:
    TBitmap* Bitmap() { return &FBitmap; }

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

private:
    TPicture FPicture;
    bool FInvalidated = false;
};

// Calls OnTimer every Interval milliseconds from whichever event loop runs.
class TTimer : public QObject, public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    unsigned Interval() const { return FInterval; }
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
