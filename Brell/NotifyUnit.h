#pragma once

#include "NotificationCenter.h"

#include <QObject>
#include <QString>

// The one door through which host code and pane plug-in code post and observe named
// notifications. A thin, stateless facade over the process-wide notification centre of the
// Platform library: the plug-in links its own copy of this class, and both copies reach the same
// centre because the centre lives in that shared library. Every name passes through
// keyNameWithName; the sending object is nullptr unless the caller names one.
//
// Delivery is synchronous on the posting thread (in practice the main thread). Observers are
// QObjects: a destroyed observer is unregistered by the centre, and an observer removed or
// destroyed during a post is not called after that.
class NotifyUnit {
public:
    using Callback = NotificationCenter::Callback;

    NotifyUnit() = delete;

    // Removes the observer's registrations for that name, from any object.
    static void removeObserver(QObject *observer, const QString &name);
    // Removes every registration of the observer.
    static void removeObserver(QObject *observer);

    static void postNotificationName(const QString &name, const void *object, const PlistDictionary &userInfo);
    static void postNotificationName(const QString &name, const PlistDictionary &userInfo);
    static void postNotificationName(const QString &name, const void *object);
    static void postNotificationName(const QString &name);

    // Registers the callback of the observer for the name, only from that object (nullptr:
    // from any object).
    static void addObserver(QObject *observer, Callback callback, const QString &name, const void *object);
    static void addObserver(QObject *observer, Callback callback, const QString &name);

    // The normalised name: the name as "%@" prints it, so a null name is "(null)" (a name like
    // any other) rather than the centre's "every name".
    static QString keyNameWithName(const QString &name);
    static NotificationCenter &notyfyInstance();
    // The default object of posts and registrations.
    static const void *notyfyObject() { return nullptr; }
};
