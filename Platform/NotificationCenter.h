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
//
// A name is always one name: the empty name "" is a name like any other, and there is no
// registration for every name. Registrations are kept by name, so a post costs the observers of
// its name, not all of them (the rule engine posts thousands of names).
//
// Threads: registering, removing and posting may happen on any thread; one mutex guards the
// tables, and callbacks run outside it, on the posting thread, so a callback may post, register
// and remove. The centre does not wait for a delivery in progress on another thread: an observer
// that hears posts of other threads is removed (or destroyed) only once those posts have ended,
// as a worker's observer is removed after the worker's thread has finished.
class PLATFORM_EXPORT NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    static NotificationCenter &defaultCenter();

    // Registers the observer for the name from the object (nullptr: from any object).
    void addObserver(QObject *observer, const QString &name, const void *object, Callback callback);
    void removeObserver(QObject *observer);
    // Removes the observer's registrations for the name with the object (nullptr: with any
    // object).
    void removeObserver(QObject *observer, const QString &name, const void *object = nullptr);
    void post(const Notification &notification);
    void post(const QString &name, const void *object = nullptr, const PlistDictionary &userInfo = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};
