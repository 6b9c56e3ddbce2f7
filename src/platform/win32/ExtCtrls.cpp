// The image control's presentation and the timers, on the system's thread timers.
#include "Win32System.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/ExtCtrls.h"

#include "Win32.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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

template <class T>
void Forget(std::map<UINT_PTR, T*>& Map, T* Owner)
{
    for (auto it = Map.begin(); it != Map.end();) {
        if (it->second == Owner) {
            KillTimer(nullptr, it->first);
            it = Map.erase(it);
        } else {
            ++it;
        }
    }
}

// One presentation once the frame's drawing calls are done: a timer of the
// shortest interval, which fires when the message loop next waits.
void CALLBACK PresentNow(HWND, UINT, UINT_PTR Id, DWORD)
{
    KillTimer(nullptr, Id);
    const auto it = Presenters().find(Id);
    if (it == Presenters().end())
        return;
    TImage* image = it->second;
    Presenters().erase(it);
    Events::PresentDue(*image);
}

// The images drawn on by the ticks under way (one may run inside another,
// under an error box), presented as a tick ends.
int g_ticking = 0;
std::vector<TImage*> g_tickDrawn;

void CALLBACK Tick(HWND, UINT, UINT_PTR Id, DWORD)
{
    const auto it = Timers().find(Id);
    if (it == Timers().end())
        return;
    // What the tick drew goes out as it ends, not at another message: a
    // thread timer's message is another round of the message loop, and its
    // setting and killing under Wine two requests to Wine's server.
    ++g_ticking;
    Events::TimerFired(*it->second);
    --g_ticking;
    for (TImage* image : std::exchange(g_tickDrawn, {}))
        Events::PresentDue(*image);
}

}   // namespace

std::unique_ptr<TBitmapHandle> TWin32System::CreateScreenPixels(int /*Width*/, int /*Height*/)
{
    // Every bitmap's pixels are a DIB section, which BitBlt reads as it is.
    return nullptr;
}

void TWin32System::PresentSoon(TImage& Image)
{
    if (g_ticking > 0) {
        if (std::find(g_tickDrawn.begin(), g_tickDrawn.end(), &Image) == g_tickDrawn.end())
            g_tickDrawn.push_back(&Image);
        return;
    }
    for (const auto& [id, image] : Presenters())
        if (image == &Image)
            return;
    Presenters()[::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, PresentNow)] = &Image;
}

void TWin32System::ReleaseImage(TImage& Image)
{
    Forget(Presenters(), &Image);
    std::erase(g_tickDrawn, &Image);
}

void TWin32System::SetTimer(TTimer& Timer, unsigned Interval)
{
    Forget(Timers(), &Timer);
    if (Interval > 0)
        Timers()[::SetTimer(nullptr, 0, Interval, Tick)] = &Timer;
}

void TWin32System::ReleaseTimer(TTimer& Timer)
{
    Forget(Timers(), &Timer);
}
