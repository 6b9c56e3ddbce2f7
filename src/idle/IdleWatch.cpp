// The idle watcher's decisions.
#include "IdleWatch.h"

namespace Idle {

TIdleWatch::TIdleWatch(TIdleActions& Actions, std::optional<int> LockAfter) : FActions(Actions), FLockAfter(LockAfter)
{}

void TIdleWatch::Idle()
{
    // Under the lock a saver would never be seen.
    if (FLock || FLockPending)
        return;
    FIdle = true;
    if (!FSaver)
        FSaver = FActions.StartSaver();
    if (FLockAfter && *FLockAfter > 0)
        FActions.StartTimer(*FLockAfter);
}

void TIdleWatch::Active()
{
    const bool wasIdle = FIdle;
    FIdle = false;
    if (FLockPending || FLock)
        return;
    // The saver may have ended on the same key before this is heard of.
    if (FLockAfter && *FLockAfter == 0 && wasIdle) {
        Lock();
        return;
    }
    // Back before the lock was due: it waits for the next idle time.
    if (FLockAfter && *FLockAfter > 0)
        FActions.StopTimer();
}

void TIdleWatch::TimerFired()
{
    if (FLockPending)
        StartLockNow();   // the saver did not end in time: the lock comes anyway
    else if (!FLock)
        Lock();
}

void TIdleWatch::SaverEnded()
{
    FSaver = false;
    if (FLockPending) {
        FActions.StopTimer();
        StartLockNow();
    }
}

void TIdleWatch::LockEnded()
{
    FLock = false;
}

void TIdleWatch::Lock()
{
    if (!FSaver) {
        StartLockNow();
        return;
    }
    FLockPending = true;
    FActions.EndSaver();
    FActions.StartTimer(EndGraceSeconds);
}

void TIdleWatch::StartLockNow()
{
    FLockPending = false;
    FLock = FActions.StartLock();
}

}   // namespace Idle
