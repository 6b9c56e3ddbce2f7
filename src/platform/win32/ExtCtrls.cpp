// The image control's presentation and the timer, on the system's thread timers.
#include "platform/ExtCtrls.h"

#include "Win32.h"

#include <map>

namespace {

// Thread timers call back with their id only; these find their owners.
std::map<UINT_PTR, TImage*>& Presenters()
{
    static std::map<UINT_PTR, TImage*> presenters;
    return presenters;
}

std::map<UINT_PTR, TTimer*>& Timers()
{
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

}   // namespace

// One presentation once the frame's drawing calls are done: a timer of the
// shortest interval, which fires when the message loop next waits.
struct TImage::TPresenter {
    UINT_PTR Id = 0;
    static void CALLBACK Fire(HWND, UINT, UINT_PTR Id, DWORD)
    {
        KillTimer(nullptr, Id);
        const auto it = Presenters().find(Id);
        if (it == Presenters().end())
            return;
        TImage* image = it->second;
        Presenters().erase(it);
        image->FPresenter->Id = 0;
        image->Present();
    }
};

TImage::TImage(TComponent* AOwner) : TControl(AOwner), FPresenter(std::make_unique<TPresenter>())
{
    FPicture.Bitmap()->OnChange = [this] {
        if (!FInvalidated && Parent()) {
            FInvalidated = true;
            if (FPresenter->Id == 0) {
                FPresenter->Id = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, TPresenter::Fire);
                Presenters()[FPresenter->Id] = this;
            }
        }
    };
}

TImage::~TImage()
{
    if (FPresenter->Id != 0) {
        KillTimer(nullptr, FPresenter->Id);
        Presenters().erase(FPresenter->Id);
    }
}

struct TTimer::THandle {
    UINT_PTR Id = 0;
    static void CALLBACK Fire(HWND, UINT, UINT_PTR Id, DWORD)
    {
        const auto it = Timers().find(Id);
        if (it != Timers().end())
            DispatchEvent(it->second->OnTimer, it->second);
    }
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FHandle(std::make_unique<THandle>())
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    if (FHandle->Id != 0) {
        KillTimer(nullptr, FHandle->Id);
        Timers().erase(FHandle->Id);
    }
}

void TTimer::UpdateTimer()
{
    if (FHandle->Id != 0) {
        KillTimer(nullptr, FHandle->Id);
        Timers().erase(std::exchange(FHandle->Id, 0));
    }
    if (FEnabled && FInterval > 0) {
        FHandle->Id = SetTimer(nullptr, 0, FInterval, THandle::Fire);
        Timers()[FHandle->Id] = this;
    }
}
