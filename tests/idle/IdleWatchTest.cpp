// The idle watcher's decisions: when the saver starts, when it is asked to
// end, and when the lock comes, for sequences of what the session reports.
#include "IdleWatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Idle::TIdleWatch;

// Records what the watcher asks for, one word each.
class TRecordedActions final : public Idle::TIdleActions {
public:
    bool StartSaver() override { return Record("saver", SaverStarts); }
    void EndSaver() override { Done.push_back("end"); }
    bool StartLock() override { return Record("lock", LockStarts); }
    void StartTimer(int Seconds) override { Done.push_back("timer " + std::to_string(Seconds)); }
    void StopTimer() override { Done.push_back("stop"); }

    bool SaverStarts = true;
    bool LockStarts = true;
    std::vector<std::string> Done;

private:
    bool Record(const char* What, bool Starts)
    {
        Done.push_back(Starts ? What : std::string(What) + " failed");
        return Starts;
    }
};

// Feeds the watcher the events named in Script: idle, active, timer, saver
// (the saver ended), lock (the lock ended).
std::vector<std::string> Play(std::optional<int> LockAfter, const std::vector<std::string>& Script,
                              bool SaverStarts = true)
{
    TRecordedActions actions;
    actions.SaverStarts = SaverStarts;
    TIdleWatch watch(actions, LockAfter);
    for (const std::string& event : Script) {
        if (event == "idle")
            watch.Idle();
        else if (event == "active")
            watch.Active();
        else if (event == "timer")
            watch.TimerFired();
        else if (event == "saver")
            watch.SaverEnded();
        else if (event == "lock")
            watch.LockEnded();
        else
            ADD_FAILURE() << "no such event " << event;
    }
    return actions.Done;
}

struct TCase {
    const char* Name;
    std::optional<int> LockAfter;
    std::vector<std::string> Script;
    std::vector<std::string> Expected;
    bool SaverStarts = true;
};

TEST(IdleWatch, StartsOneSaverAndLocksOnlyOnceTheSaverHasGone)
{
    const std::vector<TCase> cases = {
        {"each idle time starts the saver again after it ended",
         std::nullopt,
         {"idle", "active", "saver", "idle"},
         {"saver", "saver"}},
        // Tab: activity that ends no saver; the next idle time starts none.
        {"a saver that is still running is not started again", std::nullopt, {"idle", "active", "idle"}, {"saver"}},
        {"a saver that could not start is tried at the next idle time",
         std::nullopt,
         {"idle", "active", "idle"},
         {"saver failed", "saver failed"},
         false},
        {"the lock on return ends the saver first, then locks when it has ended",
         0,
         {"idle", "active", "saver"},
         {"saver", "end", "timer 3", "stop", "lock"}},
        // The key that ends the saver can be heard of after the saver has gone.
        {"the lock on return comes though the saver ended before the return was told",
         0,
         {"idle", "saver", "active"},
         {"saver", "lock"}},
        {"a saver that does not end in time does not keep the lock away",
         0,
         {"idle", "active", "timer"},
         {"saver", "end", "timer 3", "lock"}},
        {"the lock on return comes though no saver could start",
         0,
         {"idle", "active"},
         {"saver failed", "lock"},
         false},
        {"no return after the last lock, no lock",
         0,
         {"idle", "active", "saver", "lock", "active"},
         {"saver", "end", "timer 3", "stop", "lock"}},
        {"while locked, idle starts no saver under the lock",
         0,
         {"idle", "active", "saver", "idle", "active", "lock", "idle"},
         {"saver", "end", "timer 3", "stop", "lock", "saver"}},
        {"the lock after a delay ends the saver when it is due",
         60,
         {"idle", "timer", "saver"},
         {"saver", "timer 60", "end", "timer 3", "stop", "lock"}},
        {"back before the lock was due, no lock", 60, {"idle", "active", "saver"}, {"saver", "timer 60", "stop"}},
        {"the lock after a delay comes with no saver left to end",
         60,
         {"idle", "saver", "timer"},
         {"saver", "timer 60", "lock"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Play(c.LockAfter, c.Script, c.SaverStarts), c.Expected) << c.Name;
}

}   // namespace
