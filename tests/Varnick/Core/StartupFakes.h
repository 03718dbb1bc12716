#pragma once

// Fakes at the seams of the application delegate: the collaborators that later parts of the
// program provide, and a bundle of the tests' own with known texts.
#include "AboutPanelRunner.h"
#include "ApplicationHost.h"
#include "FileTypeTableLoader.h"
#include "PanePlugInLoader.h"
#include "ProfileFolderProvider.h"
#include "SendingJobQueue.h"
#include "SettingsRunWindow.h"
#include "VarnickAppDelegate.h"

#include "Bundle.h"
#include "Failure.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct FakeSettingsWindow : SettingsRunWindow {
    bool shown = false;
    std::vector<QStringList> runs;
    std::vector<PlistDictionary> scriptArguments;

    bool isShown() const override { return shown; }
    // Like the settings window: the run takes the documents out of the list, at once or, with
    // holdRuns, when the test ends the run.
    void startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList) override
    {
        runs.push_back(filePathList);
        heldHost = &host;
        if (!holdRuns)
            host.removePathObjects(filePathList);
    }
    void endHeldRun() { heldHost->removePathObjects(runs.back()); }

    bool holdRuns = false;
    SettingsWindowHost *heldHost = nullptr;
    void loadAppleScriptArguments(const PlistDictionary &arguments) override { scriptArguments.push_back(arguments); }
};

struct FakeJobQueue : SendingJobQueue {
    bool sending = false;
    int answer = 0;
    QStringList asked;

    bool isSending() const override { return sending; }
    int showAlertAndCancelIfNeed(const QString &messageKey) override
    {
        asked.append(messageKey);
        return answer;
    }
};

struct FakePaneManager : PanePlugInLoader {
    int viewsToBuild = 0;
    int plugInLoads = 0;
    int viewLoads = 0;
    bool failLoading = false;
    std::function<void()> onLoadPlugIns;
    std::function<void()> onLoadPanelView;

    bool loadPlugIns() override
    {
        ++plugInLoads;
        if (onLoadPlugIns)
            onLoadPlugIns();
        if (failLoading)
            throw Failure("Plug-in error", "msgBrokenPlugIn");
        return true;
    }
    bool loadPanelView() override
    {
        ++viewLoads;
        if (onLoadPanelView)
            onLoadPanelView();
        return viewLoads <= viewsToBuild;
    }
};

struct FakeFileTypes : FileTypeTableLoader {
    int loads = 0;
    void loadFileTypePlugIns() override { ++loads; }
};

struct FakeAboutPanel : AboutPanelRunner {
    int runs = 0;
    void runModal() override { ++runs; }
};

struct FakePreferences : ProfileFolderProvider {
    QStringList folders;
    std::vector<bool> asked;
    QStringList profileFolderPathArray(bool create) override
    {
        asked.push_back(create);
        return folders;
    }
};

// A bundle with a name and the texts the tests look for.
class TestBundle {
public:
    TestBundle()
    {
        const QString contents = dir_.path() + "/Press.app/Contents";
        QDir().mkpath(contents + "/Resources/en.lproj");
        write(contents + "/Info.plist", PlistDictionary{{"CFBundleName", "Press 100%"}, {"CFBundleIdentifier", "test.press"}});
        write(contents + "/Resources/en.lproj/MainMenu.strings",
              PlistDictionary{{"MenuItem:application", "%@"},
                              {"MenuItem:file", "File"},
                              {"MenuItem:window", "Window"},
                              {"MenuItem:help", "Help"},
                              {"MenuItem:preferences", "Settings…"},
                              {"MenuItem:about", "About %@"},
                              {"MenuItem:terminate", "Quit %@"},
                              {"MenuItem:chooseFiles", "Choose %@ Files…"},
                              {"MenuItem:_showPrintServerSettingFolder", "Profile Folder"}});
        write(contents + "/Resources/en.lproj/Localizable.strings",
              PlistDictionary{{"File not found", "Missing"},
                              {"msgFileNotFound", "Nothing at %@."},
                              {"Error", "Refused"},
                              {"msgCannotSendFolder", "Folders cannot be sent."},
                              {"Exception: %@", "Failed: %@"},
                              {"msgBrokenPlugIn", "a pane plug-in is broken"}});
        bundle_ = std::make_unique<Bundle>(path());
    }
    QString path() const { return dir_.path() + "/Press.app"; }
    const Bundle &bundle() const { return *bundle_; }

private:
    static void write(const QString &path, const PlistDictionary &dictionary)
    {
        ASSERT_TRUE(PropertyList::writeFile(path, PlistValue(dictionary)).ok());
    }

    QTemporaryDir dir_;
    std::unique_ptr<Bundle> bundle_;
};

// Every collaborator of a delegate, fresh for each test.
struct StartupFakes {
    TestBundle bundle;
    QTemporaryDir defaultsFolder;
    UserDefaults defaults{"test.press", defaultsFolder.path()};
    // Posts to the process's centre, the one the delegate observes through NotifyUnit.
    NotificationQueue queue{NotificationCenter::defaultCenter()};
    FakePaneManager paneManager;
    FakeFileTypes fileTypes;
    FakeSettingsWindow settingsWindow;
    FakeJobQueue jobQueue;
    FakeAboutPanel aboutPanel;
    FakePreferences preferences;

    VarnickAppDelegate::Collaborators collaborators()
    {
        return {bundle.bundle(), defaults, queue, paneManager, fileTypes, settingsWindow, jobQueue, aboutPanel, preferences};
    }
};

// Lets the event loop run until it has been idle for a moment: queued prompts are posted and
// the idle timer ticks.
inline void runUntilIdle(int ms = 50)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
