// The image control and the timer.
#include "ExtCtrls.h"

#include "qt/X11.h"

#include <QTimer>
#include <QTimerEvent>

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    // The X server reads the picture from our memory where it can.
    FPicture.Bitmap()->Allocate = [](int Width, int Height) { return X11::CreateSharedImage(Width, Height); };
    FPicture.Bitmap()->OnChanging = [](const QImage& Image) { X11::WaitForSharedImage(Image); };
    // Many drawing calls per frame ask for one presentation, once they are all done.
    FPresenter.setSingleShot(true);
    FPresenter.setInterval(0);
    QObject::connect(&FPresenter, &QTimer::timeout, [this] { Present(); });
    FPicture.Bitmap()->OnChange = [this] {
        if (!FInvalidated && Parent()) {
            FInvalidated = true;
            FPresenter.start();
        }
    };
}

void TImage::Present()
{
    if (!FInvalidated || !Parent())
        return;
    FInvalidated = false;
    if (!Parent()->PutImage(this, FPicture.Bitmap()->Image()))
        Invalidate();
}

void TImage::Paint(QPainter& Painter)
{
    const QImage& image = FPicture.Bitmap()->Image();
    if (!image.isNull())
        Painter.drawImage(Left(), Top(), image, 0, 0, Width(), Height());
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
