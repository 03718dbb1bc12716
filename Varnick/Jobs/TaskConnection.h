#pragma once

#include "TaskObject.h"
#include "TaskPort.h"

#include <QObject>

#include <memory>

class QThread;
class TaskController;

// The main thread's side of one worker: the worker thread and the two ports between the
// controller and the task. A child of the controller (TaskObject::startWorkThreadWithTag makes
// it). When the worker ends, after exitThread, the connection joins the thread, says so and
// deletes itself; destroyed earlier (its controller going), it closes the controller's port, ends
// the worker's event loop and joins the thread.
class TaskConnection : public QObject {
    Q_OBJECT
public:
    TaskConnection(TaskController *controller, int tag, TaskObject::Factory makeTask);
    ~TaskConnection() override;

    bool isWorkerRunning() const;

signals:
    // The worker thread has ended and been joined; the connection deletes itself next.
    void workerEnded();

private:
    void _workerFinished();

    std::shared_ptr<TaskPort<TaskController>> toController_;
    std::shared_ptr<TaskPort<TaskObject>> toTask_;
    std::unique_ptr<QThread> thread_;
};
