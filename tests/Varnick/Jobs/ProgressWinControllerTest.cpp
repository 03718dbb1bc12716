/*
 * Drives the print queue's controller with scripted tasks in place of real sending, and checks the
 * order of the jobs, the end of a run and what the progress window shows. The fixture registers a
 * task factory for a kind of job, queues paths and starts the run; the tasks work on worker
 * threads and write what they did to a shared StepLog. Their reports need the event loop, so the
 * tests wait with QTest's functions, which keep it turning, and read the log afterwards. A run
 * counts as over when the start's callback has come and the controller no longer sends. The
 * caption and progress bar tests call the controller directly, without a run.
 */
#include "ProgressWinController.h"

#include "TaskTestSupport.h"

#include "Bundle.h"
#include "DestinationInfo.h"
#include "PrintOptions.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An upper limit for a wait, which ends as soon as its condition holds; only a failing test takes
// this long.
constexpr int waitMs = 10000;
using TaskKind = ProgressWinController::TaskKind;

// Counts the progress window's appearances.
struct WindowEvents : QObject {
    int shows = 0;
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 0 or 1. Returning false below lets the window go on to handle the
        // event itself.
        shows += event->type() == QEvent::Show;
        hides += event->type() == QEvent::Hide;
        return false;
    }
};

// A presenter whose alerts run a piece of the test while the question is open (as a user who
// takes a while to answer) before they answer as scripted.
class SlowPresenter : public ScriptedPresenter {
public:
    // Runs inside the alert call, so cancelButton() has not returned yet while it runs. Left
    // empty, the alert is answered at once.
    std::function<void()> whileAsking;

protected:
    int doRunAlert(const AlertSpec &alert) override
    {
        if (whileAsking)
            whileAsking();
        return ScriptedPresenter::doRunAlert(alert);
    }
};

class ProgressWinControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's members, the controller among them, are constructed before SetUp runs, so
        // nothing in their constructors can see this bundle.
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
        // The presenter is shared between tests, and some of them count the alerts they caused.
        TestEnvironment::presenter().clear();
        destination.setNbpZone(QStringLiteral("127.0.0.1"));
        destination.setNbpObject(QStringLiteral("printer"));
    }

    // With saveToFile the jobs go to the SaveFile task class, otherwise to SendByHttp;
    // EachJobGoesToTheTaskOfItsKind relies on both.
    void queue(const QStringList &paths, bool saveToFile = false)
    {
        for (const QString &path : paths)
            controller.addJobInfo(path, &destination, PrintOptions{{"KWCopies", "2"}}, false, saveToFile);
    }
    // Takes the script by value, so announceStart can be set without touching the caller's. The
    // empty second part of the task class is where the save tests put a function that gets the
    // job's path and turns the job down by returning false.
    void useTask(TaskScript script, TaskKind kind = TaskKind::SendByHttp)
    {
        script.announceStart = true;
        controller.setTaskClass(kind, {ScriptTask::factory(script, log), {}});
    }
    void start()
    {
        controller.startJobs(&target, [this](ProgressWinController *queue) {
            EXPECT_EQ(queue, &controller);
            ++told;
        });
    }
    // Being told is not enough by itself: the run must also have ended in the controller's own
    // state.
    bool waitForEnd()
    {
        return QTest::qWaitFor([&] { return told > 0 && !controller.isSending(); }, waitMs);
    }
    // Every worker of the run has been joined and its task destroyed.
    bool waitForWorkers(int count)
    {
        return QTest::qWaitFor([&] { return log->tasksDestroyed == count; }, waitMs);
    }

    std::shared_ptr<StepLog> log = std::make_shared<StepLog>();
    DestinationInfo destination;
    QObject target;
    int told = 0;
    // Declared last and so destroyed first, while the log, the destination and the target it was
    // given still exist.
    ProgressWinController controller;
};

// The window is shown once for the run and kept up until the queue is empty.
TEST_F(ProgressWinControllerTest, ThreeQueuedJobsRunInOrderAndTheTargetIsToldOnce)
{
    useTask(TaskScript{3});
    queue({"/tmp/a.pdf", "/tmp/b.pdf", "/tmp/c.pdf"});
    // Destroyed at the end of the test, before the fixture's window; Qt drops a destroyed event
    // filter by itself.
    WindowEvents windowEvents;
    controller.window()->installEventFilter(&windowEvents);
    start();
    EXPECT_TRUE(controller.isSending());
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(waitForWorkers(3));
    // Leaves time for a second callback or another show or hide of the window, which the counts
    // below would then reveal.
    QTest::qWait(300);

    EXPECT_EQ(told, 1);
    EXPECT_EQ(log->jobs, (QStringList{"/tmp/a.pdf", "/tmp/b.pdf", "/tmp/c.pdf"}));
    // Three jobs of three steps each.
    EXPECT_EQ(log->count(), 9u);
    EXPECT_EQ(windowEvents.shows, 1);
    EXPECT_EQ(windowEvents.hides, 1);
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_EQ(controller.jobCount(), 0u);
}

// failingJob counts from 0, and the failing job itself counts as run: {1, 2} means the second job
// fails and the third does not start.
struct FailureCase {
    int failingJob;
    int jobsRun;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << "job " << c.failingJob << " fails"; }

class QueueFailure : public ProgressWinControllerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QueueFailure, AFailureDropsTheJobsAfterIt)
{
    // Only the job that fails has a failing task: each job's task is made when the job starts.
    const int failingJob = GetParam().failingJob;
    // The count sits behind a shared pointer because the factory is stored as a copy of the
    // lambda; all copies must go on counting together.
    auto made = std::make_shared<int>(0);
    controller.setTaskClass(TaskKind::SendByHttp, {[this, made, failingJob](TaskController *parent, int tag) {
        TaskScript script{3};
        script.announceStart = true;
        // Compares before counting on, so the first task made has number 0.
        if ((*made)++ == failingJob)
            script.failAtStep = 1;
        return std::unique_ptr<TaskObject>(std::make_unique<ScriptTask>(parent, tag, script, log));
    }, {}});
    queue({"/tmp/1.pdf", "/tmp/2.pdf", "/tmp/3.pdf"});
    start();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(waitForWorkers(GetParam().jobsRun));
    QTest::qWait(300);

    EXPECT_EQ(told, 1);
    EXPECT_EQ(log->jobs.size(), GetParam().jobsRun);
    EXPECT_EQ(controller.jobCount(), 0u);
}

// First, middle and last job. When the last one fails there is nothing left to drop, yet the
// target must still be told exactly once.
INSTANTIATE_TEST_SUITE_P(All, QueueFailure,
                         ::testing::Values(FailureCase{0, 1}, FailureCase{1, 2}, FailureCase{2, 3}));

TEST_F(ProgressWinControllerTest, AnEmptyQueueEndsItsRunAtOnce)
{
    useTask(TaskScript{1});
    start();
    // Checked without a wait: with nothing queued, the callback comes from within startJobs().
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(controller.isSending());
}

TEST_F(ProgressWinControllerTest, AStartDuringARunIsIgnoredAndJobsAddedThenRunInIt)
{
    useTask(TaskScript{5, 0.01f});
    queue({"/tmp/first.pdf"});
    start();
    int otherTold = 0;
    QObject other;
    // This second start comes while the first run is under way. Its callback is dropped rather
    // than kept for later, so otherTold stays 0 to the end.
    controller.startJobs(&other, [&](ProgressWinController *) { ++otherTold; });
    // Added after the start, but taken up by the same run: one callback covers both jobs.
    queue({"/tmp/second.pdf"});
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(waitForWorkers(2));

    EXPECT_EQ(told, 1);
    EXPECT_EQ(otherTold, 0);
    EXPECT_EQ(log->jobs, (QStringList{"/tmp/first.pdf", "/tmp/second.pdf"}));
}

TEST_F(ProgressWinControllerTest, CancellingTheSavePanelEmptiesTheQueueAndEndsTheRun)
{
    QStringList asked;
    // Returning false stands for a cancelled save panel. The path is noted first, so the test can
    // tell that the second job was not asked about.
    controller.setTaskClass(TaskKind::SaveFile, {ScriptTask::factory(TaskScript{1}, log), [&](const QString &path) {
        asked << path;
        return false;
    }});
    queue({"/tmp/job.pdf", "/tmp/next.pdf"}, true);
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, waitMs));

    EXPECT_EQ(asked, QStringList{"/tmp/job.pdf"});
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(controller.isSending());
    EXPECT_EQ(controller.jobCount(), 0u);
    // The panel comes before the task gets the job, so a cancelled one leaves no trace in the log.
    EXPECT_TRUE(log->jobs.isEmpty());
}

// A run that ends at the save panel of its second job, cancelled, takes the window it kept up
// since the first.
TEST_F(ProgressWinControllerTest, TheWindowGoesWhenARunEndsAtACancelledSavePanel)
{
    useTask(TaskScript{1});
    controller.setTaskClass(TaskKind::SaveFile, {ScriptTask::factory(TaskScript{1}, log), [](const QString &) { return false; }});
    queue({"/tmp/sent.pdf"});
    queue({"/tmp/saved.pdf"}, true);
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(log->jobs, QStringList{"/tmp/sent.pdf"});
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST_F(ProgressWinControllerTest, EachJobGoesToTheTaskOfItsKind)
{
    // Each kind has its own log; a job handed to the wrong task would turn up in the other list.
    auto saveLog = std::make_shared<StepLog>();
    TaskScript saveScript{1};
    // Set by hand here, since this factory does not go through useTask().
    saveScript.announceStart = true;
    controller.setTaskClass(TaskKind::SaveFile, {ScriptTask::factory(saveScript, saveLog),
                                                 [](const QString &) { return true; }});
    useTask(TaskScript{1});
    queue({"/tmp/sent.pdf"});
    queue({"/tmp/saved.pdf"}, true);
    start();
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(log->jobs, QStringList{"/tmp/sent.pdf"});
    EXPECT_EQ(saveLog->jobs, QStringList{"/tmp/saved.pdf"});
}

// answer is what the user replies to the question, and aborted tells whether that must end the
// run. An alert that failed counts as Abort; Alternate, the Continue button, is the one answer
// that lets the job go on.
struct AbortCase {
    int answer;
    bool aborted;
};

void PrintTo(const AbortCase &c, std::ostream *os) { *os << "answer " << c.answer; }

class AbortQuestion : public ProgressWinControllerTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortQuestion, PausesTheTaskAndCancelsItOnAbortOnly)
{
    // The first job holds in its step 5 until the user has pressed Cancel and answered, so the
    // question always finds the job under way, however slowly the machine runs.
    TaskScript script{40, 0.005f};
    // Set on the worker's thread and polled by the test, hence atomic. The step function holds it
    // by reference, which is why the test waits for the tasks' destruction before it returns.
    std::atomic<bool> reachedStep5{false};
    auto gate = std::make_shared<QSemaphore>();
    script.duringStep = [&reachedStep5, gate](int step) {
        // exchange() makes only the first arrival wait. After Continue the second job reaches its
        // step 5 too and must pass, as the gate is released just once. The time limit keeps a
        // failing test from hanging its worker.
        if (step == 5 && !reachedStep5.exchange(true))
            gate->tryAcquire(1, waitMs);
    };
    useTask(script);
    queue({"/tmp/long.pdf", "/tmp/after.pdf"});
    // The answer has to be in place before cancelButton() raises the alert that uses it.
    TestEnvironment::presenter().answerAlerts({GetParam().answer});
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reachedStep5.load(); }, waitMs));
    // Returns once the question has been answered. The gate opens after that, so the task learns
    // of the answer while still in step 5.
    controller.cancelButton();
    gate->release();
    ASSERT_TRUE(waitForEnd());
    // After an abort the second job's task is not even made, so one destruction is all there will
    // be.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->tasksDestroyed == (GetParam().aborted ? 1 : 2); }, waitMs));

    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QString());
    EXPECT_EQ(alerts[0].message, QStringLiteral("Do you want to abort sending the job?"));
    EXPECT_EQ(alerts[0].buttons, (QStringList{"Abort", "Continue"}));
    EXPECT_EQ(told, 1);
    // The workers write to the log under this mutex. Taking it before the waits above could stop
    // them from finishing.
    std::lock_guard lock(log->mutex);
    if (GetParam().aborted) {
        EXPECT_EQ(log->cancelledAfter.size(), 1u);
        EXPECT_EQ(log->jobs, QStringList{"/tmp/long.pdf"});
        // Fewer than the 40 steps of the script: the job stopped partway.
        EXPECT_LT(log->steps.size(), 40u);
        EXPECT_FALSE(static_cast<QPushButton *>(controller.window()->findChild<QPushButton *>("_cancelButton"))->isEnabled());
    } else {
        // Continue: the job goes on from where it was paused, no step twice, none left out.
        EXPECT_TRUE(log->cancelledAfter.empty());
        EXPECT_EQ(log->jobs, (QStringList{"/tmp/long.pdf", "/tmp/after.pdf"}));
        // Steps 0 to 39 twice, 80 entries in order, as doubles to match the log.
        std::vector<double> both;
        for (int job = 0; job < 2; ++job)
            for (int i = 0; i < 40; ++i)
                both.push_back(i);
        EXPECT_EQ(log->steps, both);
    }
}

INSTANTIATE_TEST_SUITE_P(All, AbortQuestion,
                         ::testing::Values(AbortCase{AlertAnswer::Default, true}, AbortCase{AlertAnswer::Failed, true},
                                           AbortCase{AlertAnswer::Alternate, false}));

TEST_F(ProgressWinControllerTest, AReportArrivingWhileTheQuestionIsOpenWaitsAndAbortStaysWithTheJobAsked)
{
    // The job's last step is under way when the user presses Cancel: its end report reaches the
    // queue while the question is open.
    auto gate = std::make_shared<QSemaphore>();
    // The steps are 0 and 1, so holding step 1 holds the last one.
    TaskScript script{2};
    script.duringStep = [gate](int step) {
        if (step == 1)
            gate->acquire();
    };
    useTask(script);
    queue({"/tmp/asked.pdf", "/tmp/dropped.pdf"});

    // Ownership goes to Presenter with install(), so a plain pointer is kept for setting up the
    // alert. install() hands back the presenter that was in place, which is put back at the end
    // for the tests that follow.
    auto slow = std::make_unique<SlowPresenter>();
    SlowPresenter *presenter = slow.get();
    std::shared_ptr<Presenter> previous = Presenter::install(std::move(slow));
    // Stays false if the question never comes up, so the test cannot pass without it.
    bool windowStayedOpen = false;
    presenter->whileAsking = [&] {
        gate->release(1000);   // never blocks a later job, also when the test fails
        QTest::qWait(500);   // the end report and the pauses between jobs would all have passed
        // Both jobs are still in the queue although the first has finished its work: its end
        // report has not been acted on while the question is open.
        windowStayedOpen = controller.window()->isVisible() && controller.jobCount() == 2;
    };
    presenter->answerAlerts({AlertAnswer::Default});
    start();
    // The visible window shows that the first job has started, so the question has a job to refer
    // to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.window()->isVisible(); }, waitMs));
    controller.cancelButton();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(waitForWorkers(1));
    Presenter::install(std::move(previous));

    EXPECT_TRUE(windowStayedOpen);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log->jobs, QStringList{"/tmp/asked.pdf"});
    // The job had done both its steps when the cancel reached it. The abort still falls on that
    // job and ends the run, instead of hitting the next one.
    EXPECT_EQ(log->cancelledAfter, std::vector<int>{2});
}

TEST_F(ProgressWinControllerTest, AQueueEmptiedWhileTheWorkerStartsEndsTheRunAndTheWorker)
{
    useTask(TaskScript{1});
    queue({"/tmp/a.pdf"});
    start();
    // Called before the test lets the event loop run again, while the worker is still starting.
    // The worker has a task by then, which must be destroyed without having been given a job.
    controller.freeAllJobs();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(waitForWorkers(1));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(log->jobs.isEmpty());
}

// A stray report must neither take a job off the queue nor tell a target; the wait gives a delayed
// reaction time to appear.
TEST_F(ProgressWinControllerTest, AnEndReportWithNoJobRunningChangesNothing)
{
    useTask(TaskScript{1});
    queue({"/tmp/a.pdf", "/tmp/b.pdf"});
    controller.notifyJobState(TaskController::JobEnded);
    QTest::qWait(300);
    EXPECT_EQ(controller.jobCount(), 2u);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(log->jobs.isEmpty());
}

// Without a job there is nothing to pause or cancel, but the question is still asked and its
// answer returned. The argument is a key, and the alert shows the bundle's text for it.
TEST_F(ProgressWinControllerTest, TheQuestionWithNoJobRunningAnswersTheAlert)
{
    TestEnvironment::presenter().answerAlerts({AlertAnswer::Alternate});
    EXPECT_EQ(controller.showAlertAndCancelIfNeed(QStringLiteral("msgAbortJobAndQuit")), AlertAnswer::Alternate);
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_EQ(TestEnvironment::presenter().alerts()[0].message,
              Bundle::mainBundle().localizedString(QStringLiteral("msgAbortJobAndQuit")));
}

// One caption and the text that each of the four places must show afterwards. Three of them, or
// all four for an unknown slot, have to stay empty.
struct CaptionCase {
    int slot;
    const char *caption;
    const char *title;
    const char *file;
    const char *size;
    const char *status;
};

void PrintTo(const CaptionCase &c, std::ostream *os) { *os << "slot " << c.slot; }

class Captions : public ProgressWinControllerTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Captions, GoToTheirSlots)
{
    const CaptionCase c = GetParam();
    // The labels are read straight after this call, with no event loop in between: a window that
    // is not shown takes its captions at once.
    controller.setCaption(QString::fromUtf8(c.caption), c.slot);
    QWidget *window = controller.window();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(window->findChild<QLabel *>("_fileName")->text(), QString::fromUtf8(c.file));
    EXPECT_EQ(window->findChild<QLabel *>("_size")->text(), QString::fromUtf8(c.size));
    EXPECT_EQ(window->findChild<QLabel *>("_status")->text(), QString::fromUtf8(c.status));
}

// Slot 1 shows just the last part of the path. 4 and -1 lie to either side of the valid slots 0 to
// 3 and change nothing.
INSTANTIATE_TEST_SUITE_P(All, Captions,
                         ::testing::Values(CaptionCase{0, "Sending to host", "Sending to host", "", "", ""},
                                           CaptionCase{1, "/home/op/jobs/Brochure 2.pdf", "", "Brochure 2.pdf", "", ""},
                                           CaptionCase{2, "1 MB/2 MB", "", "", "1 MB/2 MB", ""},
                                           CaptionCase{3, "Sending", "", "", "", "Sending"},
                                           CaptionCase{4, "ignored", "", "", "", ""},
                                           CaptionCase{-1, "ignored", "", "", "", ""}));

TEST_F(ProgressWinControllerTest, WindowShowsItsLocalizedLabels)
{
    QWidget *window = controller.window();
    EXPECT_EQ(window->findChild<QLabel *>("_titleFileName")->text(), QStringLiteral("File: "));
    EXPECT_EQ(window->findChild<QLabel *>("_titleSize")->text(), QStringLiteral("Size: "));
    EXPECT_EQ(window->findChild<QLabel *>("_titleStatus")->text(), QStringLiteral("Status: "));
    EXPECT_EQ(window->findChild<QPushButton *>("_cancelButton")->text(), QStringLiteral("Cancel"));
}

// A shown window takes the reports in batches; the last of a burst is in it soon after, without
// any later report to push it there.
TEST_F(ProgressWinControllerTest, TheLastReportOfABurstReachesTheShownWindow)
{
    // This report alone brings the window up; no run is needed for it.
    controller.notifyJobState(TaskController::JobStarted);
    ASSERT_TRUE(controller.window()->isVisible());
    controller.setProgressMax(1000);
    // No events are handled during the loop, so the burst is over before the window gets a chance
    // to catch up.
    for (int i = 1; i <= 1000; ++i) {
        controller.setCaption(QStringLiteral("%1 KB/1000 KB").arg(i), TaskController::CaptionSize);
        controller.setProgress(i);
    }
    controller.setCaption(QStringLiteral("Sending"), TaskController::CaptionStatus);
    const auto *size = controller.window()->findChild<QLabel *>("_size");
    const auto *status = controller.window()->findChild<QLabel *>("_status");
    const auto *bar = controller.window()->findChild<QProgressBar *>("_progressBar");
    // The short limit is part of the check: the last text must arrive promptly. The status and the
    // bar are then read without another wait, so they have to be up to date by the same moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return size->text() == QStringLiteral("1000 KB/1000 KB"); }, 100));
    EXPECT_EQ(status->text(), QStringLiteral("Sending"));
    EXPECT_EQ(bar->value(), bar->maximum());
    controller.window()->hide();
}

// The task's own numbers are doubles; the bar's are the ints it must end up with.
struct BarCase {
    bool indeterminate;
    bool animating;
    double maximum;
    double value;
    int barMaximum;
    int barValue;
};

void PrintTo(const BarCase &c, std::ostream *os)
{
    *os << (c.indeterminate ? "indeterminate" : "determinate") << (c.animating ? " animating " : " still ") << c.value << "/" << c.maximum;
}

class ProgressBar : public ProgressWinControllerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBar, FollowsTheTask)
{
    const BarCase c = GetParam();
    controller.setProgressMax(c.maximum);
    controller.setProgress(c.value);
    controller.setProgressIndeterminate(c.indeterminate);
    controller.setProgressAnimation(c.animating);
    const QProgressBar *bar = controller.window()->findChild<QProgressBar *>("_progressBar");
    EXPECT_EQ(bar->maximum(), c.barMaximum);
    EXPECT_EQ(bar->value(), c.barValue);
}

// A determinate bar runs from 0 to 10000 and shows the share done: 50 of 200 gives 2500, and
// 4.0e10 of 4.04e10 gives 9900.99, rounded to 9901. A maximum of 0 must give 0 rather than a
// division by zero. With minimum and maximum both 0, QProgressBar shows its busy animation; the
// still indeterminate bar has maximum 1 to avoid that.
INSTANTIATE_TEST_SUITE_P(All, ProgressBar,
                         ::testing::Values(BarCase{false, false, 200, 50, 10000, 2500},
                                           // a 40 GiB file: beyond the range of int
                                           BarCase{false, true, 4.0e10 * 1.01, 4.0e10, 10000, 9901},
                                           BarCase{false, false, 0, 0, 10000, 0},
                                           BarCase{true, true, 101, 0, 0, 0},
                                           BarCase{true, false, 101, 0, 1, 0}));

} // namespace
