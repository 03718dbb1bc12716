#pragma once

#include "PlistValue.h"
#include "SettingsWindowHost.h"

#include <QObject>
#include <QString>
#include <QStringList>

class AboutPanelRunner;
class ApplicationHost;
class Bundle;
class FileTypeTableLoader;
class NotificationQueue;
class PanePlugInLoader;
class ProfileFolderProvider;
class QAction;
class QTimer;
class SendingJobQueue;
class SettingsRunWindow;
class UserDefaults;
struct Notification;

// The application delegate of Varnick (main thread). It gathers the documents that arrive (open
// events, drops on the icon or the window, Choose Files, the "drop files" command) into one
// drop list and starts one settings run per burst of arrivals; it owns start-up, the menu
// titles, the auto-quit rule and the guard against quitting while jobs are sent.
class VarnickAppDelegate : public QObject, public SettingsWindowHost {
    Q_OBJECT
public:
    // What the delegate works with besides its application; everything outlives the delegate.
    struct Collaborators {
        const Bundle &bundle;
        UserDefaults &defaults;
        NotificationQueue &queue;
        PanePlugInLoader &paneManager;
        FileTypeTableLoader &fileTypeDetector;
        SettingsRunWindow &settingsWindow;
        SendingJobQueue &jobQueue;
        AboutPanelRunner &aboutPanel;
        ProfileFolderProvider &preferences;
    };

    enum class TerminateReply { TerminateNow, TerminateCancel };

    static inline const QString shouldStartNewOperationNotification = QStringLiteral("ShouldStartNewOperationNotification");

    VarnickAppDelegate(ApplicationHost &application, Collaborators collaborators, QObject *parent = nullptr);
    ~VarnickAppDelegate() override;

    // The delegate the main interface file woke, or nullptr.
    static VarnickAppDelegate *sharedDelegate();

    // SettingsWindowHost: the settings window's way back to the drop list and the quit decision.
    void removePathObjects(const QStringList &runDocuments) override;
    void quitAppIfNeed() override;

    // The framework's calls; the sender arguments are left out, there is one application.
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applicationWillResignActive();
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    // One opened path; YES when it joined the drop list.
    bool application(const QString &filename);
    bool validateMenuItem(const QAction *item) const;
    // Whether the action (a menu item's objectName) is one of the delegate's own, the ones it
    // validates.
    static bool isOwnAction(const QString &action);

    // Menu actions.
    void about();
    void chooseFiles();
    void _showPrintServerSettingFolder();
    // The preferences window, as start-up registered it.
    void _showPreferencePanel();

    // The "drop files" command (through `ScriptExtensionMethods::handleDropScriptCommand`).
    void doScriptCommand(const PlistDictionary &arguments);

    // State, for the application object and the tests.
    const QStringList &filePathList() const { return _filePathList; }
    bool isAutoQuit() const { return _isAutoQuit; }
    bool isIdleTimerRunning() const { return _idleTimer != nullptr; }

private:
    void _setupMenuItemTitles();
    void _formatBundleNameIntoTitles();
    bool _isUifShown() const;
    void _addFilePathToList(const QString &path);
    void _promptToProcess();
    void _shouldStartNewOperation(const Notification &notification);
    void _idleTimerFireMethod();
    void _stopIdleTimer();
    // Shows the alert that refuses the path and answers YES, or answers NO when the path can
    // join the drop list.
    bool _refusePath(const QString &path) const;
    QString localized(const QString &key) const;

    ApplicationHost &application_;
    Collaborators c_;
    QStringList _filePathList;
    bool _isAutoQuit = false;
    bool _isResignedActiveAfterFinishLaunching = false;
    QTimer *_idleTimer = nullptr;
};
