/*
 * Forwards posts and registrations to the default notification centre; the shorter post and
 * addObserver overloads fill in notyfyObject() or an empty dictionary and end in the fullest
 * overload, which alone calls the centre.
 */
#include "NotifyUnit.h"

void NotifyUnit::removeObserver(QObject *observer, const QString &name)
{
    notyfyInstance().removeObserver(observer, keyNameWithName(name), notyfyObject());
}

void NotifyUnit::removeObserver(QObject *observer)
{
    // No name is passed on, so keyNameWithName has no part in this form.
    notyfyInstance().removeObserver(observer);
}

void NotifyUnit::postNotificationName(const QString &name, const void *object, const PlistDictionary &userInfo)
{
    notyfyInstance().post(keyNameWithName(name), object, userInfo);
}

void NotifyUnit::postNotificationName(const QString &name, const PlistDictionary &userInfo)
{
    postNotificationName(name, notyfyObject(), userInfo);
}

void NotifyUnit::postNotificationName(const QString &name, const void *object)
{
    postNotificationName(name, object, PlistDictionary());
}

void NotifyUnit::postNotificationName(const QString &name)
{
    postNotificationName(name, notyfyObject(), PlistDictionary());
}

void NotifyUnit::addObserver(QObject *observer, Callback callback, const QString &name, const void *object)
{
    notyfyInstance().addObserver(observer, keyNameWithName(name), object, std::move(callback));
}

void NotifyUnit::addObserver(QObject *observer, Callback callback, const QString &name)
{
    addObserver(observer, std::move(callback), name, notyfyObject());
}

QString NotifyUnit::keyNameWithName(const QString &name)
{
    // Tests isNull, not isEmpty: QString() becomes "(null)", while a non-null empty name goes to
    // the centre unchanged.
    return name.isNull() ? QStringLiteral("(null)") : name;
}

NotificationCenter &NotifyUnit::notyfyInstance()
{
    return NotificationCenter::defaultCenter();
}
