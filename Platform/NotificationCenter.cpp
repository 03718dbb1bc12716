/*
 * Keeps registrations in a table by name, with a reverse index from observer to names, so that
 * removing an observer visits only the lists it is in. Adding fills both and watches for the
 * observer's destruction; removals go through one shared helper. Posting copies the matching
 * registrations under the mutex, releases it and then calls them, checking each one's flag just
 * before its turn.
 */
#include "NotificationCenter.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <mutex>
#include <vector>

namespace {
struct Registration {
    QObject *observer;
    const void *object;
    NotificationCenter::Callback callback;
    // Cleared under the mutex but read by a post without it, hence atomic; a post holding its own
    // copy learns of a removal only from this flag.
    std::atomic<bool> active{true};

    // A registration without an object hears every sender, while a post without an object reaches
    // only such registrations.
    bool isFrom(const void *sender) const { return !object || object == sender; }
};
using Registrations = std::vector<std::shared_ptr<Registration>>;
}

struct NotificationCenter::Private {
    std::mutex mutex;
    QHash<QString, Registrations> byName;
    // The names each observer is registered for, and the watch that removes it when destroyed.
    QHash<QObject *, QSet<QString>> namesOf;
    QHash<QObject *, QMetaObject::Connection> destroyWatches;

    // Takes the observer's registrations of the name that PRED selects out of the tables; the
    // caller holds the mutex.
    template <typename Pred>
    void deactivate(QObject *observer, const QString &name, Pred pred)
    {
        const auto list = byName.find(name);
        if (list == byName.end())
            return;
        std::erase_if(*list, [&](const std::shared_ptr<Registration> &r) {
            if (r->observer != observer || !pred(*r))
                return false;
            r->active = false;
            return true;
        });
        // An observer may be registered for one name with objects A and B; removing A must keep
        // the name in the index, or a later full removal would miss B.
        const bool observerLeft = std::none_of(list->begin(), list->end(), [observer](const auto &r) {
            return r->observer == observer;
        });
        if (list->empty())
            byName.erase(list);
        if (observerLeft)
            namesOf[observer].remove(name);
    }
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Private>()) {}

NotificationCenter::~NotificationCenter()
{
    // The watches capture this centre, so an observer outliving it would otherwise call into a
    // destroyed object.
    for (const QMetaObject::Connection &c : std::as_const(d->destroyWatches))
        QObject::disconnect(c);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: plug-in objects are deleted when their libraries are finalized, after
    // the program's static objects, and unregister from this centre in their destructors.
    static NotificationCenter *const center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, const void *object, Callback callback)
{
    if (!observer || !callback)
        return;
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->object = object;
    registration->callback = std::move(callback);
    std::lock_guard lock(d->mutex);
    d->byName[name].push_back(std::move(registration));
    d->namesOf[observer].insert(name);
    // One watch covers all names; it stays after a removal by name and is reused here when the
    // observer registers again.
    if (!d->destroyWatches.contains(observer)) {
        d->destroyWatches.insert(observer, QObject::connect(observer, &QObject::destroyed, [this, observer] {
            removeObserver(observer);
        }));
    }
}

void NotificationCenter::removeObserver(QObject *observer)
{
    std::lock_guard lock(d->mutex);
    const QSet<QString> names = d->namesOf.take(observer);
    for (const QString &name : names)
        d->deactivate(observer, name, [](const Registration &) { return true; });
    // The helper's namesOf[observer] puts back an empty set after the take above, which would
    // leave an entry for a destroyed observer.
    d->namesOf.remove(observer);
    const auto watch = d->destroyWatches.constFind(observer);
    if (watch != d->destroyWatches.constEnd()) {
        QObject::disconnect(*watch);
        d->destroyWatches.erase(watch);
    }
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name, const void *object)
{
    std::lock_guard lock(d->mutex);
    // Here nullptr matches every registration of the name, but a given object leaves those made
    // for any object in place.
    d->deactivate(observer, name, [object](const Registration &r) { return !object || r.object == object; });
}

void NotificationCenter::post(const Notification &notification)
{
    // The shared pointers keep each callback alive while it runs, even if it removes its own
    // registration.
    Registrations receivers;
    {
        std::lock_guard lock(d->mutex);
        const auto list = d->byName.constFind(notification.name);
        if (list == d->byName.constEnd())
            return;
        for (const auto &r : *list)
            if (r->isFrom(notification.object))
                receivers.push_back(r);
    }
    // An observer removed (or destroyed) by an earlier receiver of this post is skipped.
    for (const auto &r : receivers)
        if (r->active)
            r->callback(notification);
}

void NotificationCenter::post(const QString &name, const void *object, const PlistDictionary &userInfo)
{
    post(Notification{name, object, userInfo});
}
