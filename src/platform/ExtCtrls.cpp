// The image control and the timer.
#include "ExtCtrls.h"

#include <QTimerEvent>

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    // Many drawing calls per frame ask for one repaint.
    FPicture.Bitmap()->OnChange = [this] {
        if (!FInvalidated && Parent()) {
            FInvalidated = true;
            Invalidate();
        }
    };
}

void TImage::Paint(QPainter& Painter)
{
    FInvalidated = false;
    const QImage& image = FPicture.Bitmap()->Image();
    if (!image.isNull())
        Painter.drawImage(Left(), Top(), image, 0, 0, Width(), Height());
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(false);
}

void TPanel::PaintWindow(QPainter& Painter)
{
    QRect r = rect();
    for (TBevelCut bevel : {FBevelOuter, FBevelInner}) {
        if (bevel == bvLowered)
            Frame3D(Painter, r, clBtnShadow, clBtnHighlight);
        else if (bevel == bvRaised)
            Frame3D(Painter, r, clBtnHighlight, clBtnShadow);
    }
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    UpdateTimer();
}

TTimer::~TTimer() = default;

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

void TTimer::UpdateTimer()
{
    if (FTimerId != 0)
        killTimer(std::exchange(FTimerId, 0));
    if (FEnabled && FInterval > 0)
        FTimerId = startTimer(static_cast<int>(FInterval), Qt::PreciseTimer);
}

void TTimer::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() == FTimerId)
        DispatchEvent(OnTimer, this);
}
