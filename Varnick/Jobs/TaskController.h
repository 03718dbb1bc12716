#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Failure;
class TaskMethods;

// What a job's task reports to its controller (the job queue). Every operation is one-way: the
// task does not wait and gets no answer; the controller performs them on the main thread, in the
// order the task sent them.
//
// A controller is a main-thread object. It owns the connections of the workers it starts
// (TaskObject::startWorkThreadWithTag), and when it is destroyed it ends and joins those workers
// that are still running.
class TaskController : public QObject {
public:
    // Caption slots of setCaption.
    enum CaptionSlot { CaptionTitle = 0, CaptionFile = 1, CaptionSize = 2, CaptionStatus = 3 };
    // States of notifyJobState.
    enum JobState { JobStarted = 1, JobEnded = 2, JobFailed = 3 };

    explicit TaskController(QObject *parent = nullptr);
    ~TaskController() override;

    virtual void setProgressAnimation(bool animate) = 0;
    virtual void setProgressIndeterminate(bool indeterminate) = 0;
    virtual void setProgressMax(double maximum) = 0;
    virtual void setProgress(double value) = 0;
    // The caption is passed by copy: the task may change or drop its text at once.
    virtual void setCaption(const QString &caption, int slot) = 0;
    virtual void notifyJobState(int state) = 0;
    // The task's failure, to be shown to the user; the task goes on at once, it does not wait
    // for the alert (a worker waiting for the main thread could block the main thread's wait for
    // the worker). The base shows it with ExceptionAlert.
    virtual void showFailure(const Failure &failure);
    // The task announces itself: the controller keeps the proxy to drive it.
    virtual void setServer(std::shared_ptr<TaskMethods> task, int tag) = 0;
};
