#pragma once

#include "TaskMethods.h"
#include "TaskPort.h"

class TaskObject;

// The controller's handle on a task that runs on another thread: every operation is posted to
// the task's port and performed on the worker thread. Messages sent after the worker has ended
// are dropped. Used on the main thread.
class TaskMethodsProxy : public TaskMethods {
public:
    explicit TaskMethodsProxy(std::shared_ptr<TaskPort<TaskObject>> port);

    void exitThread() override;
    void cancel() override;
    void resume() override;
    void pause() override;
    void stop() override;
    void start() override;
    void setJob(std::shared_ptr<const taskInfo> job) override;

private:
    std::shared_ptr<TaskPort<TaskObject>> port_;
};
