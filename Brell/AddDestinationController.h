#pragma once

#include "AppPreference.h"
#include "AppleTalkCommandWrapper.h"
#include "DetachedWorkers.h"
#include "HttpDestinationFields.h"
#include "PrinterListQuery.h"

#include "ServiceBrowser.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>

class Bundle;
class PreferenceWinController;
class QAction;
class QMainWindow;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace Ui {
class AddDestination;
}

// The window in which the user finds a destination for the preferences window's list: a browser
// tab of the HTTP servers announced on the network and the AppleTalk printers of the local zone,
// an HTTP tab in which the user types a destination and the server is asked for its printers,
// and a tab to choose among several of them. The searches start when the window loads and fill
// the browser while it lives. The window comes from the interface file "AddDestination". Main
// thread; the AppleTalk lookups run on a few detached worker threads that nobody waits for.
class AddDestinationController : public QObject {
    Q_OBJECT
public:
    static const QString browserTabIdentifier; // "AddDestinationByDefaultBrowser"
    static const QString httpTabIdentifier;    // "AddDestinationByHttp"
    static const QString choiceTabIdentifier;  // "AddDestinationSelectPrinter"
    static constexpr int resolveTimeoutMs = 5000;
    static constexpr int lookupMaximum = 100;
    static constexpr int workerThreads = 4;
    // Earlier products of the family registered their printers under these types, after the
    // product's own.
    static const QStringList familyNbpTypes;

    struct Services {
        // Makes the browser of announced services when the window loads.
        std::function<std::unique_ptr<ServiceBrowser>()> makeBrowser;
        AppleTalkCommandWrapper appleTalk;
    };

    AddDestinationController(const Bundle &bundle, AppPreference &preferences, PreferenceWinController &preferenceWindow,
                             Services services);
    ~AddDestinationController() override;
    // The one window of the process, as start-up registered it; nullptr while there is none.
    static AddDestinationController *sharedInstance();
    static std::shared_ptr<AddDestinationController> install(std::shared_ptr<AddDestinationController> controller);

    void showWindow();
    QMainWindow *window();

    // The user's actions.
    void addDestination();
    void clickedUseProxy();
    void clickedUserAuthentication();

    // The browser's data: a cell's text ("name", "type" or "protocol") and the number of rows;
    // the choice table's number of candidates.
    QString objectValueForTableColumn(const QString &column, int row) const;
    int numberOfRowsInTableView() const;
    // A copy of the browser row's record, as asked with no column; nullptr past the rows.
    DestinationInfoPtr recordOfRow(int row) const;
    int numberOfCandidates() const { return int(_printers.size()); }

protected:
    // Return or Enter that no control of the window took presses Add, as a dialog's default
    // button would: the window is a main window, which has none.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Search;

    void windowDidLoad();
    void setUpToolbar();
    void setUpBrowserTable();
    void startBonjour();
    void startAppleTalk();
    void serviceFound(const ServiceBrowser::Service &service);
    void serviceResolved(const ServiceBrowser::Service &service, const QString &hostName);
    void _updateBrowser(const QString &what);
    void _startGetIotTypeThread(const DestinationInfoList &records);
    void _selectTab(const QString &identifier);
    void _setEnabledHttpControls(bool flag);
    void addFromBrowser();
    void addFromChoice();
    void startPrinterListRequest();
    void sendPrinterListRequest(bool isSecond);
    void printerListReplied(PrinterListQuery *query, bool isSecond);
    void showConnectionFailure(const PrinterListQuery::Outcome &outcome);
    void showCandidates(const QStringList &names, const DestinationInfo &typed);
    QIcon image(const QString &name) const;

    const Bundle &bundle_;
    AppPreference &preferences_;
    PreferenceWinController &preferenceWindow_;
    Services services_;
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Ui::AddDestination> ui_;
    QTabWidget *_tabView = nullptr;
    QTableView *_defaultBrowser = nullptr;
    QTableWidget *_printerTable = nullptr;
    QPushButton *_addButton = nullptr;
    HttpDestinationFields fields_;
    QStandardItemModel *browserModel_ = nullptr;
    std::unique_ptr<ServiceBrowser> browser_;
    bool toldNoBonjour_ = false;
    // What the lookup jobs share with the window.
    std::shared_ptr<Search> search_;
    DetachedWorkers workers_{workerThreads};
    // The browser's rows as last reloaded.
    DestinationInfoList rows_;
    DestinationInfoList _printers;
    QPointer<PrinterListQuery> query_;
};
