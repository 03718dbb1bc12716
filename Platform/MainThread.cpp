/*
 * Hands work to the application object's thread through queued calls, which run only while that
 * thread's event loop does.
 */
#include "MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

bool MainThread::isCurrent()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void MainThread::invokeAndWait(const std::function<void()> &work)
{
    // A blocking queued call to the caller's own thread would deadlock.
    if (isCurrent()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

void MainThread::invokeLater(std::function<void()> work)
{
    // Queued even from the main thread, so the work never runs inside this call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}
