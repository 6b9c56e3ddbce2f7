// The image control's presentation through X11 shared memory, and the timer on Qt's timers.
#include "QtGraphics.h"
#include "X11.h"
#include "platform/ExtCtrls.h"

#include <QObject>
#include <QTimer>
#include <QTimerEvent>

// A zero timer rather than a queued call: it fires once the frame's events
// are done without waking the event loop through its wake-up pipe.
struct TImage::TPresenter {
    QTimer Timer;
};

TImage::TImage(TComponent* AOwner) : TControl(AOwner), FPresenter(std::make_unique<TPresenter>())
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
    FPresenter->Timer.setSingleShot(true);
    FPresenter->Timer.setInterval(0);
    QObject::connect(&FPresenter->Timer, &QTimer::timeout, [this] { Present(); });
    FPicture.Bitmap()->OnChange = [this] {
        if (!FInvalidated && Parent()) {
            FInvalidated = true;
            FPresenter->Timer.start();
        }
    };
}

TImage::~TImage() = default;

struct TTimer::THandle : QObject {
    explicit THandle(TTimer& Owner) : Timer(Owner) {}
    void timerEvent(QTimerEvent* Event) override
    {
        if (Event->timerId() == Id)
            DispatchEvent(Timer.OnTimer, &Timer);
    }
    TTimer& Timer;
    int Id = 0;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FHandle(std::make_unique<THandle>(*this))
{
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::UpdateTimer()
{
    if (FHandle->Id != 0)
        FHandle->killTimer(std::exchange(FHandle->Id, 0));
    if (FEnabled && FInterval > 0)
        FHandle->Id = FHandle->startTimer(static_cast<int>(FInterval), Qt::PreciseTimer);
}
