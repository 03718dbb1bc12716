#include "SynchronousWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// The work ends only when the test lets it: the caller's events must be served meanwhile.
TEST(SynchronousWait, ServesTimersWhileTheWorkRuns)
{
    QSemaphore release;
    bool timerRan = false;
    bool waitingSeenByTimer = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        waitingSeenByTimer = SynchronousWait::isWaiting();
        release.release();
    });
    std::atomic<bool> workDone = false;
    SynchronousWait::run([&] {
        EXPECT_TRUE(release.tryAcquire(1, 60'000));
        workDone = true;
    });
    EXPECT_TRUE(workDone);
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(waitingSeenByTimer);
    EXPECT_FALSE(SynchronousWait::isWaiting());
}

// A wait started from inside a wait blocks instead of nesting a second loop: timers queued
// meanwhile run only after the inner wait, in the outer loop.
TEST(SynchronousWait, ReenteredItBlocksWithoutNestingALoop)
{
    QSemaphore innerRelease;
    QSemaphore outerRelease;
    QStringList order;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            order << "timer during inner wait";
            outerRelease.release();
        });
        innerRelease.release();
        SynchronousWait::run([&] { order << "inner work"; });
        order << "inner wait ended";
    });
    SynchronousWait::run([&] {
        EXPECT_TRUE(innerRelease.tryAcquire(1, 60'000));
        EXPECT_TRUE(outerRelease.tryAcquire(1, 60'000));
    });
    EXPECT_EQ(order, (QStringList{"inner work", "inner wait ended", "timer during inner wait"}));
}

TEST(SynchronousWait, WorkOnAThreadWithoutAnEventLoopStillEnds)
{
    std::atomic<int> runs = 0;
    QThread *plain = QThread::create([&runs] { SynchronousWait::run([&runs] { ++runs; }); });
    plain->start();
    EXPECT_TRUE(plain->wait(60'000));
    delete plain;
    EXPECT_EQ(runs, 1);
}

} // namespace
