/*
 * Runs a real application delegate against recording fakes and checks what it does at launch, on
 * opened paths, script commands, menu items, idle ticks and quitting. The fixture wires the fakes
 * and a fake host into the delegate and wakes it; launch() then replays the launch calls in their
 * order. Opening a path merely puts it in the delegate's list, and the run starts once the event
 * loop turns, so tests call runUntilIdle() before they look at recorded runs. Alerts and beeps go
 * to a presenter that outlives the single test and is therefore cleared in SetUp. Behaviour with
 * many variants is laid out in case tables, one row per test.
 */
#include "StartupFakes.h"

#include "ScriptCommandKeys.h"
#include "ScriptExtensionMethods.h"
#include "VarnickAppDelegate.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace ScriptCommandKey;

// Stands in for the application: counts activations and terminations instead of carrying them out,
// so a test can ask the delegate to quit and still go on.
struct FakeHost : ApplicationHost {
    QMenuBar menu;
    int activations = 0;
    int terminations = 0;
    QStringList openedFolders;

    FakeHost()
    {
        // The order matters: the delegate's launch code and the last test find the window menu by
        // its place, index 3.
        for (const char *title : {"(application)", "(file)", "(edit)", "(window)", "(help)"})
            menu.addMenu(QString::fromLatin1(title));
    }
    QMenuBar *mainMenu() override { return &menu; }
    void activateIgnoringOtherApps() override { ++activations; }
    void terminate() override { ++terminations; }
    void openFolderInFileViewer(const QString &folder) override { openedFolders.append(folder); }
};

class AppDelegate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is reached through a static call and still holds what an earlier test
        // showed, which would upset the exact alert counts below.
        TestEnvironment::presenter().clear();
        // Makes this delegate the shared one. Without it a command sent through
        // ScriptExtensionMethods would not reach it.
        delegate.awakeFromNib();
        documents = {file("one.pdf"), file("two.ps"), file("three.tif"), file("four.eps"), file("five.pdf")};
        QDir().mkpath(scratch.path() + "/folder");
    }

    // Creates an empty file in the scratch folder and returns its path; the delegate checks that a
    // path exists, so a mere name would be refused. The file is closed when f goes out of scope.
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    QString file(const QString &name)
    {
        const QString path = scratch.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QString folder() const { return scratch.path() + "/folder"; }
    // Nothing creates this file, so the path is well formed but leads nowhere.
    QString missing() const { return scratch.path() + "/missing.pdf"; }

    // Documents are handed over between the two launch calls, because that is what marks them as
    // having started the application; the same call after launch() counts as opening while
    // running. The event loop does not turn in here, so on return the documents are still waiting
    // and the idle timer has not ticked yet.
    void launch(const QStringList &launchDocuments = {})
    {
        delegate.applicationWillFinishLaunching();
        for (const QString &path : launchDocuments)
            delegate.application(path);
        delegate.applicationDidFinishLaunching();
    }

    ScriptedPresenter &presenter() { return TestEnvironment::presenter(); }

    QTemporaryDir scratch;
    QStringList documents;
    StartupFakes fakes;
    FakeHost host;
    // Declared last because its initializer takes references to host and fakes, which must be
    // built by then. Members are destroyed in reverse order, so the delegate also goes before the
    // objects it uses.
    VarnickAppDelegate delegate{host, fakes.collaborators()};
};

TEST_F(AppDelegate, FivePathsOpenedBeforeTheLoopIsIdleStartOneRunInOrder)
{
    launch();
    for (const QString &path : documents)
        EXPECT_TRUE(delegate.application(path));
    // Holds because application() merely queues: five calls in a row must not become five runs.
    EXPECT_TRUE(fakes.settingsWindow.runs.empty());   // nothing starts before the loop is idle
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    EXPECT_EQ(fakes.settingsWindow.runs[0], documents);

    // The next burst is a run of its own, with only its own documents.
    delegate.application(documents[1]);
    runUntilIdle();
    // The fake window took the first five paths out of the list when their run began, so the
    // second run can hold one path and not six.
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 2u);
    EXPECT_EQ(fakes.settingsWindow.runs[1], QStringList{documents[1]});
}

// One path to open and what should come of it. A null alertTitle means that no alert may appear,
// and alertMessage is then not read.
struct OpenCase {
    const char *name;
    enum class Path { Document, Missing, Folder, MissingWithPercent } path;
    bool accepted;
    const char *alertTitle;
    const char *alertMessage;   // "%P" stands for the path
};

class AppDelegateOpen : public AppDelegate, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(AppDelegateOpen, AcceptsOnlyAnExistingFileAndAlwaysActivates)
{
    launch();
    const OpenCase &row = GetParam();
    // The last choice is a missing file whose name holds %@, %s and %n. If the path were ever
    // treated as a format string, those marks would be replaced and the alert would show another
    // name.
    const QString path = row.path == OpenCase::Path::Document  ? documents[0]
                         : row.path == OpenCase::Path::Missing ? missing()
                         : row.path == OpenCase::Path::Folder  ? folder()
                                                               : scratch.path() + "/100%@%s%n.pdf";
    EXPECT_EQ(delegate.application(path), row.accepted);
    // Launching does not activate the application, so this single activation comes from the open
    // call, whether the path was accepted or refused.
    EXPECT_EQ(host.activations, 1);
    // Read before the loop turns: afterwards the run would have emptied the list and an accepted
    // path could not be told from a refused one.
    EXPECT_EQ(delegate.filePathList(), row.accepted ? QStringList{path} : QStringList{});
    const std::vector<AlertSpec> alerts = presenter().alerts();
    if (!row.alertTitle) {
        EXPECT_TRUE(alerts.empty());
        // The checks below index the first alert, which does not exist for an accepted path.
        return;
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, row.alertTitle);
    // For the row "Missing" the expected text "Nothing at %P." becomes "Nothing at " followed by
    // the scratch path, "/missing.pdf" and a full stop, just as the bundle's "Nothing at %@." is
    // filled in.
    EXPECT_EQ(alerts[0].message, QString::fromUtf8(row.alertMessage).replace("%P", path));
    EXPECT_TRUE(alerts[0].buttons.isEmpty());   // one default button
}

INSTANTIATE_TEST_SUITE_P(
    All, AppDelegateOpen,
    ::testing::Values(OpenCase{"Document", OpenCase::Path::Document, true, nullptr, nullptr},
                      OpenCase{"Missing", OpenCase::Path::Missing, false, "Missing", "Nothing at %P."},
                      OpenCase{"MissingPathWithPlaceholders", OpenCase::Path::MissingWithPercent, false, "Missing",
                               "Nothing at %P."},
                      OpenCase{"Folder", OpenCase::Path::Folder, false, "Refused", "Folders cannot be sent."}),
    [](const ::testing::TestParamInfo<OpenCase> &row) { return std::string(row.param.name); });

// When the application quits by itself after a run: documents at launch, or a "drop files"
// command before the application was first deactivated.
struct AutoQuitCase {
    // The flags are applied in the order they stand here, which is the order of events in the
    // test.
    const char *name;
    bool documentsAtLaunch;
    bool openedWhileRunning;
    bool deactivatedBeforeCommand;
    bool command;
    bool commandHasDocuments;
    bool autoQuit;
};

class AppDelegateAutoQuit : public AppDelegate, public ::testing::WithParamInterface<AutoQuitCase> {};

TEST_P(AppDelegateAutoQuit, QuitsAfterTheRunExactlyWhenTheDocumentsStartedIt)
{
    const AutoQuitCase &row = GetParam();
    launch(row.documentsAtLaunch ? QStringList{documents[0]} : QStringList{});
    // Comes after launch(), so this document must not make the application quit by itself.
    if (row.openedWhileRunning)
        delegate.application(documents[1]);
    // The first deactivation ends the span in which a command counts as the one that launched the
    // application, so it has to come before the command.
    if (row.deactivatedBeforeCommand)
        delegate.applicationWillResignActive();
    // The variant without documents still carries a printer, so the command is not empty; it just
    // has nothing to print.
    if (row.command)
        delegate.doScriptCommand(row.commandHasDocuments ? PlistDictionary{{filePathList, PlistValue::fromStringList({documents[2]})}}
                                                         : PlistDictionary{{toPrinter, "P"}});
    runUntilIdle();
    EXPECT_EQ(delegate.isAutoQuit(), row.autoQuit);
    // Stands for the end of the run: the delegate decides here, from the mark checked above,
    // whether to terminate the host.
    delegate.quitAppIfNeed();
    EXPECT_EQ(host.terminations, row.autoQuit ? 1 : 0);
}

// Two rows are easy to get wrong. A command without documents before the first deactivation still
// sets the mark, and documents at launch keep it set even when a later command comes after a
// deactivation.
INSTANTIATE_TEST_SUITE_P(
    All, AppDelegateAutoQuit,
    ::testing::Values(AutoQuitCase{"DocumentsAtLaunch", true, false, false, false, false, true},
                      AutoQuitCase{"NothingAtLaunch", false, false, false, false, false, false},
                      AutoQuitCase{"OpenedWhileAlreadyRunning", false, true, false, false, false, false},
                      AutoQuitCase{"OpenedWhileRunningAfterDeactivation", false, true, true, false, false, false},
                      AutoQuitCase{"CommandBeforeFirstDeactivation", false, false, false, true, true, true},
                      AutoQuitCase{"CommandAfterFirstDeactivation", false, false, true, true, true, false},
                      AutoQuitCase{"CommandWithoutDocumentsBeforeDeactivation", false, false, false, true, false, true},
                      AutoQuitCase{"CommandAfterDeactivationButDocumentsAtLaunch", true, false, true, true, true, true}),
    [](const ::testing::TestParamInfo<AutoQuitCase> &row) { return std::string(row.param.name); });

TEST_F(AppDelegate, ALaunchCommandWithDocumentsToRunDoesNotQuit)
{
    launch();
    delegate.doScriptCommand({{filePathList, PlistValue::fromStringList({documents[0]})}});
    // Called before the loop turns, while the command's document still waits in the list. That
    // waiting document is what keeps the application alive; the refused commands below leave the
    // list empty and do quit.
    delegate.quitIfLaunchCommandLeftNothing();
    EXPECT_EQ(host.terminations, 0);
}

TEST_F(AppDelegate, DropCommandIsCarriedOutWhole)
{
    launch();
    // Four keys of different kinds, text, list and flag, so that a key dropped or changed on the
    // way shows up in the comparison below.
    const PlistDictionary arguments{{filePathList, PlistValue::fromStringList({documents[0], documents[1]})},
                                    {toPrinter, "1\thost\tPress"},
                                    {printOption, "<plist/>"},
                                    {isWriteToFile, true}};
    // Takes the static entry for script commands instead of calling the delegate directly, so the
    // path through the shared delegate is covered too.
    ScriptExtensionMethods::handleDropScriptCommand(arguments);
    EXPECT_EQ(host.activations, 1);
    ASSERT_EQ(fakes.settingsWindow.scriptArguments.size(), 1u);
    // The settings window gets the whole dictionary, file list included, and not just the print
    // settings.
    EXPECT_EQ(fakes.settingsWindow.scriptArguments[0], arguments);
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    EXPECT_EQ(fakes.settingsWindow.runs[0], (QStringList{documents[0], documents[1]}));
    EXPECT_TRUE(presenter().shown().empty());
}

// One command of three paths with a single bad one among them. The rows put it first, in the
// middle and last, since a check that adds paths as it goes would pass for the first and fail for
// the others.
struct RefusedCommandCase {
    const char *name;
    int badIndex;   // which of three paths is refused
    bool folder;
    const char *alertTitle;
};

class AppDelegateRefusedCommand : public AppDelegate, public ::testing::WithParamInterface<RefusedCommandCase> {};

// A command with a refused path changes nothing but the alert: none of its documents join the
// drop list (not even those before the refused one), and its destination, profile and options
// are not taken.
TEST_P(AppDelegateRefusedCommand, ChangesNothingButTheAlert)
{
    launch();
    const RefusedCommandCase &row = GetParam();
    QStringList paths{documents[0], documents[1], documents[2]};
    // Replaces one good path. With badIndex 1 the list is good, bad, good, so there is a valid
    // document on either side of the refused one.
    paths[row.badIndex] = row.folder ? folder() : missing();
    delegate.doScriptCommand({{filePathList, PlistValue::fromStringList(paths)}, {toPrinter, "1\thost\tPress"}, {profileName, "Gloss"}});
    // Gives a wrongly queued run the chance to start; without this the empty list of runs below
    // would prove nothing.
    runUntilIdle();
    const std::vector<AlertSpec> alerts = presenter().alerts();
    // Exactly one alert, although the command has three paths and two further settings.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, row.alertTitle);
    EXPECT_TRUE(delegate.filePathList().isEmpty());
    EXPECT_TRUE(fakes.settingsWindow.scriptArguments.empty());
    EXPECT_TRUE(fakes.settingsWindow.runs.empty());
    // Had the application been launched with the command, nothing is left to do: it quits.
    delegate.quitIfLaunchCommandLeftNothing();
    EXPECT_EQ(host.terminations, 1);
}

INSTANTIATE_TEST_SUITE_P(All, AppDelegateRefusedCommand,
                         ::testing::Values(RefusedCommandCase{"FolderAsSecondPath", 1, true, "Refused"},
                                           RefusedCommandCase{"MissingFirstPath", 0, false, "Missing"},
                                           RefusedCommandCase{"FolderAsLastPath", 2, true, "Refused"}),
                         [](const ::testing::TestParamInfo<RefusedCommandCase> &row) { return std::string(row.param.name); });

TEST_F(AppDelegate, DropCommandWhileTheSettingsWindowIsShownOrJobsAreSendingIsRefusedWithABeep)
{
    launch();
    // Each condition is set alone, so either one must be enough to refuse the command.
    for (const auto &[settingsShown, sending] : {std::pair{true, false}, std::pair{false, true}}) {
        // Clears the beep of the first round, so that the count of 1 below holds for each round by
        // itself.
        presenter().clear();
        fakes.settingsWindow.shown = settingsShown;
        fakes.jobQueue.sending = sending;
        delegate.doScriptCommand({{filePathList, PlistValue::fromStringList({documents[0]})}, {profileName, "Gloss"}});
        runUntilIdle();
        EXPECT_EQ(presenter().beeps(), 1);
        // The document is dropped and not kept for later: once the window closes or the jobs are
        // done, nothing starts on its own.
        EXPECT_TRUE(delegate.filePathList().isEmpty());
        EXPECT_TRUE(fakes.settingsWindow.scriptArguments.empty());
        EXPECT_TRUE(fakes.settingsWindow.runs.empty());
    }
}

TEST_F(AppDelegate, DropCommandWithoutDocumentsChangesNothing)
{
    launch();
    // Two ways to have no documents: the key is absent, or it is there with an empty array. Both
    // must be treated alike.
    for (const PlistDictionary &arguments : {PlistDictionary{{toPrinter, "P"}, {profileName, "Gloss"}},
                                             PlistDictionary{{filePathList, PlistArray{}}, {profileName, "Gloss"}}}) {
        delegate.doScriptCommand(arguments);
        runUntilIdle();
        EXPECT_TRUE(fakes.settingsWindow.scriptArguments.empty());
        EXPECT_TRUE(fakes.settingsWindow.runs.empty());
        // Unlike a refused path or a busy application, this is no error: the application does not
        // come to the front and shows nothing.
        EXPECT_EQ(host.activations, 0);
        EXPECT_TRUE(presenter().shown().empty());
    }
}

// The answer is what the alert returns and matters just while jobs are sending. In the table 0
// keeps the application running, while 1 and the failed alert's -2 both let it quit, so an alert
// that cannot be shown does not block quitting.
struct QuitCase {
    const char *name;
    bool sending;
    int answer;
    VarnickAppDelegate::TerminateReply reply;
};

class AppDelegateQuitGuard : public AppDelegate, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(AppDelegateQuitGuard, AsksBeforeQuittingWhileJobsAreSending)
{
    // Set before the call, since the delegate asks the queue at the moment of quitting. No launch
    // is needed for this.
    fakes.jobQueue.sending = GetParam().sending;
    fakes.jobQueue.answer = GetParam().answer;
    EXPECT_EQ(delegate.applicationShouldTerminate(), GetParam().reply);
    // Also checks that nobody is asked when nothing is being sent; otherwise an idle application
    // would quit only after a needless question.
    EXPECT_EQ(fakes.jobQueue.asked, GetParam().sending ? QStringList{"msgAbortJobAndQuit"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    All, AppDelegateQuitGuard,
    ::testing::Values(QuitCase{"NothingSending", false, 0, VarnickAppDelegate::TerminateReply::TerminateNow},
                      QuitCase{"Abort", true, 1, VarnickAppDelegate::TerminateReply::TerminateNow},
                      QuitCase{"AlertFailed", true, -2, VarnickAppDelegate::TerminateReply::TerminateNow},
                      QuitCase{"Continue", true, 0, VarnickAppDelegate::TerminateReply::TerminateCancel}),
    [](const ::testing::TestParamInfo<QuitCase> &row) { return std::string(row.param.name); });

struct MenuCase {
    const char *action;
    bool settingsShown;
    bool sending;
    bool enabled;
};
// GoogleTest finds this by argument lookup and uses it to describe a row, which has no name field
// here. The third row reads "chooseFiles with settings".
void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.action << (c.settingsShown ? " with settings" : "") << (c.sending ? " while sending" : "");
}

class AppDelegateMenuValidation : public AppDelegate, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(AppDelegateMenuValidation, EnablesTheDelegatesActions)
{
    fakes.settingsWindow.shown = GetParam().settingsShown;
    fakes.jobQueue.sending = GetParam().sending;
    QAction item;
    // The delegate recognises an item by its object name, not by its visible text, which depends
    // on the language.
    item.setObjectName(GetParam().action);
    EXPECT_EQ(delegate.validateMenuItem(&item), GetParam().enabled);
}

// Choosing files is the one action here that depends on state: an open settings window or a
// sending job is each enough to disable it. A name the delegate does not know is disabled.
INSTANTIATE_TEST_SUITE_P(All, AppDelegateMenuValidation,
                         ::testing::Values(MenuCase{"about", true, true, true},
                                           MenuCase{"chooseFiles", false, false, true},
                                           MenuCase{"chooseFiles", true, false, false},
                                           MenuCase{"chooseFiles", false, true, false},
                                           MenuCase{"_showPrintServerSettingFolder", true, true, true},
                                           MenuCase{"_showPreferencePanel", true, false, true},
                                           MenuCase{"somethingElse", false, false, false}));

TEST_F(AppDelegate, LaunchLoadsPlugInsAndTablesThenOnePaneViewPerTick)
{
    // The fake answers true for the first three calls and false for the fourth.
    fakes.paneManager.viewsToBuild = 3;
    launch();
    EXPECT_EQ(fakes.paneManager.plugInLoads, 1);
    EXPECT_EQ(fakes.fileTypes.loads, 1);
    // Launching just starts the timer; the views are built later, as the loop turns.
    EXPECT_TRUE(delegate.isIdleTimerRunning());
    // Waits in short steps and ends as soon as the timer stops. The limit of 100 rounds makes a
    // timer that never stops fail the next check instead of hanging the test.
    for (int i = 0; i < 100 && delegate.isIdleTimerRunning(); ++i)
        runUntilIdle(10);
    EXPECT_FALSE(delegate.isIdleTimerRunning());
    EXPECT_EQ(fakes.paneManager.viewLoads, 4);   // three views, then the NO that stops the timer
    // A further wait proves that the timer is really off and does not merely report so.
    runUntilIdle();
    EXPECT_EQ(fakes.paneManager.viewLoads, 4);
}

TEST_F(AppDelegate, FirstRunStopsTheIdleTimer)
{
    // Far more views than can be built in this time, so the timer cannot run out by itself and
    // just the run can have stopped it.
    fakes.paneManager.viewsToBuild = 1000000;
    launch({documents[0]});
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    EXPECT_FALSE(delegate.isIdleTimerRunning());
    // How many ticks came before the run depends on timing, so the test compares with this count
    // instead of a fixed number.
    const int loadsAtRun = fakes.paneManager.viewLoads;
    runUntilIdle();
    EXPECT_EQ(fakes.paneManager.viewLoads, loadsAtRun);
}

TEST_F(AppDelegate, FailureWhileLaunchingIsShownAndLaunchingGoesOn)
{
    // The main bundle belongs to the whole process, so the old path is kept and put back for the
    // tests that follow.
    const QString mainBundle = Bundle::mainBundle().bundlePath();
    Bundle::setMainBundle(fakes.bundle.path());   // the exception alert's texts
    fakes.paneManager.failLoading = true;
    launch();
    // Put back before the ASSERT below, which would leave the function at once if it failed.
    Bundle::setMainBundle(mainBundle);
    const std::vector<AlertSpec> alerts = presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Plug-in error");
    // Built from two texts of the test bundle: "Exception: %@" gives "Failed: %@", and the key
    // msgBrokenPlugIn gives the words put in its place.
    EXPECT_EQ(alerts[0].message, "Failed: a pane plug-in is broken");
    // The file type tables load and the timer starts although the plug-ins failed, so one broken
    // plug-in does not cost the rest of the launch.
    EXPECT_EQ(fakes.fileTypes.loads, 1);
    EXPECT_TRUE(delegate.isIdleTimerRunning());
}

// Whatever a pane plug-in throws while the idle timer builds its views is caught there, shown,
// and ends the building; the application goes on.
struct ThrowCase {
    // The function to throw from and the alert expected for it.
    const char *name;
    std::function<void()> raise;
    const char *title;
    const char *message;
};
class AppDelegateIdleThrow : public AppDelegate, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(AppDelegateIdleThrow, IsShownAndStopsTheIdleTimer)
{
    const QString mainBundle = Bundle::mainBundle().bundlePath();
    Bundle::setMainBundle(fakes.bundle.path());   // the exception alert's texts
    // With views left to build, an idle timer that stops can only have been stopped by the
    // exception.
    fakes.paneManager.viewsToBuild = 1000000;
    fakes.paneManager.onLoadPanelView = GetParam().raise;
    launch();
    // Waits for the condition, up to ten seconds, rather than for a fixed time, since the tick
    // comes from a timer. The alert and the stop are awaited separately because neither is assumed
    // to come first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter().alerts().empty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.isIdleTimerRunning(); }, 10000));
    Bundle::setMainBundle(mainBundle);
    const std::vector<AlertSpec> alerts = presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, GetParam().title);
    EXPECT_EQ(alerts[0].message, GetParam().message);
    // The fake counts before it throws, so 1 means that the first tick threw and no second one
    // followed.
    EXPECT_EQ(fakes.paneManager.viewLoads, 1);
}

// A Failure brings its own title and a message key that is looked up in the bundle. A standard
// exception has just its what() text, shown as it is under a general title, and a thrown int has
// no text at all, so a fixed phrase stands in.
INSTANTIATE_TEST_SUITE_P(
    All, AppDelegateIdleThrow,
    ::testing::Values(ThrowCase{"Failure", [] { throw Failure("Plug-in error", "msgBrokenPlugIn"); }, "Plug-in error",
                                "Failed: a pane plug-in is broken"},
                      ThrowCase{"StandardException", [] { throw std::runtime_error("bad pane"); }, "Exception",
                                "Failed: bad pane"},
                      ThrowCase{"AnythingElse", [] { throw 42; }, "Exception", "Failed: unknown exception"}),
    test_support::CaseName());

TEST_F(AppDelegate, ChooseFilesTakesEveryChosenPathIntoOneRun)
{
    launch();
    presenter().answerOpenPanel({documents[2], missing()});   // the panel's choice is not checked again
    delegate.chooseFiles();
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    // The missing file is in the run, while application() would have refused the same path with an
    // alert.
    EXPECT_EQ(fakes.settingsWindow.runs[0], (QStringList{documents[2], missing()}));

    delegate.chooseFiles();   // cancelled
    runUntilIdle();
    // Still the run from before: cancelling must not start an empty one.
    EXPECT_EQ(fakes.settingsWindow.runs.size(), 1u);
}

TEST_F(AppDelegate, RevealsEveryProfileFolderCreatingMissingOnes)
{
    fakes.preferences.folders = {"/lib/NORVEL/P/profile"};
    delegate._showPrintServerSettingFolder();
    // One request, with true for creating folders, so that there is something to open even when a
    // folder did not exist yet.
    EXPECT_EQ(fakes.preferences.asked, std::vector<bool>{true});
    EXPECT_EQ(host.openedFolders, QStringList{"/lib/NORVEL/P/profile"});
}

TEST_F(AppDelegate, AboutRunsTheAboutPanel)
{
    delegate.about();
    EXPECT_EQ(fakes.aboutPanel.runs, 1);
}

TEST_F(AppDelegate, WillTerminateWritesTheDefaults)
{
    fakes.defaults.setObject("LastPrinter", "Press A");
    delegate.applicationWillTerminate();
    // A second object on the same domain and folder, so the value has to come from what was
    // written there and not from the first object's memory.
    UserDefaults reread("test.press", fakes.defaultsFolder.path());
    EXPECT_EQ(reread.stringForKey("LastPrinter"), "Press A");
}

TEST_F(AppDelegate, DocumentsArrivingWhileARunStartsWaitForTheNextRun)
{
    // From now on a started run leaves its documents in the list until endHeldRun(), which opens
    // the gap in which another document can arrive.
    fakes.settingsWindow.holdRuns = true;
    launch();
    delegate.application(documents[0]);
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    delegate.application(documents[1]);
    // The run keeps the paths it was given; the newcomer is not slipped into it.
    EXPECT_EQ(fakes.settingsWindow.runs[0], QStringList{documents[0]});

    fakes.settingsWindow.endHeldRun();
    // Ending the run removes its own paths and nothing else. Had the list simply been cleared, the
    // second document would have been lost.
    EXPECT_EQ(delegate.filePathList(), QStringList{documents[1]});
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 2u);
    EXPECT_EQ(fakes.settingsWindow.runs[1], QStringList{documents[1]});
    fakes.settingsWindow.endHeldRun();
    EXPECT_TRUE(delegate.filePathList().isEmpty());
}

// Builds its objects by hand instead of using the fixture, whose SetUp would already have woken
// the delegate.
TEST(AppDelegateClassOperations, ScriptCommandDoesNothingUntilTheDelegateIsWoken)
{
    QTemporaryDir scratch;
    const QString document = scratch.path() + "/one.pdf";
    // Opening for writing creates the file; the temporary QFile closes it again at the end of the
    // statement.
    QFile(document).open(QIODevice::WriteOnly);
    StartupFakes fakes;
    FakeHost host;
    VarnickAppDelegate delegate(host, fakes.collaborators());
    delegate.applicationWillFinishLaunching();
    // Given between the two launch calls, as in launch(), so that the auto-quit mark is set.
    delegate.application(document);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(delegate.isAutoQuit());

    ScriptExtensionMethods::handleDropScriptCommand({{filePathList, PlistValue::fromStringList({document})}});
    // No loop has turned, so the launch document is still waiting, and the command has changed
    // nothing in the list.
    EXPECT_EQ(delegate.filePathList(), QStringList{document});

    delegate.awakeFromNib();
    EXPECT_EQ(VarnickAppDelegate::sharedDelegate(), &delegate);
    // The mark set before waking still counts: waking makes the delegate shared but does not reset
    // its launch state.
    delegate.quitAppIfNeed();
    EXPECT_EQ(host.terminations, 1);
}

TEST_F(AppDelegate, WillFinishLaunchingAddsTheProfileFolderItemToTheWindowMenu)
{
    launch();
    // Index 3 is "(window)" in the order in which FakeHost adds its menus.
    QMenu *windowMenu = host.menu.actions().at(3)->menu();
    ASSERT_FALSE(windowMenu->actions().isEmpty());
    QAction *added = windowMenu->actions().last();
    EXPECT_EQ(added->objectName(), "_showPrintServerSettingFolder");
    EXPECT_EQ(added->text(), "Profile Folder");
    // A shortcut that slipped in here could clash with one of another menu item.
    EXPECT_TRUE(added->shortcut().isEmpty());
    fakes.preferences.folders = {"/p"};
    // Goes through the item itself, so the test covers its connection to the delegate and not just
    // its looks. The folder is set just before, which works because the delegate asks for folders
    // when the item is chosen.
    added->trigger();
    EXPECT_EQ(host.openedFolders, QStringList{"/p"});
}

} // namespace
