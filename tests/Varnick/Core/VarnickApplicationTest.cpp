/*
 * Runs a whole VarnickApplication against fake collaborators and checks what it does at launch, on
 * requests, on quitting, in menus, on drops and when activation changes. Apart from the activation
 * test, the tests start with finishLaunching, then send a request, trigger a menu item or deliver
 * a Qt event. Runs of documents are queued, so runUntilIdle comes before the fakes are read. The
 * fakes and scratch files belong to one test, while the presenter and the installed preferences
 * controller are shared and must be reset or put back.
 */
#include "StartupFakes.h"

#include "AppPreference.h"
#include "MenuUtil.h"
#include "PreferenceWinController.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "ScriptCommandKeys.h"
#include "VarnickApplication.h"
#include "VarnickRequest.h"

#include "Bundle.h"
#include "ByteNamedFile.h"
#include "FileName.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test. The members are constructed in the order declared
// and destroyed in reverse: fakes must stand before app, which is built from their collaborators,
// and app before the spy that connects to it.
class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The presenter outlives a single test. Without this, a panel shown by an earlier test
        // would be counted in this one.
        TestEnvironment::presenter().clear();
        for (const char *name : {"a.pdf", "b.ps"}) {
            documents.append(scratch.path() + "/" + name);
            // Opening for writing creates an empty file, and the temporary QFile closes it at the
            // end of the statement. The documents therefore exist on disk before a test names
            // them.
            QFile(documents.last()).open(QIODevice::WriteOnly);
        }
    }

    // Finds an item by its action, not its text, so lookups do not depend on the strings table.
    // The tests use the result without a null check, so the action must be in the menu.
    QAction *item(const QString &action) { return MenuUtil::findMenuItemWithAction(app.mainMenu(), action); }
    // The index counts from 0 along the menu bar: 0 is the menu titled with the bundle name, 1 is
    // File and 3 is Window.
    QMenu *topMenu(int index) { return app.mainMenu()->actions().at(index)->menu(); }

    QTemporaryDir scratch;
    QStringList documents;
    StartupFakes fakes;
    VarnickApplication app{fakes.collaborators()};
    // Quitting is observed as a count of this signal, so a test can go on checking after it.
    QSignalSpy terminating{&app, &VarnickApplication::terminating};
};

TEST_F(Application, MenuTitlesComeFromTheStringsTableWithTheBundleNameFilledIn)
{
    app.finishLaunching({});
    QStringList topTitles;
    for (QAction *top : app.mainMenu()->actions()) {
        topTitles.append(top->text());
        EXPECT_EQ(top->menu()->title(), top->text());
    }
    // "%@" takes the bundle name by replacement ("100%" is no format); a key without a text
    // stands for itself; a title without the placeholder stays as the table gives it.
    EXPECT_EQ(topTitles, (QStringList{"Press 100%", "File", "MenuItem:edit", "Window", "Help"}));
    EXPECT_EQ(item("about")->text(), "About Press 100%");
    EXPECT_EQ(item("terminate")->text(), "Quit Press 100%");
    EXPECT_EQ(item("chooseFiles")->text(), "Choose Press 100% Files…");
    EXPECT_EQ(item("_showPreferencePanel")->text(), "Settings…");   // found by its title "(preferences)"
    EXPECT_EQ(item("cut")->text(), "MenuItem:cut");
    EXPECT_EQ(item("_showPrintServerSettingFolder")->text(), "Profile Folder");
    EXPECT_EQ(item("_showPrintServerSettingFolder")->parent(), topMenu(3));
}

TEST_F(Application, LaunchDocumentsArriveBetweenWillAndDidFinishLaunching)
{
    QStringList listWhenLaunchingFinished;
    // The hook runs inside finishLaunching and notes the list at that moment. Had the documents
    // arrived later, the noted list would be empty even though the final one was right.
    fakes.paneManager.onLoadPlugIns = [&] { listWhenLaunchingFinished = app.delegate().filePathList(); };
    app.finishLaunching(documents);
    EXPECT_EQ(listWhenLaunchingFinished, documents);
    // Documents given at launch turn automatic quitting on; the same documents sent to a running
    // application leave it off, as the next test checks.
    EXPECT_TRUE(app.delegate().isAutoQuit());
    EXPECT_TRUE(app.mainWindow().isVisible());
    runUntilIdle();
    // An ASSERT, because reading entry 0 of an empty list would be undefined behaviour.
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    EXPECT_EQ(fakes.settingsWindow.runs[0], documents);
}

TEST_F(Application, RequestsOfLaterStartsAreEventsOfTheRunningApplication)
{
    app.finishLaunching({});
    app.receive(VarnickRequest::openFiles(documents));
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    // Both documents make a single run, in the order given, and not one run each.
    EXPECT_EQ(fakes.settingsWindow.runs[0], documents);
    EXPECT_FALSE(app.delegate().isAutoQuit());

    const PlistDictionary arguments{{ScriptCommandKey::filePathList, PlistValue::fromStringList({documents[1]})},
                                    {ScriptCommandKey::profileName, "Gloss"}};
    app.receive(VarnickRequest::dropFiles(arguments));
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.scriptArguments.size(), 1u);
    EXPECT_EQ(fakes.settingsWindow.scriptArguments[0], arguments);
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 2u);
    // The second run holds only the dropped document: nothing of the first run's two is carried
    // over.
    EXPECT_EQ(fakes.settingsWindow.runs[1], QStringList{documents[1]});
}

// A burst of opened documents brings the minimized main window back once they are all in.
TEST_F(Application, OpenedDocumentsBringTheMainWindowBackAfterTheBurst)
{
    app.finishLaunching({});
    app.mainWindow().showMinimized();
    app.receive(VarnickRequest::openFiles(documents));
    // The request has been received but the event loop has not run since, so the window must still
    // be minimized. This is what shows that the return is queued and not done per document.
    EXPECT_TRUE(app.mainWindow().isMinimized());
    runUntilIdle();
    EXPECT_FALSE(app.mainWindow().isMinimized());
    EXPECT_TRUE(app.mainWindow().isVisible());
}

TEST_F(Application, QuitWhileSendingAsksAndContinueKeepsTheApplicationAndTheJob)
{
    app.finishLaunching({});
    fakes.jobQueue.sending = true;
    // The answer is the index of the button the fake presses: 0 continues sending, 1 aborts and
    // lets the quit go ahead.
    fakes.jobQueue.answer = 0;   // Continue
    // Gives the defaults something to write. Whether their file exists then tells if the quit got
    // as far as saving: not after Continue, but after Abort.
    fakes.defaults.setObject("LastPrinter", "Press A");
    item("terminate")->trigger();
    EXPECT_EQ(fakes.jobQueue.asked, QStringList{"msgAbortJobAndQuit"});
    EXPECT_EQ(terminating.count(), 0);
    EXPECT_TRUE(fakes.jobQueue.sending);
    EXPECT_FALSE(QFile::exists(fakes.defaults.filePath()));

    fakes.jobQueue.answer = 1;   // Abort
    item("terminate")->trigger();
    // The spy counts over the whole test, so 1 means that the first attempt added nothing.
    EXPECT_EQ(terminating.count(), 1);
    EXPECT_TRUE(QFile::exists(fakes.defaults.filePath()));
}

TEST_F(Application, ClosingTheMainWindowIsTheQuitCommand)
{
    app.finishLaunching({});
    fakes.jobQueue.sending = true;
    fakes.jobQueue.answer = 0;
    app.mainWindow().close();
    runUntilIdle();
    EXPECT_EQ(fakes.jobQueue.asked, QStringList{"msgAbortJobAndQuit"});
    // The close was refused: with Continue as the answer, the window stays and no termination is
    // announced.
    EXPECT_TRUE(app.mainWindow().isVisible());
    EXPECT_EQ(terminating.count(), 0);

    // With no job being sent, the same close now leads to termination.
    fakes.jobQueue.sending = false;
    app.mainWindow().close();
    runUntilIdle();
    EXPECT_EQ(terminating.count(), 1);
}

TEST_F(Application, MenuValidationTouchesOnlyTheDelegatesActions)
{
    app.finishLaunching({});
    fakes.settingsWindow.shown = true;
    // Validation hangs on aboutToShow, so emitting it by hand updates the items without opening a
    // menu.
    for (int index = 0; index < app.mainMenu()->actions().size(); ++index)
        emit topMenu(index)->aboutToShow();
    EXPECT_FALSE(item("chooseFiles")->isEnabled());
    EXPECT_TRUE(item("about")->isEnabled());
    EXPECT_TRUE(item("_showPrintServerSettingFolder")->isEnabled());
    EXPECT_TRUE(item("_showPreferencePanel")->isEnabled());
    for (const char *standard : {"terminate", "undo", "cut", "copy", "paste", "delete", "selectAll", "performClose"})
        EXPECT_TRUE(item(standard)->isEnabled()) << standard;
    // No object handles this action.
    EXPECT_FALSE(item("showHelp")->isEnabled());

    item("chooseFiles")->setEnabled(true);   // a stale state: the action is checked again when it fires
    item("chooseFiles")->trigger();
    EXPECT_TRUE(TestEnvironment::presenter().shown().empty());

    fakes.settingsWindow.shown = false;
    // Clearing the flag changes no item by itself; the File menu has to be validated again.
    emit topMenu(1)->aboutToShow();
    EXPECT_TRUE(item("chooseFiles")->isEnabled());
    item("chooseFiles")->trigger();
    ASSERT_EQ(TestEnvironment::presenter().shown().size(), 1u);
    EXPECT_EQ(TestEnvironment::presenter().shown()[0].kind, ScriptedPresenter::Shown::Kind::OpenPanel);
}

TEST_F(Application, ThePreferencesCommandShowsThePreferencesWindow)
{
    const auto window = std::make_shared<PreferenceWinController>(Bundle::mainBundle(), AppPreference::sharedInstance(),
                                                                  [] {});
    // Install returns the controller it replaces. That one is put back at the end, since the
    // installed controller is shared with other tests; the checks in between are EXPECTs, so a
    // failing one does not skip the restoring.
    const std::shared_ptr<PreferenceWinController> previous = PreferenceWinController::install(window);
    app.finishLaunching({});
    item("_showPreferencePanel")->trigger();
    EXPECT_TRUE(window->window()->isVisible());
    window->window()->close();
    PreferenceWinController::install(previous);
}

TEST_F(Application, FilesDroppedOnTheWindowAreOpened)
{
    app.finishLaunching({});
    QMimeData data;
    // The web address between the two files must be passed over without spoiling the drop: three
    // URLs go in, and a run of two documents comes out in their order.
    data.setUrls({QUrl::fromLocalFile(documents[0]), QUrl("https://example.invalid/x.pdf"), QUrl::fromLocalFile(documents[1])});
    // Qt delivers a drop only where the drag was accepted on entering, so the enter event has to
    // be sent first. The events point to the mime data, which must outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.mainWindow(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.mainWindow(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    EXPECT_EQ(fakes.settingsWindow.runs[0], documents);
}

// A drag names a file by the percent-encoded bytes of its name, which need not be UTF-8.
TEST_F(Application, AFileDroppedOnTheWindowIsOpenedUnderTheBytesOfItsName)
{
    app.finishLaunching({});
    const ByteNamedFile document(scratch.path(), "caf\xe9.pdf");
    QMimeData data;
    // Only the slashes are kept from encoding among the reserved characters, so the name's end
    // becomes "caf%E9.pdf". A lone E9 byte is not valid UTF-8, and decoding it as such would lose
    // the file's real name.
    data.setUrls({QUrl(QString::fromLatin1("file://" + document.path().toPercentEncoding("/")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.mainWindow(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.mainWindow(), &drop);
    runUntilIdle();
    ASSERT_EQ(fakes.settingsWindow.runs.size(), 1u);
    EXPECT_EQ(fakes.settingsWindow.runs[0], QStringList{FileName::fromSystem(document.path())});
}

// Floating panels change their level by these notifications.
TEST_F(Application, ActivationChangesArePostedOnceEach)
{
    QObject observer;
    QStringList posted;
    // The name is captured by value because the loop variable is gone by the time a notification
    // arrives.
    for (const QString &name : {NotificationNames::applicationDidBecomeActive, NotificationNames::applicationDidResignActive})
        NotifyUnit::addObserver(&observer, [&posted, name](const Notification &) { posted << name; }, name);
    // Four state changes make two notifications: the second Active repeats the first, and going
    // from Inactive to Hidden is no new loss of activation.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(posted, (QStringList{NotificationNames::applicationDidBecomeActive, NotificationNames::applicationDidResignActive}));
}

} // namespace
