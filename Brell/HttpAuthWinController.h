#pragma once

#include "AppPreference.h"
#include "HttpDestinationFields.h"
#include "PrinterListQuery.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QDialog;
class QPushButton;
class QTableWidget;
namespace Ui {
class HttpAuthentication;
}

// The modal dialog in which the user adds or edits one HTTP destination: a setting name, the
// print server's address, an optional proxy and its login. OK asks the server for its printer
// list on a worker thread (the dialog stays in its modal run, its fields disabled), keeps the
// printers of this product, lets the user pick one when there are several ("Select printer"),
// and completes the destination with the chosen printer, named without its five-character
// product prefix. Cancel, Escape or closing the window ends the run and abandons a query under
// way: its transfer is aborted and its completion does nothing. The window comes from the
// interface file "HttpAuthentication", loaded when first needed; its frame is kept in the
// defaults. Main thread. Made by start-up (ProcessObjects), never by a static.
//
// The launcher's dialog (ProcessVariant) has no proxy or authentication settings; its name field
// takes the ASCII characters from space to tilde. The printers it keeps must be of the selected
// product: a printer of another product ends the query ("msgHttpInvalidProduct"). A chosen
// printer's product code goes into `nbpProduct`, the rest of its name into `nbpObject`; the
// destination takes its name, address, type, printer and product code, not the device type.
class HttpAuthWinController : public QObject {
    Q_OBJECT
public:
    static constexpr int okCode = 1;
    static constexpr int cancelCode = 0;
    static inline const QString frameKey = QStringLiteral("NSWindow Frame HttpAuthenticationWindow");
    // Printer names begin with the product's code, which the destination does not keep.
    static constexpr int printerPrefixLength = 5;

    HttpAuthWinController();
    ~HttpAuthWinController() override;
    // The one dialog of the process, as start-up registered it (see ProcessObjectSlot.h).
    static HttpAuthWinController &sharedInstance();
    static std::shared_ptr<HttpAuthWinController> install(std::shared_ptr<HttpAuthWinController> controller);

    // Runs the dialog over the destination and returns when it has ended. True when a printer
    // was found and chosen: the destination then takes the typed values and the printer (see
    // the .cpp); otherwise it is left unchanged. When adding, a name already in the list is
    // refused.
    bool showHttpAuthWin(DestinationInfo &destination, const DestinationInfoList &curList, bool forAdd);

    // The controls' actions.
    void okButton();
    void cancelButton();
    void clickedUseProxy();
    void clickedUserAuthentication();
    void okButtonFromSub();
    void cancelButtonFromSub();

    // The choice window's table: one row per candidate, showing its printer name.
    int numberOfRowsInTableView() const { return int(_printers.size()); }
    QString objectValueForRow(int row) const;

    // The windows, loaded when first asked for.
    QDialog *window();
    QDialog *selectPrinterWindow();

private:
    void windowDidLoad();
    void loadSelectPrinterWindow();
    void _setEnabledControls(bool flag);
    bool endEditingInWindow();
    void startQuery();
    void _updateAfterThreadExit(PrinterListQuery *query);
    bool showQueryFailure(const PrinterListQuery &query);
    // The candidates, or the key of the message that ends the query.
    struct Candidates {
        std::vector<DestinationInfoPtr> printers;
        QString failureKey;
    };
    Candidates _candidatesFrom(const PrinterListQuery::Outcome &outcome) const;
    Candidates _launcherCandidatesFrom(const QStringList &names, const QString &host) const;
    DestinationInfoPtr candidate(const QString &host, const QString &printer) const;
    int runPrinterChoice();
    void endRunFromQuery(int outcome);
    void abandonQuery();
    void _setHttpDestination(const DestinationInfo &destination);
    void _setPrinters(std::vector<DestinationInfoPtr> printers) { _printers = std::move(printers); }
    void copyResultInto(DestinationInfo &destination) const;

    QPointer<QDialog> _window;
    std::unique_ptr<Ui::HttpAuthentication> ui_;
    HttpDestinationFields fields_;
    QPushButton *_okButton = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPointer<QDialog> mSelectPrinterWindow;
    QTableWidget *mPrinterListView = nullptr;
    QPushButton *_selectPrinterDialogCancelButton = nullptr;

    bool _isForAdd = false;
    std::unique_ptr<DestinationInfo> _httpDestination;
    std::vector<DestinationInfoPtr> _printers;
    int _printerSelectDlgResult = 1;
    QList<const DestinationInfo *> _destinationsArray;
    // The query under way; it belongs to this object until it ends or is abandoned.
    QPointer<PrinterListQuery> query_;
    bool endedByQuery_ = false;
};
