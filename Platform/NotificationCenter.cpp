#include "NotificationCenter.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <vector>

namespace {
struct Registration {
    QObject *observer;
    QString name;
    const void *object;
    NotificationCenter::Callback callback;
    std::atomic<bool> active{true};

    bool matches(const Notification &n) const
    {
        return (name.isEmpty() || name == n.name) && (!object || object == n.object);
    }
};
}

struct NotificationCenter::Private {
    std::mutex mutex;
    std::vector<std::shared_ptr<Registration>> registrations;
    QHash<QObject *, QMetaObject::Connection> destroyWatches;

    template <typename Pred>
    void deactivate(Pred pred)
    {
        std::lock_guard lock(mutex);
        std::erase_if(registrations, [&](const std::shared_ptr<Registration> &r) {
            if (!pred(*r))
                return false;
            r->active = false;
            return true;
        });
    }
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Private>()) {}

NotificationCenter::~NotificationCenter()
{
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
    registration->name = name;
    registration->object = object;
    registration->callback = std::move(callback);
    std::lock_guard lock(d->mutex);
    d->registrations.push_back(std::move(registration));
    if (!d->destroyWatches.contains(observer)) {
        d->destroyWatches.insert(observer, QObject::connect(observer, &QObject::destroyed, [this, observer] {
            removeObserver(observer);
        }));
    }
}

void NotificationCenter::removeObserver(QObject *observer)
{
    d->deactivate([observer](const Registration &r) { return r.observer == observer; });
    std::lock_guard lock(d->mutex);
    const auto watch = d->destroyWatches.constFind(observer);
    if (watch != d->destroyWatches.constEnd()) {
        QObject::disconnect(*watch);
        d->destroyWatches.erase(watch);
    }
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name, const void *object)
{
    d->deactivate([&](const Registration &r) {
        return r.observer == observer && (name.isEmpty() || r.name == name) && (!object || r.object == object);
    });
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(d->mutex);
        for (const auto &r : d->registrations)
            if (r->matches(notification))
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
