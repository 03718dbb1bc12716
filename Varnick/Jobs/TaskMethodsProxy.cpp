/*
 * Forwards the controller's requests as messages that the task's own event loop runs between
 * steps. Cancel alone also acts at once, on the calling thread.
 */
#include "TaskMethodsProxy.h"

#include "TaskObject.h"

TaskMethodsProxy::TaskMethodsProxy(std::shared_ptr<TaskPort<TaskObject>> port) : port_(std::move(port))
{
}

void TaskMethodsProxy::exitThread()
{
    port_->post([](TaskObject &task) { task.exitThread(); });
}

void TaskMethodsProxy::cancel()
{
    // A step blocked in a transfer would take the cancel only when the transfer ends.
    port_->callNow([](TaskObject &task) { task.interruptWork(); });
    // Posted after the interrupt, so the job's own cancel work still runs on the worker, in order
    // with the messages sent before it.
    port_->post([](TaskObject &task) { task.cancel(); });
}

void TaskMethodsProxy::resume()
{
    port_->post([](TaskObject &task) { task.resume(); });
}

void TaskMethodsProxy::pause()
{
    port_->post([](TaskObject &task) { task.pause(); });
}

void TaskMethodsProxy::stop()
{
    port_->post([](TaskObject &task) { task.stop(); });
}

void TaskMethodsProxy::start()
{
    port_->post([](TaskObject &task) { task.start(); });
}

void TaskMethodsProxy::setJob(std::shared_ptr<const taskInfo> job)
{
    port_->post([job = std::move(job)](TaskObject &task) { task.setJob(job); });
}
