/*
 * Exercises a notification center, which calls observers by name and optional sender, and a queue
 * that holds notifications until the event loop runs and then posts them through a center. Most
 * tests build their own center and let a small recording object collect the names it hears. Center
 * tests can check right after a post, while queue tests must first let the event loop run. The
 * cases also cover removal, destroyed observers, several threads and an observer that throws.
 */
#include "NotificationCenter.h"
#include "NotificationQueue.h"

#include "Console.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Keeps the names it hears, in order of delivery. It is a QObject because the center takes its
// observers as such and forgets them when they are destroyed, which matters here as the callback
// uses this object.
struct Recorder : QObject {
    QStringList seen;
    // Without an object the registration hears the name from any sender.
    void observe(NotificationCenter &c, const QString &name, const void *object = nullptr)
    {
        c.addObserver(this, name, object, [this](const Notification &n) { seen.append(n.name); });
    }
};

void runEventLoopBriefly()
{
    QEventLoop loop;
    // The 20 ms leave the loop time to become idle, which is when the queue posts.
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
    // Two posts of the name from two senders: the first recorder hears both, the second only the
    // one from its own sender.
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
    // Without a name, removal ends the registrations that are left, here the one for "b".
    center.removeObserver(&r);
    center.post("b");
    EXPECT_EQ(r.seen, (QStringList{"b"}));
}

// The empty name and the null name are names like any other: no registration hears every name,
// and removing one of them leaves the observer's other names alone.
struct NameCase {
    const char *name;
    QString observed;
    QString removed;
};
class NotificationNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(NotificationNames, AreNeverEveryName)
{
    NotificationCenter center;
    Recorder r;
    r.observe(center, GetParam().observed);
    r.observe(center, "other");
    // A name nobody registered: it would show up in the list if the empty or null name stood for
    // every name.
    center.post("plain");
    center.post(GetParam().observed);
    EXPECT_EQ(r.seen, QStringList{GetParam().observed});
    center.removeObserver(&r, GetParam().removed);
    center.post("other");
    // QString compares null and empty as equal, so one expectation serves all the rows, also the
    // one that registers the empty name and removes the null one.
    EXPECT_EQ(r.seen, (QStringList{GetParam().observed, "other"}));
}

INSTANTIATE_TEST_SUITE_P(All, NotificationNames,
                         ::testing::Values(NameCase{"Empty", QStringLiteral(""), QStringLiteral("")},
                                           NameCase{"Null", QString(), QString()},
                                           NameCase{"EmptyRemovedAsNull", QStringLiteral(""), QString()}),
                         test_support::CaseName());

TEST(NotificationCenter, AmongManyNamesAPostReachesOnlyItsOwnObservers)
{
    NotificationCenter center;
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 2000; ++i) {
        recorders.push_back(std::make_unique<Recorder>());
        recorders.back()->observe(center, QStringLiteral("name%1").arg(i));
    }
    center.post("name1234");
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(recorders[size_t(i)]->seen.size(), i == 1234 ? 1 : 0) << i;
    // Destroys the only observer of this name; the post that follows must find nobody and not
    // touch the dead recorder.
    recorders[1234].reset();
    center.post("name1234");
}

// Workers register, post and remove at the same time as the main thread: every post reaches
// the observers of its name that stay registered, and nothing is lost or torn.
TEST(NotificationCenter, RegistersPostsAndRemovesFromSeveralThreads)
{
    NotificationCenter center;
    QObject steady;
    // Atomic because the callback runs in whichever worker posts. No event loop runs in this test,
    // so the count can only be complete if post() calls its observers before it returns.
    std::atomic<int> heard{0};
    center.addObserver(&steady, "steady", nullptr, [&](const Notification &) { ++heard; });
    constexpr int threads = 4;
    constexpr int rounds = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&center, t] {
            QObject own;
            const QString name = QStringLiteral("worker%1").arg(t);
            // Each round adds and removes a registration of the worker's own, so the center's
            // tables change while other workers post.
            for (int i = 0; i < rounds; ++i) {
                center.addObserver(&own, name, nullptr, [](const Notification &) {});
                center.post("steady");
                center.post(name);
                center.removeObserver(&own, name);
            }
            center.removeObserver(&own);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    // 4 workers with 500 rounds each give 2000 calls of the steady observer.
    EXPECT_EQ(heard.load(), threads * rounds);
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
    // The killer registers first so that it is called first; the two recorders are then still due
    // in the same post when one is destroyed and the other removed.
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
    // All five have the same name and the same object, so they merge into one waiting
    // notification. Queueing posts nothing by itself, which the check after the loop confirms.
    for (int i = 0; i < 5; ++i)
        queue.enqueueWhenIdle(Notification{"ShouldStartNewOperationNotification", &r, {}});
    EXPECT_TRUE(r.seen.isEmpty());
    runEventLoopBriefly();
    EXPECT_EQ(r.seen.size(), 1);
    // Merging covers only what is still waiting: the first one has been posted, so this one is
    // delivered as well.
    queue.enqueueWhenIdle(Notification{"ShouldStartNewOperationNotification", &r, {}});
    runEventLoopBriefly();
    EXPECT_EQ(r.seen.size(), 2);
}

TEST(NotificationQueue, AnObserverThatThrowsIsReportedAndTheBatchGoesOn)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    QObject thrower;
    // An int is not a std::exception and carries no message, hence the "unknown exception" in the
    // expected line.
    center.addObserver(&thrower, "a", nullptr, [](const Notification &) { throw 42; });
    Recorder r;
    r.observe(center, "b");
    QStringList lines;
    Console::setSink([&](const QString &line) { lines << line; });
    queue.enqueueWhenIdle(Notification{"a", nullptr, {}});
    queue.enqueueWhenIdle(Notification{"b", nullptr, {}});
    // Waiting for "b" is enough: "a" was queued before it, so its failure has been reported by
    // then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !r.seen.isEmpty(); }, 10000));
    Console::setSink(nullptr);
    EXPECT_EQ(r.seen, QStringList{"b"});
    EXPECT_EQ(lines, QStringList{"### an observer of \"a\" failed: unknown exception"});
}

TEST(NotificationQueue, DifferentNamesAreNotCoalesced)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    Recorder r;
    r.observe(center, "a");
    r.observe(center, "b");
    queue.enqueueWhenIdle(Notification{"a", nullptr, {}});
    queue.enqueueWhenIdle(Notification{"b", nullptr, {}});
    queue.enqueueWhenIdle(Notification{"a", nullptr, {}});
    runEventLoopBriefly();
    // The third entry merges with the "a" that is still waiting, which keeps its place ahead of
    // "b".
    EXPECT_EQ(r.seen, (QStringList{"a", "b"}));
}
