// The image control and the timer.
#include "ExtCtrls.h"

#include "qt/QtGraphics.h"
#include "qt/X11.h"

#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    // The X server reads the picture from our memory where it can.
    FPicture.Bitmap()->Allocate = [](int Width, int Height) -> std::unique_ptr<TBitmapHandle> {
        QImage shared = X11::CreateSharedImage(Width, Height);
        return shared.isNull() ? nullptr : std::make_unique<TQtBitmap>(std::move(shared));
    };
    FPicture.Bitmap()->OnChanging = [](TBitmapHandle& Pixels) {
        X11::WaitForSharedImage(static_cast<TQtBitmap&>(Pixels).Image);
    };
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
    if (!Parent()->PutImage(this, QtImage(*FPicture.Bitmap())))
        Invalidate();
}

void TImage::Paint(QPainter& Painter)
{
    const QImage& image = QtImage(*FPicture.Bitmap());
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
