#include "VarnickAppDelegate.h"

#include "AboutPanelRunner.h"
#include "ApplicationHost.h"
#include "FileTypeTableLoader.h"
#include "MainMenuItems.h"
#include "PanePlugInLoader.h"
#include "ProfileFolderProvider.h"
#include "ScriptCommandKeys.h"
#include "SendingJobQueue.h"
#include "SettingsRunWindow.h"

#include "Bundle.h"
#include "Failure.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "Presenter.h"
#include "UserDefaults.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>

namespace {

VarnickAppDelegate *sharedDelegateSlot = nullptr;

// Pane views are built one per tick while the application is otherwise idle.
constexpr int idleTimerIntervalMs = 10;

// Menu titles are the texts of these keys in the "MainMenu" strings table.
const QString menuTable = QStringLiteral("MainMenu");
const QString menuKeyPrefix = QStringLiteral("MenuItem:");
const char *const mainMenuKeys[] = {"MenuItem:application", "MenuItem:file", "MenuItem:edit", "MenuItem:window",
                                    "MenuItem:help"};
const char *const retitledSelectors[] = {
    "about:", "hide:", "hideOtherApplications:", "unhideAllApplications:", "terminate:", "chooseFiles:",
    "performClose:", "undo:", "redo:", "cut:", "copy:", "paste:", "delete:", "selectAll:", "performMiniaturize:",
    "arrangeInFront:", "_showPrintServerSettingFolder:", "showHelp:"};
constexpr int windowMenuIndex = 3;

const QString bundleNamePlaceholder = QStringLiteral("%@");

// The delegate's own actions and whether each is enabled regardless of the state.
const QString aboutSelector = QStringLiteral("about:");
const QString chooseFilesSelector = QStringLiteral("chooseFiles:");
const QString showProfileFolderSelector = QStringLiteral("_showPrintServerSettingFolder:");
const QString showPreferencePanelSelector = QStringLiteral("_showPreferencePanel:");

} // namespace

VarnickAppDelegate::VarnickAppDelegate(ApplicationHost &application, Collaborators collaborators, QObject *parent)
    : QObject(parent), application_(application), c_(collaborators)
{
}

VarnickAppDelegate::~VarnickAppDelegate()
{
    if (sharedDelegateSlot == this)
        sharedDelegateSlot = nullptr;
}

VarnickAppDelegate *VarnickAppDelegate::sharedDelegate()
{
    return sharedDelegateSlot;
}

void VarnickAppDelegate::removeAllPathObjects()
{
    if (sharedDelegateSlot)
        sharedDelegateSlot->_removeAllPathObjects();
}

void VarnickAppDelegate::quitAppIfNeed()
{
    if (sharedDelegateSlot)
        sharedDelegateSlot->_quitIfNeed();
}

void VarnickAppDelegate::awakeFromNib()
{
    sharedDelegateSlot = this;
}

void VarnickAppDelegate::applicationWillFinishLaunching()
{
    c_.center.addObserver(this, shouldStartNewOperationNotification, this,
                          [this](const Notification &notification) { _shouldStartNewOperation(notification); });

    QMenuBar *menu = application_.mainMenu();
    const QList<QAction *> items = menu ? menu->actions() : QList<QAction *>();
    if (items.size() > windowMenuIndex && items.at(windowMenuIndex)->menu()) {
        auto *item = new QAction(localized(QStringLiteral("Open profile setting folder")), items.at(windowMenuIndex)->menu());
        item->setProperty(MainMenuItems::selectorProperty, showProfileFolderSelector);
        connect(item, &QAction::triggered, this, [this] { _showPrintServerSettingFolder(); });
        items.at(windowMenuIndex)->menu()->addAction(item);
    }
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
        MainMenuItems::setMenuItemTitleAtIndex(menu, index, title(QString::fromLatin1(mainMenuKeys[index])));
    MainMenuItems::setMenuItemTitleWithTitle(menu, QStringLiteral("(preferences)"), title(QStringLiteral("MenuItem:preferences")));
    MainMenuItems::setMenuItemTitleWithTitle(menu, QStringLiteral("(services)"), title(QStringLiteral("MenuItem:services")));
    for (const char *selector : retitledSelectors) {
        const QString name = QString::fromLatin1(selector);
        MainMenuItems::setMenuItemTitleWithAction(menu, name, title(menuKeyPrefix + name.chopped(1)));
    }
}

void VarnickAppDelegate::_formatBundleNameIntoTitles()
{
    QMenuBar *menu = application_.mainMenu();
    if (!menu)
        return;
    // The bundle name goes in by replacement: a title is never used as a format.
    const QString bundleName = c_.bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    const auto format = [&bundleName](QAction *item) {
        if (!item->text().contains(bundleNamePlaceholder))
            return;
        const QString title = QString(item->text()).replace(bundleNamePlaceholder, bundleName);
        item->setText(title);
        if (item->menu())
            item->menu()->setTitle(title);
    };
    for (QAction *item : menu->actions()) {
        format(item);
        if (item->menu())
            for (QAction *inner : item->menu()->actions())
                format(inner);
    }
}

void VarnickAppDelegate::applicationDidFinishLaunching()
{
    if (!_filePathList.isEmpty())
        _isAutoQuit = true;
    const auto step = [this](const std::function<void()> &work) {
        try {
            work();
        } catch (const Failure &failure) {
            _showException(failure.name(), failure.reason());
        } catch (const std::exception &exception) {
            _showException(QStringLiteral("Exception"), QString::fromLocal8Bit(exception.what()));
        }
    };
    step([this] { c_.paneManager.loadPlugIns(); });
    step([this] { c_.fileTypeDetector.loadFileTypePlugIns(); });
    step([this] {
        _idleTimer = new QTimer(this);
        connect(_idleTimer, &QTimer::timeout, this, &VarnickAppDelegate::_idleTimerFireMethod);
        _idleTimer->start(idleTimerIntervalMs);
    });
    _isResignedActiveAfterFinishLaunching = false;
}

void VarnickAppDelegate::_idleTimerFireMethod()
{
    bool more = false;
    try {
        more = c_.paneManager.loadPanelView();
    } catch (const Failure &failure) {
        _showException(failure.name(), failure.reason());
    }
    if (!more)
        _stopIdleTimer();
}

void VarnickAppDelegate::_stopIdleTimer()
{
    if (!_idleTimer)
        return;
    _idleTimer->stop();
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
    return answer == AlertAnswer::Default || answer == AlertAnswer::Failed ? TerminateReply::TerminateNow
                                                                           : TerminateReply::TerminateCancel;
}

void VarnickAppDelegate::applicationWillTerminate()
{
    const Result<void> written = c_.defaults.synchronize();
    if (!written)
        std::fprintf(stderr, "### the settings could not be saved: %s\n", qPrintable(written.error()));
}

std::optional<AlertSpec> VarnickAppDelegate::_refusalOfPath(const QString &path) const
{
    const QFileInfo file(path);
    if (!file.exists())
        return AlertSpec{localized(QStringLiteral("File not found")),
                         localized(QStringLiteral("msgFileNotFound")).replace(QStringLiteral("%@"), path), {},
                         AlertStyle::Warning};
    if (file.isDir())
        return AlertSpec{localized(QStringLiteral("Error")), localized(QStringLiteral("msgCannotSendFolder")), {},
                         AlertStyle::Warning};
    return std::nullopt;
}

bool VarnickAppDelegate::application(const QString &filename)
{
    const std::optional<AlertSpec> refusal = _refusalOfPath(filename);
    if (refusal) {
        Presenter::instance().runAlert(*refusal);
    } else {
        _addFilePathToList(filename);
        _promptToProcess();
    }
    application_.activateIgnoringOtherApps();
    return !refusal;
}

bool VarnickAppDelegate::validateMenuItem(const QAction *item) const
{
    const QString selector = MainMenuItems::selectorOf(item);
    if (selector == chooseFilesSelector)
        return !_isUifShown();
    return selector == aboutSelector || selector == showProfileFolderSelector || selector == showPreferencePanelSelector;
}

bool VarnickAppDelegate::isOwnAction(const QString &selector)
{
    return selector == aboutSelector || selector == chooseFilesSelector || selector == showProfileFolderSelector;
}

void VarnickAppDelegate::about()
{
    c_.aboutPanel.runModal();
}

void VarnickAppDelegate::chooseFiles()
{
    OpenPanelSpec panel;
    panel.directory = QDir::homePath();
    panel.canChooseFiles = true;
    panel.allowsMultipleSelection = true;
    const QStringList chosen = Presenter::instance().runOpenPanel(panel);
    if (chosen.isEmpty())
        return;
    for (const QString &path : chosen)
        _addFilePathToList(path);
    _promptToProcess();
}

void VarnickAppDelegate::_showPrintServerSettingFolder()
{
    for (const QString &folder : c_.preferences.profileFolderPathArray(true))
        application_.openFolderInFileViewer(folder);
}

void VarnickAppDelegate::doScriptCommand(const PlistDictionary &arguments)
{
    if (!_isResignedActiveAfterFinishLaunching)
        _isAutoQuit = true;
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
    for (const QString &path : paths) {
        if (const std::optional<AlertSpec> refusal = _refusalOfPath(path)) {
            Presenter::instance().runAlert(*refusal);
            return;
        }
    }
    for (const QString &path : paths)
        _addFilePathToList(path);
    c_.settingsWindow.loadAppleScriptArguments(arguments);
    _promptToProcess();
}

void VarnickAppDelegate::_quitIfNeed()
{
    if (_isAutoQuit)
        application_.terminate();
}

bool VarnickAppDelegate::_isUifShown() const
{
    return c_.settingsWindow.isShown() || c_.jobQueue.isSending();
}

void VarnickAppDelegate::_removeAllPathObjects()
{
    _filePathList.clear();
}

void VarnickAppDelegate::_addFilePathToList(const QString &path)
{
    if (!path.isNull())
        _filePathList.append(path);
}

void VarnickAppDelegate::_promptToProcess()
{
    c_.queue.enqueueWhenIdle(Notification{shouldStartNewOperationNotification, this, {}}, true);
}

void VarnickAppDelegate::_shouldStartNewOperation(const Notification &)
{
    _stopIdleTimer();
    c_.settingsWindow.startToShowWindow(_filePathList);
}

void VarnickAppDelegate::_showException(const QString &name, const QString &reason)
{
    Presenter::instance().runAlert(AlertSpec{
        name, localized(QStringLiteral("Exception: %@")).replace(QStringLiteral("%@"), localized(reason)), {},
        AlertStyle::Critical});
}

QString VarnickAppDelegate::localized(const QString &key) const
{
    return c_.bundle.localizedString(key);
}
