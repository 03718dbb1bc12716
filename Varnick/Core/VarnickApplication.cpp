/*
 * Owns the main window, its menus and the delegate, and turns Qt events into calls on the
 * delegate. Files dropped on the window, launch documents and requests received from other starts
 * end up there as paths or as a script command, while the delegate calls back to bring the window
 * forward, open folders or quit. `finishLaunching` has to follow construction, as it lets the
 * delegate register for its own notification. Every quit passes through `terminate`, whose
 * `terminating_` flag is shared with the event filter.
 */
#include "VarnickApplication.h"

#include "EditActions.h"
#include "FileName.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "ScriptExtensionMethods.h"
#include "VarnickRequest.h"
#include "ui_MainMenu.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

using DelegateAction = void (VarnickAppDelegate::*)();

// The delegate's menu actions that the interface file connects; the delegate connects the item
// it adds itself.
const std::pair<const char *, DelegateAction> delegateActions[] = {
    {"about", &VarnickAppDelegate::about},
    {"chooseFiles", &VarnickAppDelegate::chooseFiles},
    {"_showPreferencePanel", &VarnickAppDelegate::_showPreferencePanel},
};

const QString terminateAction = QStringLiteral("terminate");
const QString performCloseAction = QStringLiteral("performClose");
const QString performMiniaturizeAction = QStringLiteral("performMiniaturize");
const QString arrangeInFrontAction = QStringLiteral("arrangeInFront");

// Names what `perform` can carry out; an item found neither here nor in `delegateActions` is
// disabled.
bool isApplicationAction(const QString &action)
{
    return action == terminateAction || action == performCloseAction || action == performMiniaturizeAction
        || action == arrangeInFrontAction || EditActions::handles(action);
}

// Visits an item before the contents of its submenu, at any depth. Taking a QWidget lets the same
// function walk the menu bar and the menus.
void forEachItem(QWidget *menu, const std::function<void(QAction *)> &visit)
{
    for (QAction *item : menu->actions()) {
        visit(item);
        if (item->menu())
            forEachItem(item->menu(), visit);
    }
}

// Other links are skipped, so a mixed drop keeps just its files; null data gives an empty list.
QStringList localFilesOf(const QMimeData *data)
{
    QStringList paths;
    if (data)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths.append(FileName::fromLocalFileUrl(url));
    return paths;
}

} // namespace

VarnickApplication::VarnickApplication(VarnickAppDelegate::Collaborators collaborators, QObject *parent)
    : QObject(parent), ui_(std::make_unique<Ui::MainMenu>()), window_(std::make_unique<QMainWindow>())
{
    ui_->setupUi(window_.get());
    ui_->deleteAction->setObjectName(QStringLiteral("delete"));   // a keyword cannot name it in the interface file
    window_->installEventFilter(this);
    // The delegate does not exist yet. The handlers read `delegate_` only when they fire, so no
    // menu may be used before the constructor is done.
    connectMenuActions();
    delegate_ = std::make_unique<VarnickAppDelegate>(*this, collaborators);
    delegate_->awakeFromNib();
    watchActivation();
}

VarnickApplication::~VarnickApplication()
{
    // The window is destroyed along with the members, and its last events must not reach a filter
    // whose object is already being torn down.
    window_->removeEventFilter(this);
}

void VarnickApplication::connectMenuActions()
{
    forEachItem(ui_->mainMenu, [this](QAction *item) {
        if (item->menu()) {
            // The delegate's answers change while the program runs, so the items are checked again
            // each time the menu opens.
            connect(item->menu(), &QMenu::aboutToShow, this, [this, menu = item->menu()] { validateMenu(menu); });
            return;
        }
        const QString actionName = item->objectName();
        if (actionName.isEmpty() || item->isSeparator())
            return;
        for (const auto &[name, action] : delegateActions) {
            if (actionName == QLatin1String(name)) {
                connect(item, &QAction::triggered, this, [this, item, action = action] {
                    // Checked again here because a keyboard shortcut can trigger the item without
                    // its menu having been opened, when its enabled state may be out of date.
                    if (delegate_->validateMenuItem(item))
                        (delegate_.get()->*action)();
                });
                return;
            }
        }
        if (isApplicationAction(actionName))
            connect(item, &QAction::triggered, this, [this, actionName] { perform(actionName); });
        else
            item->setEnabled(false);   // no object handles the action
    });
}

void VarnickApplication::validateMenu(QMenu *menu)
{
    for (QAction *item : menu->actions())
        if (VarnickAppDelegate::isOwnAction(item->objectName()))
            item->setEnabled(delegate_->validateMenuItem(item));
}

void VarnickApplication::perform(const QString &action)
{
    // Null when none of the program's windows has the focus; close and minimize then do nothing.
    QWidget *active = QApplication::activeWindow();
    if (action == terminateAction) {
        terminate();
    } else if (action == performCloseAction) {
        if (active)
            active->close();
    } else if (action == performMiniaturizeAction) {
        if (active)
            active->showMinimized();
    } else if (action == arrangeInFrontAction) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->raise();
    } else {
        EditActions::perform(action);
    }
}

void VarnickApplication::watchActivation()
{
    auto *qtApp = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!qtApp)
        return;
    // The lambda remembers the last state, so only real changes count: going from active to
    // inactive to hidden reports one loss of focus, not two.
    connect(qtApp, &QGuiApplication::applicationStateChanged, this,
            [this, wasActive = false](Qt::ApplicationState state) mutable {
                const bool isActive = state == Qt::ApplicationActive;
                if (wasActive && !isActive)
                    delegate_->applicationWillResignActive();
                // Floating panels follow these to change their level.
                if (isActive != wasActive)
                    NotifyUnit::postNotificationName(isActive ? NotificationNames::applicationDidBecomeActive
                                                              : NotificationNames::applicationDidResignActive);
                wasActive = isActive;
            });
}

void VarnickApplication::finishLaunching(const QStringList &launchDocuments)
{
    // The order matters: the observer has to be registered before documents queue a run, and the
    // documents have to be in the list before `applicationDidFinishLaunching` looks at it to
    // decide on auto-quit.
    delegate_->applicationWillFinishLaunching();
    for (const QString &path : launchDocuments)
        delegate_->application(path);
    delegate_->applicationDidFinishLaunching();
    window_->show();
}

void VarnickApplication::receive(const VarnickRequest &request)
{
    if (request.kind() == VarnickRequest::Kind::DropFiles) {
        ScriptExtensionMethods::handleDropScriptCommand(request.arguments());
        return;
    }
    // A request without documents just brings the window forward; with documents, `application`
    // asks for that itself.
    if (request.paths().isEmpty())
        activateIgnoringOtherApps();
    for (const QString &path : request.paths())
        delegate_->application(path);
}

QMenuBar *VarnickApplication::mainMenu()
{
    return ui_->mainMenu;
}

void VarnickApplication::activateIgnoringOtherApps()
{
    // Once per burst: every document of a drop asks, and the window comes forward once, when the
    // event loop next runs.
    if (activationPending_)
        return;
    activationPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the window is raised, so a request made from then on schedules a new
        // activation.
        activationPending_ = false;
        bringMainWindowForward();
    });
}

void VarnickApplication::bringMainWindowForward()
{
    // `show` alone does not undo minimizing.
    if (window_->isMinimized())
        window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void VarnickApplication::terminate()
{
    // A second quit request can arrive while the alert about running jobs is still open; it is
    // ignored.
    if (terminating_)
        return;
    terminating_ = true;
    const bool allowed = delegate_->applicationShouldTerminate() == VarnickAppDelegate::TerminateReply::TerminateNow;
    if (allowed) {
        // The settings are saved before the signal tells others that the program is ending.
        delegate_->applicationWillTerminate();
        emit terminating();
    }
    // Stays set once quitting is allowed, so the window may then close; after a refusal it is
    // cleared and the user can try again.
    terminating_ = allowed;
}

void VarnickApplication::openFolderInFileViewer(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool VarnickApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_.get())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // The quit is already being decided or carried out, so the close event takes its normal
        // course.
        if (terminating_)
            return QObject::eventFilter(watched, event);
        // Closing the main window is the quit command, with its guard.
        event->ignore();
        // Runs after the close event has been dealt with, so the alert does not open inside it.
        QTimer::singleShot(0, this, &VarnickApplication::terminate);
        return true;
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        // A drag without local files is not accepted, so it cannot be dropped here.
        if (!localFilesOf(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFilesOf(drop->mimeData());
        drop->acceptProposedAction();
        // Taken after the drag has ended, as the open events of a drop on the icon are.
        QTimer::singleShot(0, this, [this, paths] {
            // Each path is checked on its own: a refused one shows its alert and the rest still
            // join the list.
            for (const QString &path : paths)
                delegate_->application(path);
        });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
