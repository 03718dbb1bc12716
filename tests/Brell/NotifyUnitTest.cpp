#include "NotifyUnit.h"

#include "NotificationNames.h"
#include "NotifyTestPlugInInterface.h"

#include <QCoreApplication>
#include <QObject>
#include <QPluginLoader>
#include <QProcess>

#include <gmock/gmock.h>

#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// An observer that records "name:object tag" for every post it receives.
class Recorder : public QObject {
public:
    void observe(const QString &name, const void *object = nullptr)
    {
        NotifyUnit::addObserver(this, [this](const Notification &n) { record(n); }, name, object);
    }
    void record(const Notification &n) { received << n.name + ':' + n.userInfo.value("tag").toString(); }
    ~Recorder() override { NotifyUnit::removeObserver(this); }

    QStringList received;
};

class NotifyUnitTest : public ::testing::Test {
protected:
    const QString name = QStringLiteral("NotifyUnitTest_Name");
    const QString other = QStringLiteral("NotifyUnitTest_Other");
    const int senderA = 0;
    const int senderB = 0;
};

TEST_F(NotifyUnitTest, PostThatNobodyObservesReachesNoOne)
{
    Recorder r;
    r.observe(name);
    NotifyUnit::postNotificationName(other, PlistDictionary{{"tag", "x"}});
    EXPECT_THAT(r.received, IsEmpty());
}

TEST_F(NotifyUnitTest, ObserverWithoutObjectHearsEverySenderWithObjectOnlyItsOwn)
{
    Recorder any, onlyA;
    any.observe(name);
    onlyA.observe(name, &senderA);

    NotifyUnit::postNotificationName(name, &senderA, PlistDictionary{{"tag", "a"}});
    NotifyUnit::postNotificationName(name, &senderB, PlistDictionary{{"tag", "b"}});
    NotifyUnit::postNotificationName(name, PlistDictionary{{"tag", "none"}});
    NotifyUnit::postNotificationName(name);

    EXPECT_THAT(any.received, ElementsAre(name + ":a", name + ":b", name + ":none", name + ":"));
    EXPECT_THAT(onlyA.received, ElementsAre(name + ":a"));
}

TEST_F(NotifyUnitTest, RemovingOneNameKeepsTheOtherRegistrations)
{
    Recorder r;
    r.observe(name);
    r.observe(other);
    NotifyUnit::removeObserver(&r, name);

    NotifyUnit::postNotificationName(name);
    NotifyUnit::postNotificationName(other);
    EXPECT_THAT(r.received, ElementsAre(other + ":"));

    NotifyUnit::removeObserver(&r);
    NotifyUnit::postNotificationName(other);
    EXPECT_THAT(r.received, ElementsAre(other + ":"));
}

TEST_F(NotifyUnitTest, NullNameIsANameOfItsOwnNotEveryName)
{
    EXPECT_EQ(NotifyUnit::keyNameWithName(QString()), "(null)");
    EXPECT_EQ(NotifyUnit::keyNameWithName(name), name);
    Recorder nullName;
    nullName.observe(QString());
    NotifyUnit::postNotificationName(name);
    NotifyUnit::postNotificationName(QString());
    EXPECT_THAT(nullName.received, ElementsAre("(null):"));
}

TEST_F(NotifyUnitTest, EmptyNameHearsOnlyItselfAndRemovingItKeepsTheOtherNames)
{
    Recorder empty;
    empty.observe(QStringLiteral(""));
    empty.observe(name);
    NotifyUnit::postNotificationName(other);
    NotifyUnit::postNotificationName(QStringLiteral(""));
    EXPECT_THAT(empty.received, ElementsAre(":"));
    NotifyUnit::removeObserver(&empty, QStringLiteral(""));
    NotifyUnit::postNotificationName(QStringLiteral(""));
    NotifyUnit::postNotificationName(name);
    EXPECT_THAT(empty.received, ElementsAre(":", name + ":"));
}

TEST_F(NotifyUnitTest, FacadeAnswersTheProcessWideCentreAndNoObject)
{
    EXPECT_EQ(&NotifyUnit::notyfyInstance(), &NotificationCenter::defaultCenter());
    EXPECT_EQ(NotifyUnit::notyfyObject(), nullptr);
}

// Two observers that each remove (or destroy) the other on their first call: whichever the
// centre calls first, the other is not called afterwards, and the post ends normally.
TEST_F(NotifyUnitTest, ObserverRemovedDuringAPostIsNotCalled)
{
    Recorder a, b;
    int calls = 0;
    NotifyUnit::addObserver(&a, [&](const Notification &) { ++calls; NotifyUnit::removeObserver(&b); }, name);
    NotifyUnit::addObserver(&b, [&](const Notification &) { ++calls; NotifyUnit::removeObserver(&a, name); }, name);
    NotifyUnit::postNotificationName(name);
    EXPECT_EQ(calls, 1);
}

TEST_F(NotifyUnitTest, ObserverDestroyedDuringAPostIsNotCalled)
{
    auto *a = new Recorder;
    auto *b = new Recorder;
    int calls = 0;
    NotifyUnit::addObserver(a, [&](const Notification &) { ++calls; delete b; b = nullptr; }, name);
    NotifyUnit::addObserver(b, [&](const Notification &) { ++calls; delete a; a = nullptr; }, name);
    NotifyUnit::postNotificationName(name);
    EXPECT_EQ(calls, 1);
    delete a;
    delete b;
}

TEST_F(NotifyUnitTest, ObserverThatDestroysItselfLetsThePostGoOn)
{
    auto *self = new Recorder;
    Recorder after;
    NotifyUnit::addObserver(self, [&](const Notification &n) { delete self; self = nullptr; after.record(n); }, name);
    after.observe(name);
    NotifyUnit::postNotificationName(name, PlistDictionary{{"tag", "t"}});
    EXPECT_EQ(self, nullptr);
    // The second observer hears the post once from its own registration, once from the
    // self-destroying one (before it was gone).
    EXPECT_THAT(after.received, ElementsAre(name + ":t", name + ":t"));
}

// The plug-in carries its own compiled copy of NotifyUnit, as a pane plug-in does. Each test
// unloads it again, unless it asks to leave it to the end of the process as the pane manager
// does.
class NotifyUnitPlugInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loader.setFileName(QStringLiteral(NOTIFY_TEST_PLUGIN));
        plugIn = qobject_cast<NotifyTestPlugInInterface *>(loader.instance());
        ASSERT_NE(plugIn, nullptr) << loader.errorString().toStdString();
    }
    void TearDown() override
    {
        if (plugIn && !leaveLoaded) {
            EXPECT_TRUE(loader.unload()) << loader.errorString().toStdString();
        }
    }

    QPluginLoader loader;
    NotifyTestPlugInInterface *plugIn = nullptr;
    bool leaveLoaded = false;
};

TEST_F(NotifyUnitPlugInTest, HostAndPlugInHearEachOther)
{
    using namespace NotificationNames;
    Recorder host;
    host.observe(valueChangeFinished("Duplex"));
    plugIn->observe(optionChanged("Duplex"), Key::parameter);

    NotifyUnit::postNotificationName(optionChanged("Duplex"), PlistDictionary{{Key::parameter, "True"}});
    plugIn->post(valueChangeFinished("Duplex"), PlistDictionary{{"tag", "plug-in"}});

    EXPECT_THAT(plugIn->received(), ElementsAre("Duplex:True"));
    EXPECT_THAT(host.received, ElementsAre("ValueChangFinished_Duplex:plug-in"));

    plugIn->stopObserving();
    NotifyUnit::postNotificationName(optionChanged("Duplex"), PlistDictionary{{Key::parameter, "False"}});
    EXPECT_THAT(plugIn->received(), ElementsAre("Duplex:True"));
}

// The plug-in's object is deleted, and unregisters, when its library goes: a later post must
// not reach code that is no longer loaded.
TEST_F(NotifyUnitPlugInTest, UnloadedPlugInIsNoLongerCalled)
{
    plugIn->observe("Duplex", "Paramater");
    ASSERT_TRUE(loader.unload()) << loader.errorString().toStdString();
    plugIn = nullptr;
    Recorder host;
    host.observe("Duplex");
    NotifyUnit::postNotificationName("Duplex", PlistDictionary{{"tag", "after"}});
    EXPECT_THAT(host.received, ElementsAre("Duplex:after"));
}

// Run only in the child process of ProcessEndsWithThePlugInStillLoaded.
TEST_F(NotifyUnitPlugInTest, DISABLED_LeftLoadedUntilExit)
{
    leaveLoaded = true;
    plugIn->observe("Duplex", "Paramater");
    NotifyUnit::postNotificationName("Duplex", PlistDictionary{{"Paramater", "True"}});
    EXPECT_THAT(plugIn->received(), ElementsAre("Duplex:True"));
}

// A plug-in object still loaded when the program ends is deleted after the program's static
// objects, and unregisters from the centre in its destructor: the process must still end.
TEST(NotifyUnitPlugInExitTest, ProcessEndsWithThePlugInStillLoaded)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=NotifyUnitPlugInTest.DISABLED_LeftLoadedUntilExit", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(30000);
    if (!ended)
        child.kill();
    ASSERT_TRUE(ended) << "the process did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

} // namespace
