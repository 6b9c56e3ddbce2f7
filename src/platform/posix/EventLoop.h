// The event loop of the saver's own windows on Linux (no toolkit's): the
// files to read (the display's connection), repeating timers, calls posted
// for later and the signals that ask the program to stop, all in one poll.
// It wakes only for what it was asked to wait for.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <span>
#include <vector>

class TEventLoop {
public:
    using TId = unsigned;
    using TClock = std::chrono::steady_clock;

    TEventLoop();
    ~TEventLoop();
    TEventLoop(const TEventLoop&) = delete;
    TEventLoop& operator=(const TEventLoop&) = delete;

    // Calls OnReadable whenever Fd can be read, or has been closed (on either
    // side: the handler then stops watching it).
    TId WatchReadable(int Fd, std::function<void()> OnReadable);
    void Unwatch(TId Id);
    // Called before each wait: what must reach the server first (a flush),
    // and the events already read that no file will tell of again.
    void BeforeWaiting(std::function<void()> Flush) { FBeforeWaiting = std::move(Flush); }

    // Calls OnTimer every Interval from now on; a late loop skips the calls
    // it missed rather than making them up.
    TId StartTimer(std::chrono::milliseconds Interval, std::function<void()> OnTimer);
    void StopTimer(TId Id);

    // Runs Call from the loop once the calls posted before it have run.
    void Post(std::function<void()> Call);

    // Calls OnSignal from the loop with each of these signals the process gets,
    // one at a time; the signals' earlier handling comes back with the loop's end.
    void WatchSignals(std::span<const int> Signals, std::function<void(int)> OnSignal);

    // Until Quit, which a handler calls.
    void Run();
    void Quit() { FQuit = true; }
    // From a handler, a loop within the loop: true once Done says so, false
    // where Quit came first (the loop it runs in then ends too).
    bool RunUntil(const std::function<bool()>& Done);

private:
    struct TWatch {
        int Fd;
        std::function<void()> OnReadable;
    };
    struct TTimer {
        TClock::duration Interval;
        TClock::time_point Due;
        std::function<void()> OnTimer;
    };
    void RunPosted();
    void FireTimers();

    TId FNextId = 1;
    std::map<TId, TWatch> FWatches;
    std::map<TId, TTimer> FTimers;
    std::vector<std::function<void()>> FPosted;
    std::function<void()> FBeforeWaiting;
    std::function<void(int)> FOnSignal;
    std::vector<std::pair<int, void (*)(int)>> FOldHandlers;
    int FSignalPipe[2] = {-1, -1};
    bool FQuit = false;
};
