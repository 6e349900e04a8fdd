/*
 * Tests the life of a worker thread: starting, waiting, starting again and destruction. Each
 * worker gets a Job through the parameter's data pointer, records when it begins and ends, and
 * spins until it is told to stop. The order of the recorded events then shows whether one worker
 * was finished before the next step. A Job is declared before its thread object, so it outlives
 * the worker that uses it.
 */
#include "platform/customthread.h"

#include "testapp.h"

#include <QMutex>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using platform::CCustomThread;
using platform::tagThreadParam;

// What the workers of a test share with it: they run until stopped and, with hold set, until released.
struct Job {
    // Guards events while a worker may be running. The tests read events without it, but only
    // after Wait or the destructor has returned.
    QMutex lock;
    QStringList events;
    std::atomic<bool> hold{false};
    std::atomic<bool> started{false};

    void Record(const QString& event) {
        QMutexLocker locker(&lock);
        events << event;
    }
};

void RunUntilStopped(tagThreadParam& param, const QString& name) {
    auto* job = static_cast<Job*>(param.pData);
    job->Record(name + " began");
    // Set after the first event is recorded, so a test that sees it knows that "began" is already
    // in the list.
    job->started = true;
    // A stop request alone does not end the loop while hold is set; the worker leaves once nStop
    // is set and hold is clear.
    while (!param.nStop || job->hold)
        std::this_thread::yield();
    job->Record(name + " ended");
}

class CustomThreadTest : public ::testing::Test {
protected:
    void SetUp() override { TestCoreApp(); }
};

TEST_F(CustomThreadTest, WaitWithoutAWorkerIsDoneAtOnce) {
    CCustomThread thread;
    EXPECT_TRUE(thread.Wait());
    EXPECT_FALSE(thread.IsStarted());
}

TEST_F(CustomThreadTest, EventsFlowWhileWaitingAndANestedWaitChangesNothing) {
    Job job;
    // Set before the start, so the worker cannot end until the timer callback below releases it.
    job.hold = true;
    CCustomThread thread;
    ASSERT_TRUE(thread.Start([](tagThreadParam& p) { RunUntilStopped(p, "worker"); }, &job));
    while (!job.started)
        std::this_thread::yield();

    // Each flag starts at the opposite of its expected value, so a callback that never runs fails
    // the checks.
    bool fired = false;
    bool nested = true;
    bool restarted = true;
    bool startedDuringWait = false;
    // The callback runs only when events are processed, which first happens inside the outer Wait.
    // It also clears hold, so a Wait that did not process events would never return.
    QTimer::singleShot(0, [&] {
        fired = true;
        // A second Cancel while the first one waits.
        nested = thread.Wait();
        // A start during the wait must be refused, while the object still counts as started.
        restarted = thread.Start([](tagThreadParam&) {}, nullptr);
        startedDuringWait = thread.IsStarted();
        job.hold = false;
    });
    EXPECT_TRUE(thread.Wait());
    EXPECT_TRUE(fired);
    EXPECT_FALSE(nested);
    EXPECT_FALSE(restarted);
    EXPECT_TRUE(startedDuringWait);
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(job.events, (QStringList{"worker began", "worker ended"}));

    // The object can run a worker again after the wait.
    ASSERT_TRUE(thread.Start([](tagThreadParam& p) { RunUntilStopped(p, "again"); }, &job));
    EXPECT_TRUE(thread.Wait());
    EXPECT_EQ(job.events.last(), "again ended");
}

TEST_F(CustomThreadTest, StartingAgainStopsAndReapsTheFirstWorker) {
    Job job;
    CCustomThread thread;
    ASSERT_TRUE(thread.Start([](tagThreadParam& p) { RunUntilStopped(p, "first"); }, &job));
    ASSERT_TRUE(thread.Start([](tagThreadParam& p) { RunUntilStopped(p, "second"); }, &job));
    EXPECT_TRUE(thread.Wait());
    ASSERT_EQ(job.events.size(), 4);
    // The events are first began, first ended, second began, second ended: index 1 equals 2 - 1.
    // The second worker therefore begins only after the first has ended.
    EXPECT_EQ(job.events.indexOf("first ended"), job.events.indexOf("second began") - 1);
    EXPECT_EQ(job.events.last(), "second ended");
}

TEST_F(CustomThreadTest, DestroyingTheOwnerWaitsForTheWorker) {
    Job job;
    auto thread = std::make_unique<CCustomThread>();
    ASSERT_TRUE(thread->Start([](tagThreadParam& p) { RunUntilStopped(p, "worker"); }, &job));
    thread.reset();
    EXPECT_EQ(job.events, (QStringList{"worker began", "worker ended"}));
}

} // namespace
