#pragma once
// Waits that keep the calling thread's events flowing: a window stays painted and responsive, timers fire
// and posted messages arrive while the caller waits for a worker or for a pause to pass. The clock behind
// the time-outs can be replaced, so tests need not sleep.

#include <QtGlobal>

#include <functional>

namespace platform {

// Milliseconds of a steady clock; replaceable for tests.
using WaitClock = std::function<qint64()>;
// Installs clock (empty: the steady clock again) and returns the one it replaces.
WaitClock SetWaitClock(WaitClock clock);
// The wait clock's milliseconds now: for a worker that waits out a period in steps.
qint64 WaitClockNow();

// Told the length of every pause of WaitMs before it starts; tests install one to see the pauses taken.
using PauseObserver = std::function<void(int ms)>;
// Installs observer (empty: none) and returns the one it replaces.
PauseObserver SetPauseObserver(PauseObserver observer);

enum class WaitResult {
    Done,     // the condition became true
    TimedOut, // the time-out passed first
    Busy,     // a wait for the same owner is already in progress on this thread
};

// Dispatches the thread's events until done() is true or timeoutMs passed by the wait clock (negative: no
// limit). done() is checked before the first dispatch, after every batch of events and at least every
// few milliseconds; a worker may call WakeWaits() to have it checked at once. With an owner, a wait for the
// same owner nested inside this one (from a handler run during the wait) returns Busy at once.
WaitResult WaitUntil(const std::function<bool()>& done, int timeoutMs = -1, const void* owner = nullptr);
// Dispatches the thread's events for ms milliseconds.
void WaitMs(int ms);
// Wakes every wait in progress so that it checks its condition now; callable from any thread.
void WakeWaits();

} // namespace platform
