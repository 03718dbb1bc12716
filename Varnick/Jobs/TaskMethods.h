#pragma once

#include <memory>

class taskInfo;

// What a job's controller asks of its task. Every operation is one-way: the sender does not wait
// and gets no answer. The task performs them on its worker thread, in the order they were sent,
// between two steps of the job, never inside one.
class TaskMethods {
public:
    virtual ~TaskMethods() = default;

    // Ends the worker thread once the task has no step scheduled.
    virtual void exitThread() = 0;
    // Cancels the job; the task takes its own ending steps after the next resume.
    virtual void cancel() = 0;
    // Continues after a pause with the next step; ignored unless the task is running.
    virtual void resume() = 0;
    // Holds before the next step.
    virtual void pause() = 0;
    // Stops stepping for good.
    virtual void stop() = 0;
    // Begins the job at progress 0.
    virtual void start() = 0;
    // The job to output. The record is shared, never changed by either side, and lives as long as
    // its last holder.
    virtual void setJob(std::shared_ptr<const taskInfo> job) = 0;
};
