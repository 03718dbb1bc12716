#pragma once

#include "TaskMethods.h"
#include "TaskPort.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class TaskConnection;
class TaskController;

// The base of the job tasks: one job output as a sequence of small steps on a worker thread of
// its own, so that pause, resume, stop and cancel from the controller take effect between steps.
//
// A task is created, driven and destroyed on its worker thread; the controller reaches it only
// through the TaskMethods proxy it receives in setServer, and the task reports through parent(),
// the controller's proxy. Subclasses override the four hooks.
class TaskObject : public QObject, public TaskMethods {
public:
    // Builds the task of a new worker, on that worker's thread (initForParent:withTag:).
    using Factory = std::function<std::unique_ptr<TaskObject>(TaskController *parent, int tag)>;

    // initForParent:withTag:. The parent is the controller's proxy; it outlives the task.
    TaskObject(TaskController *parent, int tag);
    // init: no controller, tag 0.
    TaskObject();
    ~TaskObject() override;

    // Starts a worker thread that runs a task made by the factory and connects it to the
    // controller, which then receives setServer(task proxy, tag) on the main thread. Answers the
    // main thread's side of the connection: a child of the controller that lives until the
    // worker has ended after exitThread (then joins the thread and deletes itself).
    static TaskConnection *startWorkThreadWithTag(int tag, TaskController *controller, Factory makeTask);
    template <typename Task>
    static TaskConnection *startWorkThreadWithTag(int tag, TaskController *controller)
    {
        return startWorkThreadWithTag(tag, controller, [](TaskController *parent, int taskTag) {
            return std::unique_ptr<TaskObject>(std::make_unique<Task>(parent, taskTag));
        });
    }

    // Body of a worker thread: makes the task, announces it through the controller's port, runs
    // the thread's event loop until exitThread, then destroys the task.
    static void _connectWithPorts(std::shared_ptr<TaskPort<TaskObject>> receivePort,
                                  std::shared_ptr<TaskPort<TaskController>> sendPort, int tag,
                                  const Factory &makeTask);

    // TaskMethods, on the worker thread.
    void exitThread() override;
    void cancel() override;
    void resume() override;
    void pause() override;
    void stop() override;
    void start() override;
    void setJob(std::shared_ptr<const taskInfo> job) override;

    void setCurProgress(double progress, bool withBar);
    void setMaxProgress(double maximum);
    double curProgress() const { return mCurProgress; }
    double maxProgress() const { return mMaxProgress; }
    // Called from the controller's thread, not the worker's, and so must be thread-safe: a
    // cancel is on its way, and a step blocked in a transfer is to end now rather than when the
    // transfer would (the cancel itself then runs on the worker). The base does nothing.
    virtual void interruptWork();
    // Called from the controller's thread when the worker is to end at once (the application
    // quits): every wait of the task, now and later, ends. Thread-safe. The base does nothing.
    virtual void abandonWork();

    // The port the task receives its messages through; exitThread closes it.
    void setConnection(std::shared_ptr<TaskPort<TaskObject>> connection);
    int tag() const { return mTag; }

protected:
    // Hook: cancel the job. The base does nothing.
    virtual void doCancel();
    // Hook: seconds to wait before the next step. The base answers 0.
    virtual float delayBetweenSteps();
    // Hook: one step. The base adds 1 to the current progress.
    virtual void doCalculationStep();
    // Hook: take the job record. The base does nothing.
    virtual void doSetJob(std::shared_ptr<const taskInfo> job);

    // The controller's proxy; null for a task made without one.
    TaskController *parent() const { return mParent; }

private:
    void _uncalculate();
    void _calculate();
    void _calculationStep();
    void _endThreadWhenIdle();

    double mCurProgress = 0;
    double mMaxProgress = 0;
    int mTag = 0;
    bool mIsPaused = false;
    bool mIsRunning = false;
    TaskController *mParent = nullptr;
    std::shared_ptr<TaskPort<TaskObject>> mConnection;
    QTimer mStepTimer;
};
