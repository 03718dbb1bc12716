#include "SynchronousWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace {
thread_local bool waitingInLoop = false;
}

void SynchronousWait::run(std::function<void()> work)
{
    std::unique_ptr<QThread> worker(QThread::create(std::move(work)));
    const bool nestLoop = !waitingInLoop && QCoreApplication::instance() != nullptr;
    if (!nestLoop) {
        worker->start();
        worker->wait();
        return;
    }
    QEventLoop loop;
    // Queued: `finished` comes from the worker, so the quit is delivered inside exec() even when
    // the work ends before the loop starts.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    waitingInLoop = true;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    waitingInLoop = false;
    worker->wait();
}

bool SynchronousWait::isWaiting()
{
    return waitingInLoop;
}
