#include "TaskObject.h"

#include "TaskConnection.h"
#include "TaskController.h"
#include "TaskControllerProxy.h"
#include "TaskMethodsProxy.h"
#include "Console.h"
#include "Failure.h"

#include <QEventLoop>
#include <QThread>

#include <exception>

TaskObject::TaskObject(TaskController *parent, int tag) : mTag(tag), mParent(parent)
{
    mStepTimer.setSingleShot(true);
    connect(&mStepTimer, &QTimer::timeout, this, [this] { _calculationStep(); });
}

TaskObject::TaskObject() : TaskObject(nullptr, 0)
{
}

TaskObject::~TaskObject() = default;

TaskConnection *TaskObject::startWorkThreadWithTag(int tag, TaskController *controller, Factory makeTask)
{
    return new TaskConnection(controller, tag, std::move(makeTask));
}

void TaskObject::_connectWithPorts(std::shared_ptr<TaskPort<TaskObject>> receivePort,
                                   std::shared_ptr<TaskPort<TaskController>> sendPort, int tag,
                                   const Factory &makeTask)
{
    TaskControllerProxy controller(sendPort);
    std::unique_ptr<TaskObject> task = makeTask(&controller, tag);
    task->setConnection(receivePort);
    receivePort->open(task.get());
    controller.setServer(std::make_shared<TaskMethodsProxy>(receivePort), tag);

    QEventLoop runLoop;
    runLoop.exec();

    // Closed before the task goes, so that no message can be posted to it any more; those still
    // waiting are dropped with it.
    receivePort->close();
    task.reset();
}

void TaskObject::exitThread()
{
    if (!mConnection)
        return;
    mConnection->close();
    _endThreadWhenIdle();
}

void TaskObject::cancel()
{
    doCancel();
}

void TaskObject::resume()
{
    if (!mIsRunning)
        return;
    mIsPaused = false;
    _calculate();
}

void TaskObject::pause()
{
    mIsPaused = true;
    _uncalculate();
}

void TaskObject::stop()
{
    mIsRunning = false;
    _uncalculate();
}

void TaskObject::start()
{
    mCurProgress = 0;
    mIsRunning = true;
    resume();
}

void TaskObject::setJob(std::shared_ptr<const taskInfo> job)
{
    doSetJob(std::move(job));
}

void TaskObject::setCurProgress(double progress, bool withBar)
{
    mCurProgress = progress;
    if (withBar && mParent)
        mParent->setProgress(progress);
}

void TaskObject::setMaxProgress(double maximum)
{
    mMaxProgress = maximum;
    if (mParent)
        mParent->setProgressMax(maximum);
}

void TaskObject::setConnection(std::shared_ptr<TaskPort<TaskObject>> connection)
{
    mConnection = std::move(connection);
}

void TaskObject::interruptWork()
{
}

void TaskObject::abandonWork()
{
}

void TaskObject::doCancel()
{
}

float TaskObject::delayBetweenSteps()
{
    return 0;
}

void TaskObject::doCalculationStep()
{
    mCurProgress += 1;
}

void TaskObject::doSetJob(std::shared_ptr<const taskInfo>)
{
}

void TaskObject::_uncalculate()
{
    mStepTimer.stop();
}

void TaskObject::_calculate()
{
    mStepTimer.start(qMax(0, qRound(delayBetweenSteps() * 1000.0f)));
}

void TaskObject::_calculationStep()
{
    try {
        doCalculationStep();
    } catch (...) {
        // A task reports its own failures; one that escapes a step, of whatever kind, must not take
        // the worker's event loop down with it. The job ends as failed so that the queue goes on.
        Console::line(QStringLiteral("### TaskObject: a step failed: ") + Failure::fromCurrentException().reason());
        mIsRunning = false;
        if (mParent) {
            mParent->notifyJobState(TaskController::JobFailed);
            mParent->notifyJobState(TaskController::JobEnded);
        }
    }
    if (mMaxProgress <= mCurProgress) {
        mCurProgress = mMaxProgress;
        mIsRunning = false;
    } else if (mIsRunning && !mIsPaused) {
        _calculate();
    }
    _endThreadWhenIdle();
}

void TaskObject::_endThreadWhenIdle()
{
    // The worker's event loop runs while the controller can still reach the task, and after
    // exitThread until the step that is scheduled, if any, has been taken.
    if (mConnection && !mConnection->isOpen() && !mStepTimer.isActive())
        thread()->quit();
}
