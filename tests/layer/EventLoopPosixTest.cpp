// The saver's own event loop on Linux: posted calls in order, repeating timers
// that stop when told, files read when they can be, signals told from the
// loop; a watchdog ends each test that would otherwise wait for ever.
#include "platform/posix/EventLoop.h"
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Quits the loop, failing the test, if it has not quit by itself in 10 s.
void Watchdog(TEventLoop& Loop)
{
    Loop.StartTimer(10s, [&Loop] {
        ADD_FAILURE() << "the loop did not quit within 10 s";
        Loop.Quit();
    });
}

TEST(EventLoop, PostedCallsRunInOrderAndThoseTheyPostAfterwards)
{
    TEventLoop loop;
    Watchdog(loop);
    std::string order;
    loop.Post([&] {
        order += 'a';
        loop.Post([&] {
            order += 'c';
            loop.Quit();
        });
    });
    loop.Post([&] { order += 'b'; });
    loop.Run();
    EXPECT_EQ(order, "abc");
}

TEST(EventLoop, ALoopWithinTheLoopEndsWhenDoneOrTheWholeLoopQuits)
{
    TEventLoop loop;
    Watchdog(loop);
    std::string order;
    loop.Post([&] {
        // Done after a timer of the outer loop has fired in it.
        bool fired = false;
        const auto id = loop.StartTimer(1ms, [&] { fired = true; });
        EXPECT_TRUE(loop.RunUntil([&] { return fired; }));
        loop.StopTimer(id);
        order += 'd';
        loop.Post([&] {
            // Quit inside: the inner run says so, and the outer one ends after this call.
            loop.Post([&] { loop.Quit(); });
            EXPECT_FALSE(loop.RunUntil([] { return false; }));
            order += 'q';
        });
        loop.Post([&] { order += 'x'; });   // never run: the loop has quit
    });
    loop.Run();
    EXPECT_EQ(order, "dq");
}

TEST(EventLoop, WhatComesBeforeTheWaitIsDoneBeforeItAndWaitsForNothing)
{
    TEventLoop loop;
    Watchdog(loop);
    int befores = 0;
    // Events read already, as a connection's queue holds them: handled before
    // the loop sleeps, and what they post runs without a wait.
    loop.BeforeWaiting([&] {
        if (++befores == 1)
            loop.Post([&] { loop.Quit(); });
    });
    const auto start = TEventLoop::TClock::now();
    loop.Run();
    EXPECT_LT(TEventLoop::TClock::now() - start, 5s) << "the loop slept before running what was posted";
}

TEST(EventLoop, ACallThatPostsItselfAgainLetsTimersIn)
{
    TEventLoop loop;
    Watchdog(loop);
    constexpr int Limit = 1'000'000;
    int posts = 0;
    int postsWhenTimed = Limit;
    std::function<void()> again = [&] {
        if (++posts < Limit)
            loop.Post(again);
        else
            loop.Quit();
    };
    loop.Post(again);
    loop.StartTimer(1ms, [&] {
        postsWhenTimed = posts;
        loop.Quit();
    });
    loop.Run();
    EXPECT_LT(postsWhenTimed, Limit) << "the timer waited for the posted calls to stop";
}

TEST(EventLoop, TimersRepeatUntilStoppedAndMayStopThemselves)
{
    TEventLoop loop;
    Watchdog(loop);
    int fast = 0, slow = 0, once = 0;
    TEventLoop::TId fastId = 0, onceId = 0;
    fastId = loop.StartTimer(2ms, [&] {
        if (++fast == 5)
            loop.StopTimer(fastId);
    });
    onceId = loop.StartTimer(1ms, [&] {
        ++once;
        loop.StopTimer(onceId);
    });
    loop.StartTimer(20ms, [&] {
        // By now the fast one has had its five (2 ms each, some 10 ms).
        if (++slow == 3)
            loop.Quit();
    });
    loop.Run();
    EXPECT_EQ(fast, 5);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(slow, 3);
}

TEST(EventLoop, AFileIsReadWhenItCanBeAndNoLongerOnceUnwatched)
{
    TEventLoop loop;
    Watchdog(loop);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string read;
    TEventLoop::TId id = 0;
    id = loop.WatchReadable(fds[0], [&] {
        char c = 0;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
        read += c;
        if (c == 'y') {
            loop.Unwatch(id);
            // Written after unwatching: never read.
            ASSERT_EQ(::write(fds[1], "z", 1), 1);
            loop.StartTimer(30ms, [&] { loop.Quit(); });
        }
    });
    loop.Post([&] { ASSERT_EQ(::write(fds[1], "xy", 2), 2); });
    loop.Run();
    EXPECT_EQ(read, "xy");
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(EventLoop, ASignalIsToldFromTheLoopAndItsHandlingComesBackAfter)
{
    const auto before = std::signal(SIGUSR1, SIG_IGN);
    {
        TEventLoop loop;
        Watchdog(loop);
        std::vector<int> told;
        const int signals[] = {SIGUSR1, SIGUSR2};
        loop.WatchSignals(signals, [&](int Signal) {
            told.push_back(Signal);
            if (told.size() == 2)
                loop.Quit();
        });
        loop.Post([] {
            std::raise(SIGUSR2);
            std::raise(SIGUSR1);
        });
        loop.Run();
        EXPECT_EQ(told, (std::vector<int>{SIGUSR2, SIGUSR1}));
    }
    EXPECT_EQ(std::signal(SIGUSR1, before), SIG_IGN);
}

}   // namespace
