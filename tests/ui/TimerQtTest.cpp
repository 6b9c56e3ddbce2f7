// A late tick of the Qt backend's timer: the next comes a whole interval
// later, as on Windows, where the system's timer decides it (Wine's counts
// from the timer's start instead).
#include "UiSupport.h"

#include "platform/ExtCtrls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Timer, ALateTickIsFollowedAWholeIntervalLater)
{
    TUiTest ui;
    TTimer timer(nullptr);
    timer.SetInterval(40);
    std::vector<std::chrono::steady_clock::time_point> ticks;
    timer.OnTimer = [&](TObject*) { ticks.push_back(std::chrono::steady_clock::now()); };
    // The event loop is busy for 70 ms before it looks at the timer: the
    // first tick is at least 30 ms late, and a timer counting from its start
    // would be due again 10 ms later.
    std::this_thread::sleep_for(std::chrono::milliseconds(70));
    ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 2; }));
    // A slower machine only makes the gap longer.
    EXPECT_GE(ticks[1] - ticks[0], std::chrono::milliseconds(30));
}
