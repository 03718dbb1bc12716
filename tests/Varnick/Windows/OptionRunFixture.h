// The settings window driving runs with the real classes: the job queue sending to the print-server
// simulator, the converter and file types of the product's bundle, a defaults folder of the test's.
#pragma once

#include "OptionWinController.h"

#include "AppFileType.h"
#include "AppPreference.h"
#include "Bundle.h"
#include "CredentialStore.h"
#include "Failure.h"
#include "FavoriteFile.h"
#include "JobNameWinController.h"
#include "PendingCollaborators.h"
#include "PrintOptionConverter.h"
#include "PrintOrderWinController.h"
#include "PrintServerProcess.h"
#include "ProgressWinController.h"
#include "SaveFavoriteWindowController.h"
#include "SaveFileTask.h"
#include "ScriptCommandKeys.h"
#include "ScriptedPresenter.h"
#include "SendFileTaskByHttp.h"
#include "SettingsWindowHost.h"
#include "SimpleProgressWinController.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

// Upper limit for each wait on a run; qWaitFor returns as soon as its condition holds, so only a
// failing test takes this long.
inline constexpr int runTimeoutMs = 20000;

// No panes, as the stand-in, but what the window restores and saves is seen.
struct RecordingPanes : PendingCollaborators {
    using PendingCollaborators::PendingCollaborators;
    // Counts only calls that bring options; a call with a null pointer leaves both this and
    // lastRestored as they were.
    int restores = 0;
    PrintOptions lastRestored;
    PrintOptions defaults{{QStringLiteral("Copies"), QStringLiteral("3")}};
    // Returned unchanged by every gathering, whatever its arguments, so a test sets here the
    // options that a run is to print with.
    PrintOptions gathered;
    // False refuses every check, whereas refusedCheck refuses a single one.
    bool consistent = true;
    int consistencyChecks = 0;
    int refusedCheck = 0;   // the check (counted from 1) that refuses, 0 for none
    bool tabTree = false;
    QStringList secure;
    QStringList profilePaths;
    bool profileFails = false;
    bool panesFail = false;

    void restorePrintOptionValues(const PrintOptions *options) override
    {
        if (!options)
            return;
        ++restores;
        lastRestored = *options;
    }
    PrintOptions defaultSettings() override { return defaults; }
    bool hasTabTree() override { return tabTree; }
    std::vector<Pane> panes() override
    {
        // A plain standard exception, unlike the Failure with title and message that a bad profile
        // raises below.
        if (panesFail)
            throw std::runtime_error("a pane's view could not be loaded");
        return {};
    }
    QStringList secureKeywords() override { return secure; }
    void updateProfilesOfAllBundles(const QString &path) override
    {
        // Noted before the throw, so a test sees the attempt even when the update fails.
        profilePaths << path;
        if (profileFails)
            throw Failure(QStringLiteral("Profile Error"), QStringLiteral("the profile cannot be read"));
    }
    // The file type and unified flag of each gathering for printing.
    std::vector<std::pair<int, bool>> printingGathers;
    PrintOptions gatherPrintOptionValues(bool forPrinting, int fileType, bool, bool, bool unified) override
    {
        // Gatherings for other purposes return the same options but leave no entry, so the entries
        // follow the printing gatherings in order.
        if (forPrinting)
            printingGathers.emplace_back(fileType, unified);
        return gathered;
    }
    // The real panes show their own alert when they refuse.
    bool isPrintOptionConsistencyCheck(const PrintOptions &) override
    {
        // Counted before the comparison, so the first check is number 1 and a refusedCheck of 0
        // never matches. With refusedCheck at 2, the first check passes, the second shows the
        // alert and returns false, and the third passes again.
        ++consistencyChecks;
        if (!consistent || consistencyChecks == refusedCheck)
            TestEnvironment::presenter().runAlert(AlertSpec{QStringLiteral("required value empty"), {}, {}, AlertStyle::Warning});
        return consistent && consistencyChecks != refusedCheck;
    }
};

// The delegate's side of a run: it keeps the drop list and starts the next run with what is left.
struct RecordingHost : SettingsWindowHost {
    QStringList dropList;
    int quitRequests = 0;
    std::vector<QStringList> handedBack;
    OptionWinController *window = nullptr;

    void removePathObjects(const QStringList &runDocuments) override
    {
        // Recorded before the next run is started from inside this call, so the entries stay in
        // the order in which the runs ended.
        handedBack.push_back(runDocuments);
        for (const QString &path : runDocuments)
            dropList.removeOne(path);
        if (!dropList.isEmpty())
            window->startToShowWindow(*this, dropList);
    }
    // Only counted, so the test process goes on and can check how often quitting was asked for.
    void quitAppIfNeed() override { ++quitRequests; }
};

// Replaces the process-wide shared objects with fresh ones for each test and keeps the former ones
// to put back. A test usually calls startServer(), writes a hand-over file and documents, calls
// start(), waits for the dialog, presses Print and then waits for the run or its jobs before
// looking at what the server received.
class OptionRun : public ::testing::Test {
protected:
    // The product application whose bundle is the main bundle.
    virtual QString productAppPath() const { return TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"); }
    void SetUp() override
    {
        // A proxy set in the developer's environment could otherwise take the requests meant for
        // the local simulator.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        qputenv("VARNICK_HANDOVER_DIR", QFile::encodeName(handOver.path()));
        // Comes before the preferences, converter and file types, which are all built from the
        // main bundle. Being called from SetUp and not from a constructor, productAppPath() can be
        // overridden by a derived fixture.
        Bundle::setMainBundle(productAppPath());
        defaults = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick"), defaultsFolder.path());
        previousDefaults = UserDefaults::setStandard(defaults);
        previousPreferences = AppPreference::install(std::make_shared<AppPreference>(
            Bundle::mainBundle(), defaults, CredentialStore::shared(),
            AppPreference::Folders{defaultsFolder.filePath("prefs"), defaultsFolder.filePath("lib"), defaultsFolder.filePath("handoff")}));
        previousConverter = PrintOptionConverter::install(
            std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("ConvertTable")));
        previousTypes = AppFileType::install(std::make_shared<AppFileType>(Bundle::mainBundle()));
        // Loads into the instance installed just above, so the order of these two lines matters.
        AppFileType::sharedInstance().loadFileTypePlugIns();
        auto queue = std::make_shared<ProgressWinController>();
        // The queue gets its way of sending before it is installed, so the shared instance is
        // never one without a task class.
        queue->setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
        previousQueue = ProgressWinController::install(queue);
        previousWait = SimpleProgressWinController::install(std::make_shared<SimpleProgressWinController>());
        previousJobName = JobNameWinController::install(std::make_shared<JobNameWinController>());
        previousFavorite = SaveFavoriteWindowController::install(std::make_shared<SaveFavoriteWindowController>());
        previousOrder = PrintOrderWinController::install(std::make_shared<PrintOrderWinController>());
        // The presenter is shared by the tests, so alerts left by an earlier one would be counted
        // in this one.
        TestEnvironment::presenter().clear();
        // Created last, when the shared objects are in place. The host needs the pointer because
        // removePathObjects() starts the next run through it.
        window = std::make_unique<OptionWinController>(windowPanes());
        host.window = window.get();
    }
    void TearDown() override
    {
        // A job still being sent gets time to end before its queue is exchanged for the former
        // one.
        if (ProgressWinController::sharedInstance()->isSending())
            (void)QTest::qWaitFor([] { return !ProgressWinController::sharedInstance()->isSending(); }, runTimeoutMs);
        // The window goes first, while the shared objects it ran with are still installed; these
        // are then put back in reverse order of their installation.
        window.reset();
        PrintOrderWinController::install(previousOrder);
        SaveFavoriteWindowController::install(previousFavorite);
        JobNameWinController::install(previousJobName);
        SimpleProgressWinController::install(previousWait);
        ProgressWinController::install(previousQueue);
        AppFileType::install(previousTypes);
        PrintOptionConverter::install(previousConverter);
        AppPreference::install(previousPreferences);
        UserDefaults::setStandard(previousDefaults);
        qunsetenv("VARNICK_HANDOVER_DIR");
        qunsetenv(VarnickHttpCmdExtensionMethods::serverPortVariable);
    }

    // Has to run before destinationLine(), handOverFile(), waitForJobs() and jobFile(), which use
    // the server without checking for it. The port is published after the start, when it is known.
    bool startServer()
    {
        server = std::make_unique<PrintServerProcess>();
        const bool started = server->start(TestEnvironment::buildDir());
        EXPECT_TRUE(started) << server->errorText().toStdString();
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
        return started;
    }
    QString destinationLine() const { return server->host() + QStringLiteral("\thttp\tPX100-Press1\t13\t0"); }
    QString handOverFile(const QString &suffix = QString())
    {
        // The digits are fixed, so a second file in the same test needs a suffix of its own or it
        // overwrites the first.
        const QString path = OptionWinController::handOverPrefix() + QStringLiteral("_20260102030405") + suffix;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(destinationLine().toUtf8());
        // The file object closes on return, which flushes the line before the caller goes on to
        // use the path.
        return path;
    }
    QString document(const QString &name, qsizetype bytes = 2048)
    {
        const QString path = documents.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The header follows the name, and the match is case-sensitive: only a lower-case .pdf
        // gets the PDF header, any other name the PostScript one.
        QByteArray content = name.endsWith(QLatin1String(".pdf")) ? QByteArray("%PDF-1.4\n") : QByteArray("%!PS-Adobe-3.0\n");
        // Pads to the size asked for: with the default 2048, the 9-byte PDF header is followed by
        // 2039 filler bytes.
        content += QByteArray(bytes - content.size(), 'x');
        file.write(content);
        return path;
    }

    void start(const QStringList &paths)
    {
        // Added to what the host still keeps, so the window is given the whole remaining list and
        // not just the new paths.
        host.dropList += paths;
        window->startToShowWindow(host, host.dropList);
    }
    bool waitForDialog() { return QTest::qWaitFor([&] { return window->isShown(); }, runTimeoutMs); }
    // The number counts from the beginning of the test, so waiting for a second run takes 2, not
    // 1.
    bool waitForRunEnd(size_t runs = 1) { return QTest::qWaitFor([&] { return host.handedBack.size() >= runs; }, runTimeoutMs); }
    bool waitForJobs(int count)
    {
        // Both sides must be done: the server has finished the sessions and the queue has also
        // seen its sending end.
        return QTest::qWaitFor([&] { return server->finishedSessions().size() >= count
                                            && !ProgressWinController::sharedInstance()->isSending(); }, runTimeoutMs);
    }
    QByteArray jobFile(int index, const QString &file) const
    {
        // The index counts from 0 and must exist, so wait for the jobs first. A file that cannot
        // be opened reads as empty, just like one without content.
        QFile f(server->finishedJobPath(server->finishedSessions().at(index), file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    template <typename T>
    T *control(const char *name)
    {
        // A name that is not found fails the test and comes back as null.
        T *found = window->window()->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // click() has no effect on a disabled button, so the window must be ready to print.
    void pressPrint() { control<QPushButton>("_printButton")->click(); }
    // The panes the window shows; the stand-in unless a fixture brings real ones.
    virtual SettingsPanes &windowPanes() { return noPanes; }

    // The folders are declared first and so are removed last, after the window, the host and the
    // server are gone.
    QTemporaryDir handOver;
    QTemporaryDir documents;
    QTemporaryDir defaultsFolder;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<UserDefaults> previousDefaults;
    std::shared_ptr<AppPreference> previousPreferences;
    std::shared_ptr<PrintOptionConverter> previousConverter;
    std::shared_ptr<AppFileType> previousTypes;
    std::shared_ptr<ProgressWinController> previousQueue;
    std::shared_ptr<SimpleProgressWinController> previousWait;
    std::shared_ptr<JobNameWinController> previousJobName;
    std::shared_ptr<SaveFavoriteWindowController> previousFavorite;
    std::shared_ptr<PrintOrderWinController> previousOrder;
    std::unique_ptr<PrintServerProcess> server;
    // Declared before the window, which is built on it, so that it outlives the window.
    RecordingPanes noPanes{Bundle::mainBundle()};
    RecordingHost host;
    std::unique_ptr<OptionWinController> window;
};

