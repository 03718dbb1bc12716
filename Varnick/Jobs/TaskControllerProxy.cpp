/*
 * Turns each report of a task into a closure that carries its arguments by value and hands it to
 * the port, which later runs the same-named method of the real controller. The result of post is
 * ignored, so the task gets no sign that a report was dropped.
 */
#include "TaskControllerProxy.h"

#include "TaskMethods.h"

#include "Failure.h"

TaskControllerProxy::TaskControllerProxy(std::shared_ptr<TaskPort<TaskController>> port)
    : port_(std::move(port))
{
}

void TaskControllerProxy::setProgressAnimation(bool animate)
{
    port_->post([animate](TaskController &controller) { controller.setProgressAnimation(animate); });
}

void TaskControllerProxy::setProgressIndeterminate(bool indeterminate)
{
    port_->post([indeterminate](TaskController &controller) { controller.setProgressIndeterminate(indeterminate); });
}

void TaskControllerProxy::setProgressMax(double maximum)
{
    port_->post([maximum](TaskController &controller) { controller.setProgressMax(maximum); });
}

void TaskControllerProxy::setProgress(double value)
{
    port_->post([value](TaskController &controller) { controller.setProgress(value); });
}

void TaskControllerProxy::setCaption(const QString &caption, int slot)
{
    // The closure holds its own QString, so the caller's reference need not outlive this call.
    port_->post([caption, slot](TaskController &controller) { controller.setCaption(caption, slot); });
}

void TaskControllerProxy::notifyJobState(int state)
{
    port_->post([state](TaskController &controller) { controller.notifyJobState(state); });
}

void TaskControllerProxy::setServer(std::shared_ptr<TaskMethods> task, int tag)
{
    port_->post([task = std::move(task), tag](TaskController &controller) { controller.setServer(task, tag); });
}

void TaskControllerProxy::showFailure(const Failure &failure)
{
    // Captured by value, because the alert is shown after the caller has moved on and its failure
    // may be gone.
    port_->post([failure](TaskController &controller) { controller.showFailure(failure); });
}
