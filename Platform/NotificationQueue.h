#pragma once

#include "Notification.h"
#include "PlatformExport.h"

#include <QObject>

#include <vector>

class NotificationCenter;

// Posts notifications when the event loop falls idle, on the thread the queue lives on
// (the main thread). A notification enqueued while one of the same name is waiting is
// coalesced into it, so a burst of arrivals causes one post.
class PLATFORM_EXPORT NotificationQueue : public QObject {
    Q_OBJECT
public:
    explicit NotificationQueue(NotificationCenter &center, QObject *parent = nullptr);
    static NotificationQueue &defaultQueue();

    void enqueueWhenIdle(const Notification &notification, bool coalesceOnName = true);
    qsizetype pendingCount() const { return qsizetype(pending_.size()); }

private:
    void postPending();

    NotificationCenter &center_;
    std::vector<Notification> pending_;
    bool scheduled_ = false;
};
