#pragma once

#include "ApplicationHost.h"
#include "VarnickAppDelegate.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QMainWindow;
class QMenu;
class VarnickRequest;

namespace Ui {
class MainMenu;
}

// The application object of Varnick (main thread): it loads the main interface file (the main
// window with the main menu), creates the application delegate, delivers the launch documents
// between will-finish- and did-finish-launching, routes the menu actions, the drops on its window
// and the requests of later starts to the delegate, and carries out the quit the delegate allows.
class VarnickApplication : public QObject, public ApplicationHost {
    Q_OBJECT
public:
    explicit VarnickApplication(VarnickAppDelegate::Collaborators collaborators, QObject *parent = nullptr);
    ~VarnickApplication() override;

    VarnickAppDelegate &delegate() { return *delegate_; }
    QMainWindow &mainWindow() { return *window_; }

    // Launches: will finish launching, one open event per launch document in order, did finish
    // launching, then the main window is shown.
    void finishLaunching(const QStringList &launchDocuments);
    // A request of a later start, carried out as events of an already running application.
    void receive(const VarnickRequest &request);

    QMenuBar *mainMenu() override;
    void activateIgnoringOtherApps() override;
    void terminate() override;
    void openFolderInFileViewer(const QString &folder) override;

signals:
    // The quit was allowed and the defaults are written: the event loop is to end.
    void terminating();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectMenuActions();
    void validateMenu(QMenu *menu);
    void perform(const QString &action);
    void bringMainWindowForward();
    void watchActivation();

    std::unique_ptr<Ui::MainMenu> ui_;
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<VarnickAppDelegate> delegate_;
    bool terminating_ = false;
    bool activationPending_ = false;
};
