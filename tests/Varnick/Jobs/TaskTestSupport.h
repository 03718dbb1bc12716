#pragma once

// Small tasks and a recording controller of the job tests' own: they run on real worker threads
// through the real ports.

#include "TaskConnection.h"
#include "TaskController.h"
#include "TaskMethods.h"
#include "TaskObject.h"
#include "taskInfo.h"

#include "Bundle.h"
#include "PrintOptionConverter.h"
#include "TestEnvironment.h"

#include <QString>
#include <QStringList>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Every report, as text in arrival order, and whether each came on the main thread.
class RecordingController : public TaskController {
public:
    QStringList reports;
    bool allOnMainThread = true;
    std::shared_ptr<TaskMethods> task;
    std::function<void(RecordingController &)> onServer;     // default: keep the task, no more
    std::function<void(RecordingController &, double)> onProgress;

    void setProgressAnimation(bool animate) override { record(QStringLiteral("animation %1").arg(animate)); }
    void setProgressIndeterminate(bool on) override { record(QStringLiteral("indeterminate %1").arg(on)); }
    void setProgressMax(double maximum) override { record(QStringLiteral("max %1").arg(maximum)); }
    void setProgress(double value) override
    {
        record(QStringLiteral("progress %1").arg(value));
        if (onProgress)
            onProgress(*this, value);
    }
    void setCaption(const QString &caption, int slot) override { record(QStringLiteral("caption %1 %2").arg(slot).arg(caption)); }
    void notifyJobState(int state) override { record(QStringLiteral("state %1").arg(state)); }
    void setServer(std::shared_ptr<TaskMethods> server, int tag) override
    {
        record(QStringLiteral("server %1").arg(tag));
        task = std::move(server);
        if (onServer)
            onServer(*this);
    }

private:
    void record(const QString &report)
    {
        allOnMainThread = allOnMainThread && QThread::currentThread() == thread();
        reports << report;
    }
};

// What a script task did, written on its worker thread and read by the test.
struct StepLog {
    mutable std::mutex mutex;
    std::vector<double> steps;          // the progress each step began at
    std::vector<int> cancelledAfter;    // steps taken when each cancel arrived
    QStringList jobs;                   // the document of each job set, in order
    bool cancelInsideStep = false;
    Qt::HANDLE stepThread = nullptr;
    std::atomic<int> tasksDestroyed{0};

    std::vector<double> taken() const
    {
        std::lock_guard lock(mutex);
        return steps;
    }
    size_t count() const { return taken().size(); }
};

struct TaskScript {
    explicit TaskScript(double max = 3, float stepDelay = 0, unsigned long stepMs = 0)
        : maximum(max), delay(stepDelay), stepMilliseconds(stepMs)
    {
    }
    double maximum;
    float delay;
    unsigned long stepMilliseconds;       // time one step takes
    bool reportSteps = true;              // progress with the bar, and state 2 after the last step
    bool throwAtStep2 = false;
    bool announceStart = false;           // state 1 and the document caption in the first step
    int failAtStep = -1;                  // that step reports state 3 and ends the job
    std::function<void(int step)> duringStep;   // runs on the worker inside each step
};

// A task that takes the scripted steps; a cancel makes its next step the last.
class ScriptTask : public TaskObject {
public:
    ScriptTask(TaskController *parent, int tag, TaskScript script, std::shared_ptr<StepLog> log)
        : TaskObject(parent, tag), script_(script), log_(std::move(log))
    {
        setMaxProgress(script_.maximum);
    }
    ~ScriptTask() override { ++log_->tasksDestroyed; }

    static TaskObject::Factory factory(TaskScript script, std::shared_ptr<StepLog> log)
    {
        return [script, log](TaskController *parent, int tag) {
            return std::unique_ptr<TaskObject>(std::make_unique<ScriptTask>(parent, tag, script, log));
        };
    }

protected:
    float delayBetweenSteps() override { return script_.delay; }
    void doSetJob(std::shared_ptr<const taskInfo> job) override
    {
        std::lock_guard lock(log_->mutex);
        log_->jobs << job->srcFilePath();
        job_ = std::move(job);
    }
    void doCancel() override
    {
        std::lock_guard lock(log_->mutex);
        log_->cancelInsideStep = log_->cancelInsideStep || inStep_;
        log_->cancelledAfter.push_back(int(log_->steps.size()));
        cancelled_ = true;
    }
    void doCalculationStep() override
    {
        inStep_ = true;
        {
            std::lock_guard lock(log_->mutex);
            log_->steps.push_back(curProgress());
            log_->stepThread = QThread::currentThreadId();
        }
        const int step = int(curProgress());
        if (script_.throwAtStep2 && step == 1)
            throw std::runtime_error("step 2 broke");
        if (script_.announceStart && step == 0) {
            parent()->notifyJobState(TaskController::JobStarted);
            parent()->setCaption(job_ ? job_->srcFilePath() : QString(), TaskController::CaptionFile);
        }
        if (script_.duringStep)
            script_.duringStep(step);
        QThread::msleep(script_.stepMilliseconds);
        TaskObject::doCalculationStep();
        if (step == script_.failAtStep)
            parent()->notifyJobState(TaskController::JobFailed);
        if (cancelled_ || step == script_.failAtStep)
            setMaxProgress(curProgress());
        if (script_.reportSteps) {
            setCurProgress(curProgress(), true);
            if (curProgress() >= maxProgress())
                parent()->notifyJobState(TaskController::JobEnded);
        }
        inStep_ = false;
    }

private:
    TaskScript script_;
    std::shared_ptr<StepLog> log_;
    std::shared_ptr<const taskInfo> job_;
    bool inStep_ = false;
    bool cancelled_ = false;
};

// The product's resources: the convert table job tickets are built with, registered once per
// process as the program's start-up registers it.
inline void useProductResources()
{
    static const bool set = [] {
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
        PrintOptionConverter::install(
            std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("ConvertTable")));
        return true;
    }();
    (void)set;
}
