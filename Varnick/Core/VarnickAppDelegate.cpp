/*
 * Collects document paths from several entry points into one drop list and turns the list into
 * settings runs. Each entry point appends its paths and then calls `_promptToProcess`, which
 * queues a notification; the observer set up in `applicationWillFinishLaunching` answers it by
 * handing the whole list to the settings window. The window gives the documents back through
 * `removePathObjects`, which queues another run while paths remain. Alongside this, `_isAutoQuit`
 * remembers that the program was started for its documents, and `quitAppIfNeed` acts on it.
 */
#include "VarnickAppDelegate.h"
#include "Console.h"

#include "AboutPanelRunner.h"
#include "ApplicationHost.h"
#include "DocumentOpenPanel.h"
#include "FileTypeTableLoader.h"
#include "PanePlugInLoader.h"
#include "ProfileFolderProvider.h"
#include "ScriptCommandKeys.h"
#include "SendingJobQueue.h"
#include "SettingsRunWindow.h"

#include "AlertUtil.h"
#include "MenuUtil.h"
#include "PreferenceWinController.h"
#include "NotifyUnit.h"
#include "StringUtil.h"

#include "Bundle.h"
#include "Failure.h"
#include "FileName.h"
#include "NotificationQueue.h"
#include "Presenter.h"
#include "UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>


namespace {

// Set by `awakeFromNib` and cleared by the destructor; it does not own the delegate.
VarnickAppDelegate *sharedDelegateSlot = nullptr;

// Pane views are built one per tick while the application is otherwise idle.
constexpr int idleTimerIntervalMs = 10;

// Menu titles are the texts of these keys in the "MainMenu" strings table.
const QString menuTable = QStringLiteral("MainMenu");
const QString menuKeyPrefix = QStringLiteral("MenuItem:");
// The order has to match the menu bar: the entry at position n titles the menu at index n.
const char *const mainMenuKeys[] = {"MenuItem:application", "MenuItem:file", "MenuItem:edit", "MenuItem:window",
                                    "MenuItem:help"};
// Items found by their action, a QAction's objectName (the action's name without its colon).
const char *const retitledActions[] = {
    "about", "hide", "hideOtherApplications", "unhideAllApplications", "terminate", "chooseFiles",
    "performClose", "undo", "redo", "cut", "copy", "paste", "delete", "selectAll", "performMiniaturize",
    "arrangeInFront", "_showPrintServerSettingFolder", "showHelp"};
// Counted from zero, the position of "MenuItem:window" in `mainMenuKeys`; the two have to change
// together.
constexpr int windowMenuIndex = 3;

const QString bundleNamePlaceholder = QStringLiteral("%@");

// The actions the delegate validates and handles.
const QString aboutAction = QStringLiteral("about");
const QString chooseFilesAction = QStringLiteral("chooseFiles");
const QString showProfileFolderAction = QStringLiteral("_showPrintServerSettingFolder");
const QString showPreferencePanelAction = QStringLiteral("_showPreferencePanel");

} // namespace

VarnickAppDelegate::VarnickAppDelegate(ApplicationHost &application, Collaborators collaborators, QObject *parent)
    : QObject(parent), application_(application), c_(collaborators)
{
}

VarnickAppDelegate::~VarnickAppDelegate()
{
    // If another delegate has registered itself since, its registration is left alone.
    if (sharedDelegateSlot == this)
        sharedDelegateSlot = nullptr;
}

VarnickAppDelegate *VarnickAppDelegate::sharedDelegate()
{
    return sharedDelegateSlot;
}

void VarnickAppDelegate::awakeFromNib()
{
    sharedDelegateSlot = this;
}

void VarnickAppDelegate::applicationWillFinishLaunching()
{
    NotifyUnit::addObserver(
        this, [this](const Notification &notification) { _shouldStartNewOperation(notification); },
        shouldStartNewOperationNotification, this);

    QMenuBar *menu = application_.mainMenu();
    const QList<QAction *> items = menu ? menu->actions() : QList<QAction *>();
    // A menu bar with fewer than four menus, or a fourth item without a submenu, simply goes
    // without the folder item.
    if (items.size() > windowMenuIndex && items.at(windowMenuIndex)->menu()) {
        auto *item = new QAction(localized(QStringLiteral("Open profile setting folder")), items.at(windowMenuIndex)->menu());
        // `_setupMenuItemTitles` finds the item by this name and `validateMenuItem` enables it by
        // the same name, so the item has to be named and added before the titles are set.
        item->setObjectName(showProfileFolderAction);
        connect(item, &QAction::triggered, this, [this] { _showPrintServerSettingFolder(); });
        items.at(windowMenuIndex)->menu()->addAction(item);
    }
    // The order matters: the second call replaces the `%@` in the texts that the first one puts
    // into the menus.
    _setupMenuItemTitles();
    _formatBundleNameIntoTitles();
}

void VarnickAppDelegate::_setupMenuItemTitles()
{
    QMenuBar *menu = application_.mainMenu();
    if (!menu)
        return;
    const auto title = [this](const QString &key) { return c_.bundle.localizedString(key, menuTable); };
    for (int index = 0; index < int(std::size(mainMenuKeys)); ++index)
        MenuUtil::setMenuItemTitleAtIndex(menu, index, title(QString::fromLatin1(mainMenuKeys[index])));
    // These two are found by the placeholder titles they carry, not by an action, so the search
    // works only until the title has been replaced.
    MenuUtil::setMenuItemTitleWithTitle(menu, QStringLiteral("(preferences)"), title(QStringLiteral("MenuItem:preferences")));
    MenuUtil::setMenuItemTitleWithTitle(menu, QStringLiteral("(services)"), title(QStringLiteral("MenuItem:services")));
    for (const char *action : retitledActions) {
        const QString name = QString::fromLatin1(action);
        // The strings key is built from the action name: "about" looks up "MenuItem:about".
        MenuUtil::setMenuItemTitleWithAction(menu, name, title(menuKeyPrefix + name));
    }
}

void VarnickAppDelegate::_formatBundleNameIntoTitles()
{
    QMenuBar *menu = application_.mainMenu();
    if (!menu)
        return;
    // The bundle name goes in by replacement: a title is never used as a format.
    const QString bundleName = c_.bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    // A title without the placeholder is left untouched. A submenu keeps a title of its own, so it
    // is set along with its item's text.
    const auto format = [&bundleName](QAction *item) {
        if (!item->text().contains(bundleNamePlaceholder))
            return;
        const QString title = fillPlaceholders(item->text(), {bundleName});
        item->setText(title);
        if (item->menu())
            item->menu()->setTitle(title);
    };
    // Goes two levels deep, the menu bar's items and their direct entries; a placeholder in a
    // deeper submenu would stay.
    for (QAction *item : menu->actions()) {
        format(item);
        if (item->menu())
            for (QAction *inner : item->menu()->actions())
                format(inner);
    }
}

void VarnickAppDelegate::applicationDidFinishLaunching()
{
    // Paths already in the list arrived during launch, so the program was opened to process them
    // and may quit after the run. Documents opened later do not set the flag here.
    if (!_filePathList.isEmpty())
        _isAutoQuit = true;
    // Each step has its own failure guard, so a failure in loading the panes does not keep the
    // file types or the timer from being set up.
    RunShowingFailure([this] { c_.paneManager.loadPlugIns(); });
    RunShowingFailure([this] { c_.fileTypeDetector.loadFileTypePlugIns(); });
    RunShowingFailure([this] {
        _idleTimer = new QTimer(this);
        connect(_idleTimer, &QTimer::timeout, this, &VarnickAppDelegate::_idleTimerFireMethod);
        _idleTimer->start(idleTimerIntervalMs);
    });
    // Focus lost during launch does not count; `doScriptCommand` asks only about what happens from
    // here on.
    _isResignedActiveAfterFinishLaunching = false;
}

void VarnickAppDelegate::_idleTimerFireMethod()
{
    // Keeps this value when `loadPanelView` throws, which is how a failure stops the timer.
    bool more = false;
    // Plug-in code: whatever it throws is reported here and ends the loading.
    RunShowingFailure([this, &more] { more = c_.paneManager.loadPanelView(); });
    if (!more)
        _stopIdleTimer();
}

void VarnickAppDelegate::_stopIdleTimer()
{
    if (!_idleTimer)
        return;
    _idleTimer->stop();
    // This can run inside the timer's own timeout signal, so the object is deleted later, not at
    // once. Clearing the pointer makes a second call do nothing.
    _idleTimer->deleteLater();
    _idleTimer = nullptr;
}

void VarnickAppDelegate::applicationWillResignActive()
{
    _isResignedActiveAfterFinishLaunching = true;
}

VarnickAppDelegate::TerminateReply VarnickAppDelegate::applicationShouldTerminate()
{
    if (!c_.jobQueue.isSending())
        return TerminateReply::TerminateNow;
    const int answer = c_.jobQueue.showAlertAndCancelIfNeed(QStringLiteral("msgAbortJobAndQuit"));
    // Abort (1) and a failed alert (-2) both let the program quit, so a broken alert cannot block
    // quitting; only Continue (0) keeps it running.
    return answer == AlertAnswer::Default || answer == AlertAnswer::Failed ? TerminateReply::TerminateNow
                                                                           : TerminateReply::TerminateCancel;
}

void VarnickAppDelegate::applicationWillTerminate()
{
    // A failed save is only logged, because the decision to quit has already been taken.
    const Result<void> written = c_.defaults.synchronize();
    if (!written)
        Console::line(QStringLiteral("### the settings could not be saved: ") + written.error());
}

bool VarnickAppDelegate::_refusePath(const QString &path) const
{
    // One look at the file answers both questions (a drop may bring thousands of documents).
    const FileName::Status file = FileName::status(path);
    if (!file.exists) {
        SimpleAlert(localized(QStringLiteral("File not found")),
                    fillPlaceholders(localized(QStringLiteral("msgFileNotFound")), {path}));
        return true;
    }
    if (file.isFolder) {
        SimpleAlert(localized(QStringLiteral("Error")), localized(QStringLiteral("msgCannotSendFolder")));
        return true;
    }
    return false;
}

bool VarnickAppDelegate::application(const QString &filename)
{
    const bool refused = _refusePath(filename);
    if (!refused) {
        _addFilePathToList(filename);
        _promptToProcess();
    }
    // Done for a refused path too; the return value alone tells whether the path was taken.
    application_.activateIgnoringOtherApps();
    return !refused;
}

bool VarnickAppDelegate::validateMenuItem(const QAction *item) const
{
    // A null item gives an empty name, which matches no action, so the answer is false.
    const QString action = item ? item->objectName() : QString();
    // Off while the settings window is visible or jobs are being sent; the other actions are
    // available at any time.
    if (action == chooseFilesAction)
        return !_isUifShown();
    return action == aboutAction || action == showProfileFolderAction || action == showPreferencePanelAction;
}

bool VarnickAppDelegate::isOwnAction(const QString &action)
{
    // Has to name the same actions as `validateMenuItem`: one left out here would not be refreshed
    // when its menu opens.
    return action == aboutAction || action == chooseFilesAction || action == showProfileFolderAction
           || action == showPreferencePanelAction;
}

void VarnickAppDelegate::about()
{
    c_.aboutPanel.runModal();
}

void VarnickAppDelegate::chooseFiles()
{
    const QStringList chosen = DocumentOpenPanel::run();
    // Without a choice no run is queued, even if earlier documents are still in the list.
    if (chosen.isEmpty())
        return;
    for (const QString &path : chosen)
        _addFilePathToList(path);
    _promptToProcess();
}

void VarnickAppDelegate::_showPreferencePanel()
{
    if (PreferenceWinController *preferences = PreferenceWinController::sharedInstance())
        preferences->showWindow();
}

void VarnickAppDelegate::_showPrintServerSettingFolder()
{
    // Passing true has missing folders created before the file viewer is asked to open them.
    for (const QString &folder : c_.preferences.profileFolderPathArray(true))
        application_.openFolderInFileViewer(folder);
}

void VarnickAppDelegate::doScriptCommand(const PlistDictionary &arguments)
{
    // Until the program has lost focus once after launch, the command counts as the reason it was
    // started. The flag is set before the checks below, so it holds even when the command is
    // refused.
    if (!_isResignedActiveAfterFinishLaunching)
        _isAutoQuit = true;
    // Unlike documents that are opened or dropped, which join the list during a run, a command
    // that arrives while the program is busy is turned away whole.
    if (_isUifShown()) {
        Presenter::instance().beep();
        return;
    }
    const QStringList paths = arguments.value(ScriptCommandKey::filePathList).toStringList();
    if (paths.isEmpty())
        return;
    application_.activateIgnoringOtherApps();
    // The command is checked whole before anything of it is taken: a refused path leaves the
    // drop list, the destination, the profile and the options as they were.
    for (const QString &path : paths)
        if (_refusePath(path))
            return;
    for (const QString &path : paths)
        _addFilePathToList(path);
    // Stored before the run is queued, because the window applies these arguments to the next run
    // it starts.
    c_.settingsWindow.loadAppleScriptArguments(arguments);
    _promptToProcess();
}

void VarnickAppDelegate::quitAppIfNeed()
{
    if (_isAutoQuit)
        application_.terminate();
}

void VarnickAppDelegate::quitIfLaunchCommandLeftNothing()
{
    if (_filePathList.isEmpty() && !_isUifShown())
        quitAppIfNeed();
}

bool VarnickAppDelegate::_isUifShown() const
{
    return c_.settingsWindow.isShown() || c_.jobQueue.isSending();
}

// Each path removes one matching entry, the first. If the list is A, B, A and the run held A, B,
// the later A stays and a new run is queued for it.
void VarnickAppDelegate::removePathObjects(const QStringList &runDocuments)
{
    // The run's documents were the head of the list when it started; later arrivals follow them.
    for (const QString &path : runDocuments)
        _filePathList.removeOne(path);
    if (!_filePathList.isEmpty())
        _promptToProcess();
}

void VarnickAppDelegate::_addFilePathToList(const QString &path)
{
    // Only a null string is dropped; a path that is already in the list is added again.
    if (!path.isNull())
        _filePathList.append(path);
}

void VarnickAppDelegate::_promptToProcess()
{
    // Delivery waits until the event queue is idle, so paths added in the same burst are in the
    // list by the time the run starts.
    c_.queue.enqueueWhenIdle(Notification{shouldStartNewOperationNotification, this, {}}, true);
}

void VarnickAppDelegate::_shouldStartNewOperation(const Notification &)
{
    // The first run ends the idle building of pane views, and the timer is not started again
    // afterwards.
    _stopIdleTimer();
    // The list is not emptied here; documents leave it only through `removePathObjects`.
    c_.settingsWindow.startToShowWindow(*this, _filePathList);
}

QString VarnickAppDelegate::localized(const QString &key) const
{
    // Names no table, unlike the menu titles, which come from `MainMenu`.
    return c_.bundle.localizedString(key);
}
