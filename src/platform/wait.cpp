/*
 * Blocks a caller until a condition holds or a time-out passes, while the thread's Qt events go on
 * being dispatched. WaitUntil does the work; WaitMs is a wait whose condition stays false. Two
 * scoped marks record a wait while it runs: the owner in a per-thread set that turns away a nested
 * wait, and the dispatcher in a shared table that WakeWaits walks. The clock and the pause
 * observer share one locked static and are copied out before they are called.
 */
#include "platform/wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace platform {
namespace {

// How often a wait checks its condition when nothing wakes it.
constexpr int kCheckIntervalMs = 5;

struct Clock {
    QMutex lock;
    WaitClock clock;
    PauseObserver observer;
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

qint64 Now() {
    Clock& c = TheClock();
    WaitClock clock;
    {
        // The clock is copied under the lock and called after it is released, so a clock that
        // itself calls SetWaitClock does not deadlock.
        QMutexLocker lock(&c.lock);
        clock = c.clock;
    }
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The dispatchers of the threads that are waiting, so that WakeWaits reaches them from any thread.
struct Waiting {
    QMutex lock;
    QHash<QAbstractEventDispatcher*, int> dispatchers;
};

Waiting& TheWaiting() {
    static Waiting waiting;
    return waiting;
}

class DispatcherMark {
public:
    explicit DispatcherMark(QAbstractEventDispatcher* dispatcher) : m_dispatcher(dispatcher) {
        if (m_dispatcher) {
            QMutexLocker lock(&TheWaiting().lock);
            // Nested waits on one thread share a dispatcher, hence a count: the inner wait's end
            // takes 2 back to 1 and the outer one stays listed.
            ++TheWaiting().dispatchers[m_dispatcher];
        }
    }
    ~DispatcherMark() {
        if (m_dispatcher) {
            QMutexLocker lock(&TheWaiting().lock);
            auto it = TheWaiting().dispatchers.find(m_dispatcher);
            if (--it.value() == 0)
                TheWaiting().dispatchers.erase(it);
        }
    }
    DispatcherMark(const DispatcherMark&) = delete;
    DispatcherMark& operator=(const DispatcherMark&) = delete;

private:
    QAbstractEventDispatcher* m_dispatcher;
};

// The owners whose wait is in progress on this thread.
thread_local QSet<const void*> t_owners;

class OwnerMark {
public:
    explicit OwnerMark(const void* owner) : m_owner(owner) {
        if (m_owner)
            t_owners.insert(m_owner);
    }
    ~OwnerMark() {
        if (m_owner)
            t_owners.remove(m_owner);
    }
    OwnerMark(const OwnerMark&) = delete;
    OwnerMark& operator=(const OwnerMark&) = delete;

private:
    const void* m_owner;
};

} // namespace

qint64 WaitClockNow() {
    return Now();
}

WaitClock SetWaitClock(WaitClock clock) {
    Clock& c = TheClock();
    QMutexLocker lock(&c.lock);
    std::swap(c.clock, clock);
    return clock;
}

PauseObserver SetPauseObserver(PauseObserver observer) {
    Clock& c = TheClock();
    QMutexLocker lock(&c.lock);
    std::swap(c.observer, observer);
    return observer;
}

WaitResult WaitUntil(const std::function<bool()>& done, int timeoutMs, const void* owner) {
    // This test must precede the mark: the set keeps no count, so a nested mark would erase the
    // outer wait's entry when it ends.
    if (owner && t_owners.contains(owner))
        return WaitResult::Busy;
    const OwnerMark ownerMark(owner);
    const qint64 start = Now();
    auto expired = [&] { return timeoutMs >= 0 && Now() - start >= timeoutMs; };

    // Without an event dispatcher on this thread there is nothing to keep flowing: check and sleep.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !QCoreApplication::instance()) {
        while (!done()) {
            if (expired())
                return WaitResult::TimedOut;
            QThread::msleep(kCheckIntervalMs);
        }
        return WaitResult::Done;
    }

    const DispatcherMark dispatcherMark(dispatcher);
    QEventLoop loop;
    QTimer check; // wakes the loop so that the condition and the clock are looked at
    check.setInterval(kCheckIntervalMs);
    check.start();
    while (!done()) {
        if (expired())
            return WaitResult::TimedOut;
        // Sleeps until an event arrives; the running timer limits that sleep to about 5 ms, so a
        // time-out is noticed on an idle thread too.
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return WaitResult::Done;
}

void WaitMs(int ms) {
    PauseObserver observer;
    {
        QMutexLocker lock(&TheClock().lock);
        observer = TheClock().observer;
    }
    if (observer)
        observer(ms);
    // A negative ms becomes 0, because WaitUntil takes a negative time-out as no limit and this
    // condition would keep it waiting forever.
    WaitUntil([] { return false; }, qMax(ms, 0));
}

void WakeWaits() {
    QMutexLocker lock(&TheWaiting().lock);
    for (auto it = TheWaiting().dispatchers.cbegin(); it != TheWaiting().dispatchers.cend(); ++it)
        it.key()->wakeUp();
}

} // namespace platform
