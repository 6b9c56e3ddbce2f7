// The image control's presentation through X11 shared memory, and the timers on Qt's timers.
#include "QtSystem.h"
#include "DisplaySystem.h"
#include "QtGraphics.h"
#include "platform/x11/X11.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/ExtCtrls.h"

#include <QObject>
#include <QTimer>
#include <QTimerEvent>

#include <chrono>
#include <map>
#include <memory>

namespace {

// A tick that comes late (the event loop was busy: the program starting, a
// first frame's picture being made) does not bring the next one closer: the
// next comes a whole interval later, as the system's timers do. Qt's own would
// catch up, and the picture of the late tick would hardly be seen.
class TQtTimer : public QObject {
public:
    explicit TQtTimer(TTimer& Owner) : FTimer(Owner) {}
    void Start(unsigned Interval)
    {
        if (FId != 0)
            killTimer(std::exchange(FId, 0));
        FInterval = std::chrono::milliseconds(Interval);
        if (Interval > 0) {
            FId = startTimer(FInterval, Qt::PreciseTimer);
            FDue = Clock::now() + FInterval;
        }
    }

protected:
    void timerEvent(QTimerEvent* Event) override
    {
        if (Event->timerId() != FId)
            return;
        const Clock::time_point now = Clock::now();
        if (now - FDue > FInterval / 2)
            Start(static_cast<unsigned>(FInterval.count()));
        else
            FDue += FInterval;
        Events::TimerFired(FTimer);
    }

private:
    using Clock = std::chrono::steady_clock;
    TTimer& FTimer;
    int FId = 0;
    std::chrono::milliseconds FInterval{0};
    Clock::time_point FDue;
};

std::map<TTimer*, std::unique_ptr<TQtTimer>>& Timers()
{
    static std::map<TTimer*, std::unique_ptr<TQtTimer>> timers;
    return timers;
}

// A zero timer rather than a queued call: it fires once the frame's events
// are done without waking the event loop through its wake-up pipe.
std::map<TImage*, std::unique_ptr<QTimer>>& Presenters()
{
    static std::map<TImage*, std::unique_ptr<QTimer>> presenters;
    return presenters;
}

}   // namespace

std::unique_ptr<TBitmapHandle> TQtSystem::CreateScreenPixels(int Width, int Height)
{
    return DisplaySystem().CreateScreenPixels(Width, Height);
}

void TQtSystem::PresentSoon(TImage& Image)
{
    std::unique_ptr<QTimer>& timer = Presenters()[&Image];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(0);
        QObject::connect(timer.get(), &QTimer::timeout, [&Image] { Events::PresentDue(Image); });
    }
    if (!timer->isActive())
        timer->start();
}

void TQtSystem::ReleaseImage(TImage& Image)
{
    Presenters().erase(&Image);
}

void TQtSystem::SetTimer(TTimer& Timer, unsigned Interval)
{
    std::unique_ptr<TQtTimer>& timer = Timers()[&Timer];
    if (!timer)
        timer = std::make_unique<TQtTimer>(Timer);
    timer->Start(Interval);
}

void TQtSystem::ReleaseTimer(TTimer& Timer)
{
    Timers().erase(&Timer);
}
