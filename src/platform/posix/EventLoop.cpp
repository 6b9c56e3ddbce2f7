// One poll for the display, the timers, the posted calls and the signals.
#include "EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace {

// Where a signal handler tells the loop, which only writes the number.
int g_signalWrite = -1;

extern "C" void NoteSignal(int Signal)
{
    // The handler can interrupt code between a failed call and its look at errno, which the write
    // here may change.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(Signal);
    // The pipe does not block, so with a full pipe the number is dropped rather than the handler
    // left hanging.
    [[maybe_unused]] const ssize_t written = ::write(g_signalWrite, &byte, 1);
    errno = saved;
}

}   // namespace

TEventLoop::TEventLoop() = default;

TEventLoop::~TEventLoop()
{
    // The earliest handling last: a signal watched twice gets its first back.
    for (auto it = FOldHandlers.rbegin(); it != FOldHandlers.rend(); ++it)
        std::signal(it->first, it->second);
    // Closed only after the old handlers are back, so that no NoteSignal writes to a closed
    // descriptor.
    if (FSignalPipe[0] >= 0) {
        g_signalWrite = -1;
        ::close(FSignalPipe[0]);
        ::close(FSignalPipe[1]);
    }
}

TEventLoop::TId TEventLoop::WatchReadable(int Fd, std::function<void()> OnReadable)
{
    const TId id = FNextId++;
    FWatches[id] = {Fd, std::move(OnReadable)};
    return id;
}

void TEventLoop::Unwatch(TId Id)
{
    FWatches.erase(Id);
}

TEventLoop::TId TEventLoop::StartTimer(std::chrono::milliseconds Interval, std::function<void()> OnTimer)
{
    const TId id = FNextId++;
    // An interval of zero would be due in every round, and the poll would never sleep.
    const TClock::duration interval = std::max<TClock::duration>(Interval, std::chrono::milliseconds(1));
    FTimers[id] = {interval, TClock::now() + interval, std::move(OnTimer)};
    return id;
}

void TEventLoop::StopTimer(TId Id)
{
    FTimers.erase(Id);
}

void TEventLoop::Post(std::function<void()> Call)
{
    FPosted.push_back(std::move(Call));
}

void TEventLoop::WatchSignals(std::span<const int> Signals, std::function<void(int)> OnSignal)
{
    // The pipe is made once and serves all later calls. Where it cannot be made, no handler is
    // installed and the signals keep their earlier handling.
    if (FSignalPipe[0] < 0) {
        if (::pipe2(FSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        g_signalWrite = FSignalPipe[1];
        WatchReadable(FSignalPipe[0], [this] {
            unsigned char byte = 0;
            // Reads until the pipe is empty, as several signals may have come before one wake-up.
            while (::read(FSignalPipe[0], &byte, 1) == 1)
                if (FOnSignal)
                    FOnSignal(byte);
        });
    }
    // There is one callback for the whole loop: a second call replaces it for the signals watched
    // earlier too.
    FOnSignal = std::move(OnSignal);
    for (const int signal : Signals)
        FOldHandlers.emplace_back(signal, std::signal(signal, NoteSignal));
}

void TEventLoop::RunPosted()
{
    // Calls posted by these run in the next round, after what is waiting now.
    std::vector<std::function<void()>> calls;
    calls.swap(FPosted);
    for (auto& call : calls) {
        call();
        // After Quit the calls not yet run are dropped with the local list.
        if (FQuit)
            break;
    }
}

void TEventLoop::FireTimers()
{
    const TClock::time_point now = TClock::now();
    // The ids are gathered first, as a handler may add or remove timers and so upset a walk
    // through the map.
    std::vector<TId> due;
    for (const auto& [id, timer] : FTimers)
        if (timer.Due <= now)
            due.push_back(id);
    for (const TId id : due) {
        // A handler before may have stopped it.
        const auto it = FTimers.find(id);
        if (it == FTimers.end())
            continue;
        TTimer& timer = it->second;
        // Counted from the old due time, which keeps the rhythm: with an interval of 100 due at
        // 1000, a call at 1030 is next due at 1100. At 1250 that has passed too, so it becomes
        // 1350.
        timer.Due += timer.Interval;
        if (timer.Due <= now)
            timer.Due = now + timer.Interval;
        // A copy, as the handler may stop its own timer and would otherwise destroy the function
        // while it runs.
        const std::function<void()> handler = timer.OnTimer;
        handler();
        if (FQuit)
            return;
    }
}

void TEventLoop::Run()
{
    // Only here is the flag cleared; RunUntil leaves it set, so a Quit inside a nested loop ends
    // the outer one as well.
    FQuit = false;
    RunUntil(nullptr);
}

bool TEventLoop::RunUntil(const std::function<bool()>& Done)
{
    std::vector<pollfd> fds;
    std::vector<TId> ids;
    while (!FQuit) {
        if (Done && Done())
            return true;
        RunPosted();
        if (FQuit)
            break;
        // What must happen before the wait may post calls or start timers.
        if (FBeforeWaiting)
            FBeforeWaiting();
        if (FQuit)
            break;
        int timeout = -1;
        // Posted calls are run at the top of the next round, so the poll then only looks and does
        // not wait.
        if (!FPosted.empty()) {
            timeout = 0;
        } else if (!FTimers.empty()) {
            TClock::time_point first = TClock::time_point::max();
            for (const auto& [id, timer] : FTimers)
                first = std::min(first, timer.Due);
            // Rounded up: with 0.4 ms left, rounding down would give 0 and spin until the timer is
            // due. An overdue timer's negative wait becomes 0, and the cap of a day only causes an
            // early, idle round.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - TClock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(wait, 0, 24 * 60 * 60 * 1000));
        }
        fds.clear();
        ids.clear();
        for (const auto& [id, watch] : FWatches) {
            fds.push_back({watch.Fd, POLLIN, 0});
            ids.push_back(id);
        }
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        // An interrupted poll is no failure: the round goes on to the timers, and the next poll
        // finds the signal's byte.
        if (ready < 0 && errno != EINTR)
            return false;
        for (std::size_t i = 0; ready > 0 && i < fds.size() && !FQuit; ++i) {
            // The poll reports hang-ups and errors unasked. They go to the handler too, which must
            // stop watching such a file or each poll returns at once.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
                continue;
            // A handler before may have stopped watching it.
            const auto it = FWatches.find(ids[i]);
            if (it == FWatches.end())
                continue;
            const std::function<void()> handler = it->second.OnReadable;
            handler();
        }
        if (!FQuit)
            FireTimers();
    }
    return false;
}
