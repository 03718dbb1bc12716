/*
 * Exercises the worker thread behind a task: stepping, pausing, cancelling, stopping, failing and
 * joining. A scripted task takes steps on its worker and writes them to a shared log, while its
 * reports reach a recording controller on the main thread as the test spins the event loop. Tests
 * send orders through the controller's task pointer, which is set once the worker has announced
 * itself, and then compare the log with the reports. Most join the worker before reading what it
 * wrote, and the log outlives the task so that its destruction can be counted.
 */
#include "TaskTestSupport.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int waitMs = 5000;

// The log holds the progress before each step, so three steps are 0, 1 and 2, while the reports,
// sent after a step, say 1, 2 and 3.
std::vector<double> countingFrom0(int n)
{
    std::vector<double> steps;
    for (int i = 0; i < n; ++i)
        steps.push_back(i);
    return steps;
}

// Starts a worker for the script; once the task announces itself it is started at once.
struct Worker {
    // Without startAtOnce the task announces itself and then stays idle, so that the test can send
    // its own orders first.
    explicit Worker(TaskScript script, bool startAtOnce = true)
    {
        if (startAtOnce)
            controller.onServer = [](RecordingController &c) { c.task->start(); };
        // The handler above must be set before this call. The log is shared with the task and
        // stays readable after the worker has destroyed it.
        connection = TaskObject::startWorkThreadWithTag(0, &controller, ScriptTask::factory(script, log));
    }
    bool waitForReport(const QString &report)
    {
        return QTest::qWaitFor([&] { return controller.reports.contains(report); }, waitMs);
    }
    bool waitForServer() { return QTest::qWaitFor([&] { return controller.task != nullptr; }, waitMs); }
    // Sends exitThread and waits until the thread has been joined and the connection is gone.
    bool exitAndJoin()
    {
        // The task pointer is set by the announcement, so wait for the server or for a later
        // report before calling this.
        controller.task->exitThread();
        return QTest::qWaitFor([&] { return connection.isNull(); }, waitMs);
    }

    std::shared_ptr<StepLog> log = std::make_shared<StepLog>();
    RecordingController controller;
    QPointer<TaskConnection> connection;
};

struct StepCase {
    double maximum;
    float delay;
    // The maximum rounded up, but at least 1: 2.5 gives 3 steps and 0 gives 1.
    int expectedSteps;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes.
void PrintTo(const StepCase &c, std::ostream *os) { *os << "maximum " << c.maximum << " delay " << c.delay; }

class TaskSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TaskSteps, StepsExactlyAsOftenAsTheMaximumSaysAndReportsInOrderOnTheMainThread)
{
    const StepCase c = GetParam();
    Worker worker(TaskScript{c.maximum, c.delay});
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    // Joining first means that the worker has finished writing the thread id and the destruction
    // count read below.
    ASSERT_TRUE(worker.exitAndJoin());

    EXPECT_EQ(worker.log->taken(), countingFrom0(c.expectedSteps));
    // For a maximum of 2.5 the list is max 2.5, server 0, progress 1, 2 and 3, then state 2: the
    // last progress may pass the maximum.
    QStringList expected{QStringLiteral("max %1").arg(c.maximum), QStringLiteral("server 0")};
    for (int i = 1; i <= c.expectedSteps; ++i)
        expected << QStringLiteral("progress %1").arg(i);
    expected << QStringLiteral("state 2");
    EXPECT_EQ(worker.controller.reports, expected);
    EXPECT_TRUE(worker.controller.allOnMainThread);
    EXPECT_NE(worker.log->stepThread, QThread::currentThreadId());
    EXPECT_EQ(worker.log->tasksDestroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(All, TaskSteps,
                         ::testing::Values(StepCase{0, 0, 1},      // a maximum of 0 ends after the first step
                                           StepCase{1, 0, 1},
                                           StepCase{3, 0, 3},
                                           StepCase{2.5, 0, 3},    // a fraction rounds the count up
                                           StepCase{200, 0, 200},
                                           StepCase{5, 0.01f, 5}));

TEST(TaskObject, BaseClassTakesItsStepsAndReportsNothingOfItsOwn)
{
    RecordingController controller;
    // Raised on the worker and read on the main thread, hence atomic. The task keeps a reference
    // to it, so the worker must be joined before this function returns.
    std::atomic<int> taken{0};
    struct Base : TaskObject {
        Base(TaskController *parent, int tag, std::atomic<int> &count) : TaskObject(parent, tag), count_(count) {}
        void doCalculationStep() override
        {
            TaskObject::doCalculationStep();
            ++count_;
        }
        std::atomic<int> &count_;
    };
    controller.onServer = [](RecordingController &c) { c.task->start(); };
    QPointer<TaskConnection> connection = TaskObject::startWorkThreadWithTag(7, &controller, [&](TaskController *parent, int tag) {
        auto task = std::make_unique<Base>(parent, tag, taken);
        task->setCurProgress(0, false);
        task->setMaxProgress(3);
        return std::unique_ptr<TaskObject>(std::move(task));
    });
    // The plain base class reports no end of the job, so the test watches the counter instead of
    // waiting for state 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken == 3; }, waitMs));
    controller.task->exitThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isNull(); }, waitMs));
    EXPECT_EQ(taken, 3);
    // The tag given at the start comes back in the server report. No progress and no state follow.
    EXPECT_EQ(controller.reports, (QStringList{"max 3", "server 7"}));
}

// A script whose step STEP holds until the test lets it go, so that what the test sends the task
// meanwhile always lands between that step and the next, however slowly the machine runs.
struct HeldStep {
    explicit HeldStep(int step) : held(step) {}
    TaskScript script(TaskScript script)
    {
        // The script keeps a pointer to this object, so a HeldStep must be declared before the
        // Worker that uses it and thus outlive it.
        script.duringStep = [this](int step) {
            if (step != held)
                return;
            // Set before blocking, so the test knows that the step is under way and that its next
            // order will wait behind it.
            entered = true;
            // The limit frees the worker even if a failed test never lets go. A release that comes
            // early is not lost, since the semaphore keeps it.
            gate.tryAcquire(1, waitMs);
        };
        return script;
    }
    bool waitUntilEntered() { return QTest::qWaitFor([&] { return entered.load(); }, waitMs); }
    void letGo() { gate.release(); }

    int held;
    std::atomic<bool> entered{false};
    QSemaphore gate;
};

TEST(TaskObject, PauseAndResumeNeitherRepeatNorSkipAStep)
{
    // Steps count from 0, so six have been taken when step 5 ends.
    HeldStep held(5);
    Worker worker(held.script(TaskScript{30, 0.005f}));
    ASSERT_TRUE(held.waitUntilEntered());
    worker.controller.task->pause();
    held.letGo();
    // The pause arrives between steps 5 and 6; from then on nothing runs until resume.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.log->count() == 6; }, waitMs));
    // Gives a task that ignored the pause time to take further steps, which the count below would
    // show.
    QTest::qWait(150);
    EXPECT_EQ(worker.log->count(), 6u);

    worker.controller.task->resume();
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    // All 30 steps in order, once each: the pause lost none and the resume repeated none.
    EXPECT_EQ(worker.log->taken(), countingFrom0(30));
    ASSERT_TRUE(worker.exitAndJoin());
}

TEST(TaskObject, CancelTakesEffectBetweenSteps)
{
    HeldStep held(3);
    Worker worker(held.script(TaskScript{100, 0, 5}));
    ASSERT_TRUE(held.waitUntilEntered());
    worker.controller.task->cancel();
    held.letGo();
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    ASSERT_TRUE(worker.exitAndJoin());

    std::lock_guard lock(worker.log->mutex);
    // Step 3 was held, so steps 0 to 3 were complete when the cancel took effect: four of them.
    // One more step follows, which makes the five below.
    ASSERT_EQ(worker.log->cancelledAfter, std::vector<int>{4});
    EXPECT_FALSE(worker.log->cancelInsideStep);
    // The step after the cancel is the job's last one.
    EXPECT_EQ(worker.log->steps.size(), 5u);
}

TEST(TaskObject, ResumeBeforeStartOrAfterTheEndDoesNothing)
{
    Worker worker(TaskScript{2}, false);
    ASSERT_TRUE(worker.waitForServer());
    worker.controller.task->resume();
    // That nothing happens can be shown only by leaving time for it to happen.
    QTest::qWait(100);
    EXPECT_EQ(worker.log->count(), 0u);

    worker.controller.task->start();
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    worker.controller.task->resume();
    QTest::qWait(100);
    EXPECT_EQ(worker.log->count(), 2u);
    ASSERT_TRUE(worker.exitAndJoin());
}

TEST(TaskObject, StopEndsSteppingForGood)
{
    Worker worker(TaskScript{1000, 0.005f});
    // Set after the worker was started, yet in time, because reports are delivered once the wait
    // below runs the event loop.
    worker.controller.onProgress = [](RecordingController &c, double value) {
        if (value == 2)
            c.task->stop();
    };
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("progress 2")));
    QTest::qWait(100);
    // The worker goes on stepping while the stop is on its way, so the count may be above 2. It is
    // taken after a pause and then has to stay the same.
    const size_t stoppedAt = worker.log->count();
    worker.controller.task->resume();
    QTest::qWait(100);
    EXPECT_EQ(worker.log->count(), stoppedAt);
    EXPECT_LT(stoppedAt, 1000u);
    ASSERT_TRUE(worker.exitAndJoin());
}

TEST(TaskObject, ExitThreadJoinsTheWorkerAndDestroysTheTask)
{
    Worker worker(TaskScript{1});
    QSignalSpy ended(worker.connection.data(), &TaskConnection::workerEnded);
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    // The end of the job does not end the thread; the worker keeps running until it is told to
    // exit.
    EXPECT_TRUE(worker.connection->isWorkerRunning());
    ASSERT_TRUE(worker.exitAndJoin());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(worker.log->tasksDestroyed, 1);

    // The proxy outlives the worker: what it sends now is dropped.
    worker.controller.task->start();
    worker.controller.task->exitThread();
    QTest::qWait(50);
    EXPECT_EQ(worker.log->count(), 1u);
}

TEST(TaskObject, ExitThreadWaitsForTheScheduledStepsToEnd)
{
    Worker worker(TaskScript{5, 0.02f}, false);
    ASSERT_TRUE(worker.waitForServer());
    worker.controller.task->start();
    // Sent straight after start, before the steps can have run. All five are taken all the same,
    // so the exit waits its turn behind them.
    worker.controller.task->exitThread();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.connection.isNull(); }, waitMs));
    EXPECT_EQ(worker.log->taken(), countingFrom0(5));
}

TEST(TaskObject, EachWorkerRunsOnAThreadOfItsOwn)
{
    Worker first(TaskScript{1});
    Worker second(TaskScript{1});
    ASSERT_TRUE(first.waitForReport(QStringLiteral("state 2")));
    ASSERT_TRUE(second.waitForReport(QStringLiteral("state 2")));
    // Compared while both threads still exist, because the system may give the id of an ended
    // thread to a new one.
    EXPECT_NE(first.log->stepThread, second.log->stepThread);
    ASSERT_TRUE(first.exitAndJoin());
    ASSERT_TRUE(second.exitAndJoin());
}

TEST(TaskObject, ControllerGoingAwayEndsAndJoinsItsRunningWorker)
{
    auto log = std::make_shared<StepLog>();
    QPointer<TaskConnection> connection;
    {
        RecordingController controller;
        controller.onServer = [](RecordingController &c) { c.task->start(); };
        // The maximum is far out of reach, so the worker is certainly still stepping when the
        // controller goes out of scope.
        connection = TaskObject::startWorkThreadWithTag(0, &controller, ScriptTask::factory(TaskScript{1e9, 0.001f}, log));
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller.reports.size() > 5; }, waitMs));
    }
    // Checked right after the closing brace with no event loop in between: the controller's
    // destructor itself has to join the worker.
    EXPECT_TRUE(connection.isNull());
    EXPECT_EQ(log->tasksDestroyed, 1);
    // Reports the worker posted before it was joined are dropped with the controller.
    QTest::qWait(20);
}

TEST(TaskObject, AStepThatThrowsEndsTheJobAsFailed)
{
    TaskScript script{5};
    script.throwAtStep2 = true;
    Worker worker(script);
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    ASSERT_TRUE(worker.exitAndJoin());
    // The first step succeeds and reports progress 1. The second throws, which gives the failed
    // state and then the usual end.
    EXPECT_EQ(worker.controller.reports, (QStringList{"max 5", "server 0", "progress 1", "state 3", "state 2"}));
    // The throwing step is in the log, and no step came after it.
    EXPECT_EQ(worker.log->count(), 2u);
}

TEST(TaskObject, AStepThatThrowsAnythingElseEndsTheJobAsFailedToo)
{
    TaskScript script{5};
    script.duringStep = [](int step) {
        // An int is not derived from std::exception, so a handler for that type alone would let it
        // escape from the worker. Step 1 is the second step, which gives the same reports as in
        // the test above.
        if (step == 1)
            throw 42;
    };
    Worker worker(script);
    ASSERT_TRUE(worker.waitForReport(QStringLiteral("state 2")));
    ASSERT_TRUE(worker.exitAndJoin());
    EXPECT_EQ(worker.controller.reports, (QStringList{"max 5", "server 0", "progress 1", "state 3", "state 2"}));
}

} // namespace
