// The program's calls from the page's event loop.
#include "WebLoop.h"

#include <emscripten/eventloop.h>

#include <algorithm>
#include <vector>

void TWebLoop::Post(std::function<void()> Call)
{
    FPosted.push_back(std::move(Call));
    Arm();
}

TWebLoop::TId TWebLoop::StartTimer(std::chrono::milliseconds Interval, std::function<void()> Tick)
{
    const TId id = FNext++;
    FTimers[id] = {Interval, TClock::now() + Interval, std::move(Tick)};
    Arm();
    return id;
}

void TWebLoop::StopTimer(TId Timer)
{
    FTimers.erase(Timer);
}

void TWebLoop::RunDue()
{
    // Only what was posted before: what these post runs at the next turn.
    for (std::size_t n = FPosted.size(); n > 0 && !FPosted.empty(); --n) {
        std::function<void()> call = std::move(FPosted.front());
        FPosted.pop_front();
        call();
    }
    const TClock::time_point now = TClock::now();
    std::vector<TId> due;
    for (const auto& [id, timer] : FTimers)
        if (timer.Due <= now)
            due.push_back(id);
    for (const TId id : due) {
        const auto it = FTimers.find(id);
        if (it == FTimers.end())
            continue;   // stopped by a tick before it
        // Every Interval on the clock; one that fell behind waits a whole Interval again.
        it->second.Due += it->second.Interval;
        if (it->second.Due <= now)
            it->second.Due = now + it->second.Interval;
        std::function<void()> tick = it->second.Tick;
        tick();
    }
    Arm();
}

void TWebLoop::Arm()
{
    TClock::time_point first = TClock::time_point::max();
    if (!FPosted.empty())
        first = TClock::now();
    for (const auto& [id, timer] : FTimers)
        first = std::min(first, timer.Due);
    if (FArmed && FArmedFor <= first)
        return;
    if (FArmed)
        emscripten_clear_timeout(FArmed);
    FArmed = 0;
    if (first == TClock::time_point::max())
        return;
    FArmedFor = first;
    const double wait = std::max(0.0, std::chrono::duration<double, std::milli>(first - TClock::now()).count());
    FArmed = emscripten_set_timeout(
        [](void* Loop) {
            auto* loop = static_cast<TWebLoop*>(Loop);
            loop->FArmed = 0;
            loop->RunDue();
        },
        wait, this);
}
