#include "NotificationCenter.h"
#include "NotificationQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Recorder : QObject {
    QStringList seen;
    void observe(NotificationCenter &c, const QString &name, const void *object = nullptr)
    {
        c.addObserver(this, name, object, [this](const Notification &n) { seen.append(n.name); });
    }
};

void runEventLoopBriefly()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}
}

TEST(NotificationCenter, DeliversByNameAndObject)
{
    NotificationCenter center;
    int sender = 0, other = 0;
    Recorder any, fromSender;
    any.observe(center, "changed");
    fromSender.observe(center, "changed", &sender);
    center.post("changed", &other);
    center.post("changed", &sender);
    center.post("unobserved");
    EXPECT_EQ(any.seen, (QStringList{"changed", "changed"}));
    EXPECT_EQ(fromSender.seen, (QStringList{"changed"}));
}

TEST(NotificationCenter, RemovingOneNameKeepsTheOtherRegistrations)
{
    NotificationCenter center;
    Recorder r;
    r.observe(center, "a");
    r.observe(center, "b");
    center.removeObserver(&r, "a");
    center.post("a");
    center.post("b");
    EXPECT_EQ(r.seen, (QStringList{"b"}));
    center.removeObserver(&r);
    center.post("b");
    EXPECT_EQ(r.seen, (QStringList{"b"}));
}

TEST(NotificationCenter, UserInfoTravelsWithThePost)
{
    NotificationCenter center;
    QObject observer;
    QString value;
    center.addObserver(&observer, "k", nullptr, [&](const Notification &n) { value = n.userInfo.value("Paramater").toString(); });
    center.post("k", nullptr, PlistDictionary{{"Paramater", "A4"}});
    EXPECT_EQ(value, "A4");
}

TEST(NotificationCenter, ObserverRemovedOrDestroyedDuringAPostIsNotCalled)
{
    NotificationCenter center;
    auto victim = std::make_unique<Recorder>();
    auto removed = std::make_unique<Recorder>();
    QObject killer;
    center.addObserver(&killer, "n", nullptr, [&](const Notification &) {
        victim.reset();
        center.removeObserver(removed.get());
    });
    victim->observe(center, "n");
    removed->observe(center, "n");
    center.post("n");
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(removed->seen.isEmpty());
}

TEST(NotificationCenter, DestroyedObserversAreForgotten)
{
    NotificationCenter center;
    int calls = 0;
    {
        QObject observer;
        center.addObserver(&observer, "n", nullptr, [&](const Notification &) { ++calls; });
    }
    center.post("n");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationQueue, FivePromptsBeforeTheLoopIsIdlePostOnce)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    Recorder r;
    r.observe(center, "ShouldStartNewOperationNotification");
    for (int i = 0; i < 5; ++i)
        queue.enqueueWhenIdle(Notification{"ShouldStartNewOperationNotification", &r, {}});
    EXPECT_TRUE(r.seen.isEmpty());
    runEventLoopBriefly();
    EXPECT_EQ(r.seen.size(), 1);
    queue.enqueueWhenIdle(Notification{"ShouldStartNewOperationNotification", &r, {}});
    runEventLoopBriefly();
    EXPECT_EQ(r.seen.size(), 2);
}

TEST(NotificationQueue, DifferentNamesAreNotCoalesced)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    Recorder r;
    r.observe(center, QString());
    queue.enqueueWhenIdle(Notification{"a", nullptr, {}});
    queue.enqueueWhenIdle(Notification{"b", nullptr, {}});
    queue.enqueueWhenIdle(Notification{"a", nullptr, {}});
    runEventLoopBriefly();
    EXPECT_EQ(r.seen, (QStringList{"a", "b"}));
}
