#pragma once

#include "TaskController.h"
#include "TaskPort.h"

// The task's handle on its controller (mParent): every report is posted to the controller's port
// and performed on the main thread, in the order sent. Reports sent after the controller has
// closed the port are dropped. Lives on the worker thread, in the worker's body.
class TaskControllerProxy : public TaskController {
public:
    explicit TaskControllerProxy(std::shared_ptr<TaskPort<TaskController>> port);

    void setProgressAnimation(bool animate) override;
    void setProgressIndeterminate(bool indeterminate) override;
    void setProgressMax(double maximum) override;
    void setProgress(double value) override;
    void setCaption(const QString &caption, int slot) override;
    void notifyJobState(int state) override;
    void showFailure(const Failure &failure) override;
    void setServer(std::shared_ptr<TaskMethods> task, int tag) override;

private:
    std::shared_ptr<TaskPort<TaskController>> port_;
};
