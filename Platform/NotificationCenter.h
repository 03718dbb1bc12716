#pragma once

#include "Notification.h"
#include "PlatformExport.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The process-wide notification centre (one per process: host and plug-ins reach the same one
// because it lives in this shared library). Delivery is synchronous, on the posting thread, to
// the observers registered when the post began and still registered when their turn comes: an
// observer removed or destroyed during a post is not called afterwards. Observers are QObjects
// and are removed automatically when they are destroyed.
class PLATFORM_EXPORT NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    static NotificationCenter &defaultCenter();

    // Registers the observer for the name (empty: every name) from the object (nullptr: from
    // any object).
    void addObserver(QObject *observer, const QString &name, const void *object, Callback callback);
    void removeObserver(QObject *observer);
    // Removes the observer's registrations for the name (empty: every name) with the object
    // (nullptr: with any object).
    void removeObserver(QObject *observer, const QString &name, const void *object = nullptr);
    void post(const Notification &notification);
    void post(const QString &name, const void *object = nullptr, const PlistDictionary &userInfo = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};
