#include "NotificationQueue.h"

#include "NotificationCenter.h"

#include <QCoreApplication>
#include "Console.h"
#include "Failure.h"

#include <QTimer>

NotificationQueue::NotificationQueue(NotificationCenter &center, QObject *parent) : QObject(parent), center_(center) {}

NotificationQueue &NotificationQueue::defaultQueue()
{
    static NotificationQueue *queue = [] {
        auto *q = new NotificationQueue(NotificationCenter::defaultCenter());
        if (QCoreApplication::instance())
            q->moveToThread(QCoreApplication::instance()->thread());
        return q;
    }();
    return *queue;
}

void NotificationQueue::enqueueWhenIdle(const Notification &notification, bool coalesceOnName)
{
    if (coalesceOnName) {
        for (const Notification &waiting : pending_)
            if (waiting.name == notification.name)
                return;
    }
    pending_.push_back(notification);
    if (!scheduled_) {
        scheduled_ = true;
        // A zero timer fires once the events already waiting have been handled: the loop is idle.
        QTimer::singleShot(0, this, [this] { postPending(); });
    }
}

void NotificationQueue::postPending()
{
    scheduled_ = false;
    std::vector<Notification> batch;
    batch.swap(pending_);
    // Observers may be plug-in code: whatever one throws is reported here, in the timer, and the
    // other notifications of the batch still go out.
    for (const Notification &n : batch) {
        try {
            center_.post(n);
        } catch (...) {
            Console::line(QStringLiteral("### an observer of \"%1\" failed: ").arg(n.name)
                          + Failure::fromCurrentException().reason());
        }
    }
}
