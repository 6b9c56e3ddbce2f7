// What the idle watcher does when the session goes idle and when the user
// returns: starts the saver, and, where the user wants a lock, ends the saver
// first so that the lock is what the user meets and unlocking leaves the
// desktop, not the saver.
#pragma once

#include <optional>

namespace Idle {

// What the watcher carries out; the decisions are TIdleWatch's.
class TIdleActions {
public:
    virtual ~TIdleActions() = default;
    // False where it could not be started.
    virtual bool StartSaver() = 0;
    // Asks the saver to close the normal way (a signal it handles).
    virtual void EndSaver() = 0;
    virtual bool StartLock() = 0;
    // One timer: LockDue after Seconds; a new start replaces the old one.
    virtual void StartTimer(int Seconds) = 0;
    virtual void StopTimer() = 0;
};

class TIdleWatch {
public:
    // LockAfter: none for no lock, 0 to lock when the user returns, or the
    // seconds after the saver starts.
    TIdleWatch(TIdleActions& Actions, std::optional<int> LockAfter);

    void Idle();
    void Active();
    // The timer: the lock is due, or the saver, asked to end, has not.
    void TimerFired();
    void SaverEnded();
    void LockEnded();

    // How long a saver asked to end may take before the lock comes anyway.
    static constexpr int EndGraceSeconds = 3;

private:
    void Lock();
    void StartLockNow();

    TIdleActions& FActions;
    std::optional<int> FLockAfter;
    bool FSaver = false;
    bool FLock = false;
    // Idle since the last return.
    bool FIdle = false;
    // The lock waits for the saver to end (or for the grace to run out).
    bool FLockPending = false;
};

}   // namespace Idle
