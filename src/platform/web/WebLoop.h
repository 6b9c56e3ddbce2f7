// The program's calls from the page's event loop: calls posted for once the
// events before them are done, and timers, kept here in order and run by one
// browser timer set for the first that is due; and, for a test that drives the
// page from within, running what is due now.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>

class TWebLoop {
public:
    using TClock = std::chrono::steady_clock;
    using TId = std::uint64_t;

    void Post(std::function<void()> Call);
    // Calls Tick every Interval from now on, until stopped.
    TId StartTimer(std::chrono::milliseconds Interval, std::function<void()> Tick);
    void StopTimer(TId Timer);
    // Runs the calls posted before it, then each timer that is due, once.
    void RunDue();

private:
    struct TTimer {
        std::chrono::milliseconds Interval;
        TClock::time_point Due;
        std::function<void()> Tick;
    };
    void Arm();

    std::deque<std::function<void()>> FPosted;
    std::map<TId, TTimer> FTimers;
    TId FNext = 1;
    long FArmed = 0;   // the browser's timer, while one is set
    TClock::time_point FArmedFor;
};
