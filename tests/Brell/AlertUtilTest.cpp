/*
 * Checks the alert helpers against a scripted presenter that records what is shown and returns
 * prepared answers. The presenter is shared by the tests, so the fixture clears it, and it also
 * puts a temporary main bundle in place whose strings table supplies the localized texts. The
 * first tests look at titles, messages and null texts; the parameterized one raises alerts on a
 * worker thread while the main thread keeps its event loop running.
 */
#include "AlertUtil.h"

#include "Bundle.h"
#include "Failure.h"
#include "MainThread.h"
#include "PropertyList.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <functional>

namespace {

// A main bundle whose English strings table holds the given texts; the previous main bundle
// comes back at the end of the test.
class AlertUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter().clear();
        // Remembered before the first assertion: TearDown also runs when SetUp fails, and would
        // otherwise install an empty path as the main bundle.
        previousBundle = Bundle::mainBundle().bundlePath();
        ASSERT_TRUE(dir.isValid());
        const QString lproj = dir.path() + "/Test.app/Contents/Resources/en.lproj";
        ASSERT_TRUE(QDir().mkpath(lproj));
        // The texts hold percent signs that are no placeholders, so a helper that passed them
        // through a printf-like formatter would garble them.
        const PlistDictionary strings{{"Exception: %@", "Error: %@ (100%)"},
                                      {"msgBadFile", "The file %@ is bad: %d%"}};
        ASSERT_TRUE(PropertyList::writeFile(lproj + "/Localizable.strings", strings).ok());
        Bundle::setMainBundle(dir.path() + "/Test.app");
    }
    void TearDown() override { Bundle::setMainBundle(previousBundle); }

    static ScriptedPresenter &presenter() { return TestEnvironment::presenter(); }

    // Runs the work on a worker thread while the main thread's event loop goes on, as a job
    // task does.
    static void onWorkerThread(const std::function<void()> &work)
    {
        QThread *worker = QThread::create(work);
        QEventLoop loop;
        // Connected before the start, so the end cannot be missed. The signal is emitted on the
        // worker and queued to this thread, so a worker that ends before exec is entered still
        // ends the loop.
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
        delete worker;
    }

    QTemporaryDir dir;
    QString previousBundle;
};

TEST_F(AlertUtilTest, ExceptionAlertFillsLocalizedTextsByReplacement)
{
    // The reason "msgBadFile" is a key of the table and is replaced by its text, which then takes
    // the place of %@ in "Error: %@ (100%)". The second reason has no entry and is used as it is;
    // its own %@ must not be filled again.
    ExceptionAlert(Failure("Send failed", "msgBadFile"));
    ExceptionAlert(Failure("Save failed", "No text for %@ or %s"));
    const auto alerts = presenter().alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Send failed");
    EXPECT_EQ(alerts[0].message, "Error: The file %@ is bad: %d% (100%)");
    EXPECT_EQ(alerts[1].message, "Error: No text for %@ or %s (100%)");
}

TEST_F(AlertUtilTest, MessagesAreShownAsTheyStand)
{
    SimpleAlert("50% done", "%@ %d %s %n");
    WarningAlert("100%");
    const auto alerts = presenter().alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "50% done");
    EXPECT_EQ(alerts[0].message, "%@ %d %s %n");
    EXPECT_EQ(alerts[1].title, "");
    EXPECT_EQ(alerts[1].message, "100%");
}

TEST_F(AlertUtilTest, NullMessageShowsNothing)
{
    // A null message is not shown and answers Failed, while an empty one, as in the last call, is
    // shown like any other.
    EXPECT_EQ(SimpleAlert("Title", QString()), AlertAnswer::Failed);
    EXPECT_EQ(WarningAlert(QString()), AlertAnswer::Failed);
    EXPECT_TRUE(presenter().shown().empty());
    SimpleAlert(QString(), "");
    EXPECT_EQ(presenter().alerts().size(), 1u);
}

TEST_F(AlertUtilTest, SimpleAlertObjectIsAWarningToBeRunByTheCaller)
{
    // The first argument becomes the message and the second the title, the reverse of SimpleAlert.
    const AlertSpec alert = SimpleAlertObject("informative", "message");
    EXPECT_EQ(alert.title, "message");
    EXPECT_EQ(alert.message, "informative");
    EXPECT_EQ(alert.style, AlertStyle::Warning);
    EXPECT_TRUE(presenter().shown().empty());
}

// PrintTo makes the test framework print the title instead of the bytes of the struct.
struct AnswerCase {
    const char *title;
    std::function<int()> raise;
    friend void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.title; }
};

class AlertAnswers : public AlertUtilTest, public ::testing::WithParamInterface<AnswerCase> {};

// Every helper answers the presenter's code (1 the button, 0 the second, -2 not shown) and,
// raised on a worker thread, is shown on the main thread while the worker waits.
TEST_P(AlertAnswers, RaisedOnAWorkerThreadAreShownOnTheMainThread)
{
    // The answers are used up in order, one for each of the three calls below.
    presenter().answerAlerts({AlertAnswer::Default, AlertAnswer::Alternate, AlertAnswer::Failed});
    std::vector<int> answers;
    std::vector<bool> workerWasMain;
    // The worker only records; the checks follow once it has been waited for, so the vectors are
    // never used by two threads at once.
    onWorkerThread([&] {
        for (int i = 0; i < 3; ++i) {
            workerWasMain.push_back(MainThread::isCurrent());
            answers.push_back(GetParam().raise());
        }
    });
    EXPECT_THAT(answers, ::testing::ElementsAre(1, 0, -2));
    EXPECT_THAT(workerWasMain, ::testing::Each(false));
    const auto shown = presenter().shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto &s : shown)
        EXPECT_TRUE(s.onMainThread);
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, AlertAnswers,
    ::testing::Values(AnswerCase{"SimpleAlert", [] { return SimpleAlert("Title", "Message"); }},
                      AnswerCase{"WarningAlert", [] { return WarningAlert("Message"); }},
                      AnswerCase{"ExceptionAlert", [] { return ExceptionAlert(Failure("Name", "msgBadFile")); }}),
    [](const auto &c) { return std::string(c.param.title); });

} // namespace
