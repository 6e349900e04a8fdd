/*
 * Checks waits that keep the event loop running until a condition holds or a clock says that time
 * is up. The fixture replaces the clock with a number that the tests advance from timer callbacks,
 * so long waits end quickly and with exact times. Timers queued before a wait run inside it, and
 * that is how a test changes state while its own call is blocked.
 */
#include "platform/wait.h"

#include "testapp.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::WaitResult;

// A wait clock that moves only when the test moves it.
class WaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestCoreApp();
        // The clock captures this fixture, so the teardown must put the old one back before the
        // fixture is destroyed.
        m_oldClock = platform::SetWaitClock([this] { return m_now.load(); });
    }
    void TearDown() override { platform::SetWaitClock(m_oldClock); }

    std::atomic<qint64> m_now{1000};
    platform::WaitClock m_oldClock;
};

TEST_F(WaitTest, TimersFireWhileWaitingAndTheClockDecidesTheTimeOut) {
    int fired = 0;
    QTimer::singleShot(0, [&] { ++fired; });
    QTimer::singleShot(1, [&] {
        ++fired;
        m_now += 5000;
    });
    // Returns as soon as the second timer has moved the clock from 1000 to 6000, without five real
    // seconds passing.
    platform::WaitMs(5000);
    EXPECT_EQ(fired, 2);

    bool ready = false;
    QTimer::singleShot(0, [&] { ready = true; });
    EXPECT_EQ(platform::WaitUntil([&] { return ready; }), WaitResult::Done);
    // A condition already true dispatches nothing.
    QTimer::singleShot(0, [&] { ++fired; });
    EXPECT_EQ(platform::WaitUntil([] { return true; }, 0), WaitResult::Done);
    EXPECT_EQ(fired, 2);

    // The shot left pending above also runs during this wait, so fired is no longer checked after
    // it.
    QTimer::singleShot(0, [&] { m_now += 300; });
    // Exactly 300 of 300 counts as timed out.
    EXPECT_EQ(platform::WaitUntil([] { return false; }, 300), WaitResult::TimedOut);
}

TEST_F(WaitTest, AWaitNestedOnTheSameOwnerIsRefused) {
    // An owner is told apart by its address: both values are 0, and still they are different
    // owners.
    const int owner = 0;
    const int other = 0;
    // Each result starts as the opposite of what is expected, so the test fails if the callback
    // never runs.
    WaitResult nested = WaitResult::Done;
    WaitResult nestedOther = WaitResult::Busy;
    bool ready = false;
    QTimer::singleShot(0, [&] {
        // Refused although its condition is already true, so the owner is checked before the
        // condition.
        nested = platform::WaitUntil([] { return true; }, -1, &owner);
        nestedOther = platform::WaitUntil([] { return true; }, -1, &other);
        ready = true;
    });
    EXPECT_EQ(platform::WaitUntil([&] { return ready; }, -1, &owner), WaitResult::Done);
    EXPECT_EQ(nested, WaitResult::Busy);
    EXPECT_EQ(nestedOther, WaitResult::Done);
    // Once the wait is over the owner may wait again.
    EXPECT_EQ(platform::WaitUntil([] { return true; }, -1, &owner), WaitResult::Done);
}

TEST_F(WaitTest, AnotherThreadWakesTheWait) {
    std::atomic<bool> ready{false};
    std::thread worker([&] {
        // The flag is set before the wake-up. The other way round, the wait could wake, find the
        // condition false and sleep again.
        ready = true;
        platform::WakeWaits();
    });
    EXPECT_EQ(platform::WaitUntil([&] { return ready.load(); }), WaitResult::Done);
    worker.join();
}

} // namespace

TEST_F(WaitTest, ThePauseObserverIsToldEveryPauseBeforeItStarts) {
    std::vector<int> pauses;
    std::vector<qint64> toldAt;
    const platform::PauseObserver previous = platform::SetPauseObserver([&](int ms) {
        pauses.push_back(ms);
        toldAt.push_back(m_now.load());
    });
    QTimer::singleShot(0, [&] { m_now += 200; });
    platform::WaitMs(200);
    platform::WaitMs(0);
    platform::SetPauseObserver(previous);
    platform::WaitMs(0);
    // A pause of 0 is reported too. The last one comes after the old observer was restored and is
    // not recorded.
    EXPECT_EQ(pauses, (std::vector<int>{200, 0}));
    EXPECT_EQ(toldAt, (std::vector<qint64>{1000, 1200}));
}
