#include "TaskConnection.h"

#include "TaskController.h"

#include <QThread>

TaskConnection::TaskConnection(TaskController *controller, int tag, TaskObject::Factory makeTask)
    : QObject(controller),
      toController_(std::make_shared<TaskPort<TaskController>>()),
      toTask_(std::make_shared<TaskPort<TaskObject>>())
{
    toController_->open(controller);
    thread_.reset(QThread::create(
        [receivePort = toTask_, sendPort = toController_, tag, makeTask = std::move(makeTask)] {
            TaskObject::_connectWithPorts(receivePort, sendPort, tag, makeTask);
        }));
    thread_->setObjectName(QStringLiteral("TaskObject worker"));
    // Queued to this object's (the main) thread, after every report the worker posted before it.
    connect(thread_.get(), &QThread::finished, this, &TaskConnection::_workerFinished, Qt::QueuedConnection);
    thread_->start();
}

TaskConnection::~TaskConnection()
{
    toController_->close();
    // The join below must not wait for a transfer to end by itself.
    toTask_->callNow([](TaskObject &task) { task.abandonWork(); });
    thread_->quit();
    thread_->wait();
}

bool TaskConnection::isWorkerRunning() const
{
    return thread_->isRunning();
}

void TaskConnection::_workerFinished()
{
    thread_->wait();
    emit workerEnded();
    deleteLater();
}
