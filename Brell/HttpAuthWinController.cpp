/*
 * Runs the modal dialog that adds or edits an HTTP destination and finds its printer on the
 * server. OK checks the fields, copies them into a working record and starts a query; its
 * completion turns the printer names into candidates, each a copy of that record, and takes a
 * single one directly or asks the user to choose. The chosen candidate becomes the working record,
 * and the caller's destination is written from it after the modal run has ended with a choice. At
 * most one query is current, held in query_, and a completion from any other is ignored.
 */
#include "HttpAuthWinController.h"

#include "ui_HttpAuthentication.h"

#include "AlertUtil.h"
#include "FieldFormatter.h"
#include "ProcessVariant.h"
#include "RLLocalizedString.h"

#include "Failure.h"
#include "Presenter.h"
#include "ProcessObjectSlot.h"
#include "UserDefaults.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The slot is made on the first call; the dialog object in it comes from install.
ProcessObjectSlot<HttpAuthWinController> &dialogSlot()
{
    static ProcessObjectSlot<HttpAuthWinController> slot("HTTP destination dialog");
    return slot;
}
}

// The working record exists from the start, since OK and the candidates dereference it without a
// check.
HttpAuthWinController::HttpAuthWinController() : _httpDestination(std::make_unique<DestinationInfo>())
{
}

HttpAuthWinController::~HttpAuthWinController()
{
    // Both windows are created without a parent, so they are deleted here, and their child widgets
    // go with them. The guarded pointers read null if a window is already gone, and deleting null
    // does nothing.
    delete mSelectPrinterWindow.data();
    delete _window.data();
}

HttpAuthWinController &HttpAuthWinController::sharedInstance()
{
    return dialogSlot().get();
}

std::shared_ptr<HttpAuthWinController> HttpAuthWinController::install(std::shared_ptr<HttpAuthWinController> controller)
{
    return dialogSlot().exchange(std::move(controller));
}

QDialog *HttpAuthWinController::window()
{
    // _window and ui_ must both be set before windowDidLoad, which reads the widgets and restores
    // the window's frame. If the window has been destroyed elsewhere, the guarded pointer is null
    // and everything is built and connected again.
    if (!_window) {
        _window = new QDialog;
        ui_ = std::make_unique<Ui::HttpAuthentication>();
        ui_->setupUi(_window);
        windowDidLoad();
    }
    return _window;
}

void HttpAuthWinController::windowDidLoad()
{
    // The widgets are passed by position, so their order here must follow that of
    // HttpDestinationFields.
    fields_ = HttpDestinationFields{ui_->mSettingName, ui_->mServerAddress, ui_->mIsUseProxy, ui_->mProxyHost,
                                    ui_->mProxyPort, ui_->mIsUseAuthentication, ui_->mUserName, ui_->mPassword,
                                    ui_->_titleDestinationName, ui_->_titleServerAddress, ui_->mProxyCaption1,
                                    ui_->mProxyCaption2, ui_->mAuthCaption1, ui_->mAuthCaption2};
    _okButton = ui_->_okButton;
    _cancelButton = ui_->_cancelButton;
    if (ProcessVariant::isLauncher()) {
        fields_.removeProxySettings();
        const QString ascii = HttpDestinationFields::asciiPrintableCharacterSet();
        fields_.attachFieldLimits(ascii, ascii);
    } else {
        fields_.attachFieldLimits(HttpDestinationFields::printableCharacterSet());
    }
    fields_.localizeTitles();
    _okButton->setText(RLLocalizedString(QStringLiteral("OK")));
    _cancelButton->setText(RLLocalizedString(QStringLiteral("Cancel")));

    connect(_okButton, &QPushButton::clicked, this, &HttpAuthWinController::okButton);
    connect(_cancelButton, &QPushButton::clicked, this, &HttpAuthWinController::cancelButton);
    // clicked is emitted for the user's clicks but not for setChecked, so checking a box from the
    // program does not run these two actions.
    connect(ui_->mIsUseProxy, &QCheckBox::clicked, this, &HttpAuthWinController::clickedUseProxy);
    connect(ui_->mIsUseAuthentication, &QCheckBox::clicked, this, &HttpAuthWinController::clickedUserAuthentication);
    // Read just when the window is built; later runs reuse the same window. Without a saved frame
    // the interface file's size stands.
    const QByteArray frame = UserDefaults::standard().objectForKey(frameKey).toData();
    if (!frame.isEmpty())
        _window->restoreGeometry(frame);
}

QDialog *HttpAuthWinController::selectPrinterWindow()
{
    if (!mSelectPrinterWindow)
        loadSelectPrinterWindow();
    return mSelectPrinterWindow;
}

void HttpAuthWinController::loadSelectPrinterWindow()
{
    // The table and buttons get this window as parent and are deleted with it; the plain pointers
    // to them are valid as long as it lives.
    mSelectPrinterWindow = new QDialog;
    mSelectPrinterWindow->setObjectName(QStringLiteral("SelectPrinter"));
    mSelectPrinterWindow->setWindowTitle(RLLocalizedString(QStringLiteral("Select printer")));
    mPrinterListView = new QTableWidget(0, 1, mSelectPrinterWindow);
    mPrinterListView->setObjectName(QStringLiteral("mPrinterListView"));
    mPrinterListView->setHorizontalHeaderLabels({RLLocalizedString(QStringLiteral("Printer"))});
    mPrinterListView->horizontalHeader()->setStretchLastSection(true);
    mPrinterListView->verticalHeader()->hide();
    mPrinterListView->setSelectionMode(QAbstractItemView::SingleSelection);
    mPrinterListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    mPrinterListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *ok = new QPushButton(RLLocalizedString(ProcessVariant::isLauncher() ? QStringLiteral("select") : QStringLiteral("OK")),
                               mSelectPrinterWindow);
    ok->setObjectName(QStringLiteral("_selectPrinterDialogOkButton"));
    ok->setDefault(true);
    _selectPrinterDialogCancelButton = new QPushButton(RLLocalizedString(QStringLiteral("Cancel")), mSelectPrinterWindow);
    _selectPrinterDialogCancelButton->setObjectName(QStringLiteral("_selectPrinterDialogCancelButton"));
    // Without this, Cancel would become the default button on getting the focus, and Return would
    // then press it instead of OK.
    _selectPrinterDialogCancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_selectPrinterDialogCancelButton);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(mSelectPrinterWindow);
    layout->addWidget(mPrinterListView);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &HttpAuthWinController::okButtonFromSub);
    // A double click counts as OK. The signal's row and column are dropped, because the choice is
    // read from the table's selection once the window has closed.
    connect(mPrinterListView, &QTableWidget::cellDoubleClicked, this, &HttpAuthWinController::okButtonFromSub);
    connect(_selectPrinterDialogCancelButton, &QPushButton::clicked, this, &HttpAuthWinController::cancelButtonFromSub);
}

QString HttpAuthWinController::objectValueForRow(int row) const
{
    // A row outside the list gives a null string instead of an access past the end of the vector.
    return row >= 0 && row < numberOfRowsInTableView() ? _printers[size_t(row)]->nbpObject() : QString();
}

// Showing: the title and the name field tell adding from editing; the fields show the given
// destination. The working record is not loaded from it: a destination completed here takes
// its device type and sub-type from the working record.
bool HttpAuthWinController::showHttpAuthWin(DestinationInfo &destination, const DestinationInfoList &curList, bool forAdd)
{
    // Comes first because loading the window is what fills fields_, used further down.
    QDialog *dialog = window();
    _isForAdd = forAdd;
    // The array holds bare pointers into curList, which belongs to the caller, so it is emptied
    // again as soon as the run is over.
    _destinationsArray.clear();
    for (const DestinationInfoPtr &info : curList)
        _destinationsArray.append(info.get());
    dialog->setWindowTitle(RLLocalizedString(forAdd ? QStringLiteral("strAddHttpSetting") : QStringLiteral("strEditHttpSetting")));
    fields_.fill(destination);
    // Uses _isForAdd, so that flag must already be set.
    _setEnabledControls(true);
    (forAdd ? fields_.settingName : fields_.serverAddress)->setFocus(Qt::OtherFocusReason);
    // The run counts as cancelled until a query ends it, which covers Cancel, Escape and closing
    // the window alike.
    endedByQuery_ = false;

    Presenter::instance().runModal(dialog);
    // The user may have closed the dialog while a query was running; its late completion must not
    // act on a finished run.
    abandonQuery();
    _destinationsArray.clear();
    // The frame is kept after a cancelled run too.
    UserDefaults::standard().setObject(frameKey, dialog->saveGeometry());
    // Both tests are needed: _printerSelectDlgResult may still hold okCode from an earlier run,
    // and a query also ends the run when the user cancels the choice of printer. In that case
    // endedByQuery_ is true but the result is 0, so the destination stays untouched.
    if (!endedByQuery_ || _printerSelectDlgResult != okCode)
        return false;
    copyResultInto(destination);
    return true;
}

void HttpAuthWinController::copyResultInto(DestinationInfo &destination) const
{
    const DestinationInfo &working = *_httpDestination;
    destination.setNbpObject(working.nbpObject());
    destination.setNbpType(working.nbpType());
    destination.setNbpZone(working.nbpZone());
    // The launcher returns early, leaving the caller's device type, proxy, login and host name as
    // they were.
    if (ProcessVariant::isLauncher()) {
        destination.setHttpDestinationName(working.httpDestinationName());
        destination.setNbpProduct(working.nbpProduct());
        return;
    }
    destination.setIotType(working.iotType());
    destination.setIotSubType(working.iotSubType());
    destination.setHttpDestinationName(working.httpDestinationName());
    destination.setIsUseProxy(working.isUseProxy());
    destination.setProxyHost(working.proxyHost());
    destination.setProxyPort(working.proxyPort());
    destination.setIsUseAuthentication(working.isUseAuthentication());
    destination.setUserName(working.userName());
    destination.setPassword(working.password());
    // The zone was set to the host of the address that answered, so the host name follows the
    // server reached rather than the text typed.
    destination.setHostName(working.nbpZone());
}

void HttpAuthWinController::okButton()
{
    // A second OK during a query does nothing, which keeps query_ the single current one.
    if (query_)
        return;
    // Editing is ended first, so a formatter that refuses shows its own message and the check for
    // required fields is not reached.
    if (!endEditingInWindow() || !fields_.checkRequiredFields())
        return;
    // Compares the formatter's reading of the field, which for an escaping formatter differs from
    // the text shown.
    const QString name = FieldFormatter::objectValue(fields_.settingName);
    if (_isForAdd && HttpDestinationFields::isSameNameExists(_destinationsArray, name)) {
        Presenter::instance().beep();
        WarningAlert(RLLocalizedString(QStringLiteral("msgSameHttpSettingExists")));
        fields_.settingName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Must precede startQuery: the query is built from the working record, and the candidates are
    // later copied from it.
    fields_.copyInto(*_httpDestination);
    _setEnabledControls(false);
    startQuery();
}

// The field being edited may refuse to end its editing (a port out of range); it says why.
bool HttpAuthWinController::endEditingInWindow()
{
    // With the focus on a button or check box, or nowhere, the cast gives null and there is no
    // editing to end.
    auto *field = qobject_cast<QLineEdit *>(_window->focusWidget());
    return !field || FieldFormatter::endEditing(field);
}

void HttpAuthWinController::startQuery()
{
    auto *query = new PrinterListQuery(*_httpDestination, this);
    // Set before start, so that the completion finds its query to be the current one. The lambda
    // keeps its own pointer to tell which query has finished.
    query_ = query;
    connect(query, &PrinterListQuery::finished, this, [this, query] { _updateAfterThreadExit(query); });
    query->start();
}

void HttpAuthWinController::_updateAfterThreadExit(PrinterListQuery *query)
{
    // After abandonQuery query_ is null, so a late completion stops here without touching the
    // controls.
    if (query != query_)
        return;
    query_ = nullptr;
    // This runs inside the query's own signal, so deletion has to wait for the event loop; until
    // then the lines below can still read its outcome.
    query->deleteLater();
    _setEnabledControls(true);
    if (showQueryFailure(*query))
        return;
    Candidates candidates = _candidatesFrom(query->outcome());
    if (!candidates.failureKey.isEmpty()) {
        Presenter::instance().beep();
        WarningAlert(RLLocalizedString(candidates.failureKey));
        return;
    }
    _setPrinters(std::move(candidates.printers));
    // _candidatesFrom reports an empty list as a failure, so fewer than two means exactly one here
    // and front() exists.
    if (_printers.size() < 2) {
        _setHttpDestination(*_printers.front());
        endRunFromQuery(okCode);
        return;
    }
    // Cancelling the choice ends the whole dialog as cancelled; it does not return to the fields.
    endRunFromQuery(runPrinterChoice());
}

// A failure raised during the query is shown; the dialog stays open for corrections.
bool HttpAuthWinController::showQueryFailure(const PrinterListQuery &query)
{
    if (!query.outcome().failure)
        return false;
    // Failure::fromCurrentException reads the exception being handled, so the stored one is thrown
    // again to make it current.
    try {
        std::rethrow_exception(query.outcome().failure);
    } catch (...) {
        ExceptionAlert(Failure::fromCurrentException());
    }
    return true;
}

// One candidate per printer of this product: the working record on the server that answered,
// with the printer's name without its product prefix.
HttpAuthWinController::Candidates HttpAuthWinController::_candidatesFrom(const PrinterListQuery::Outcome &outcome) const
{
    const QString cantGetPrinterList = QStringLiteral("msgHttpCantGetPrinterList");
    if (!outcome.url || !outcome.printers)
        return {{}, ProcessVariant::isLauncher() ? QStringLiteral("msgNetworkHasBeenDisconnectedDuringTransfer")
                                                 : cantGetPrinterList};
    const QStringList names = PrinterListQuery::_parsePrinters(*outcome.printers);
    const QString host = outcome.url->host();
    Candidates candidates;
    if (ProcessVariant::isLauncher()) {
        candidates = _launcherCandidatesFrom(names, host);
    } else {
        const QStringList prefixes = AppPreference::sharedInstance().supportedIotTypesWithAppName();
        for (const QString &name : names)
            if (PrinterListQuery::_checkName(name, prefixes))
                candidates.printers.push_back(candidate(host, name.mid(printerPrefixLength)));
    }
    // A key already set by the launcher's filter is kept; an empty list without one gets the
    // general message.
    if (candidates.failureKey.isEmpty() && candidates.printers.empty())
        candidates.failureKey = cantGetPrinterList;
    return candidates;
}

// The launcher keeps the printers of the selected product: a printer of the system's products
// that is of another one ends the query. The product code is the code the name begins with
// (whatever its length), the printer the rest of the name.
HttpAuthWinController::Candidates HttpAuthWinController::_launcherCandidatesFrom(const QStringList &names,
                                                                                  const QString &host) const
{
    AppPreference &preferences = AppPreference::sharedInstance();
    const QStringList prefixes = preferences.supportedIotTypesWithAppName();
    const QString productCode = preferences.selectedProductCode();
    Candidates candidates;
    for (const QString &name : names) {
        // Names that match no supported product are passed over and do not end the query.
        if (!PrinterListQuery::_checkName(name, prefixes))
            continue;
        // The empty code needs its own test because every string starts with an empty one.
        // Returning here also drops the candidates gathered so far.
        if (productCode.isEmpty() || !name.startsWith(productCode))
            return {{}, QStringLiteral("msgHttpInvalidProduct")};
        // With a selected code "abc", the name "abcHall" gives the printer "Hall" and the product
        // "abc".
        DestinationInfoPtr printer = candidate(host, name.mid(productCode.size()));
        printer->setNbpProduct(productCode);
        candidates.printers.push_back(std::move(printer));
    }
    return candidates;
}

DestinationInfoPtr HttpAuthWinController::candidate(const QString &host, const QString &printer) const
{
    // Each candidate is its own copy of the typed settings, so setting its printer changes neither
    // the working record nor the other candidates.
    auto made = std::make_shared<DestinationInfo>(*_httpDestination);
    made->setNbpZone(host);
    made->setNbpType(QStringLiteral("http"));
    made->setNbpObject(printer);
    return made;
}

int HttpAuthWinController::runPrinterChoice()
{
    QDialog *choice = selectPrinterWindow();
    mPrinterListView->setRowCount(numberOfRowsInTableView());
    // The table takes over each new item and deletes the one it replaces, so rows from an earlier
    // query are overwritten.
    for (int row = 0; row < numberOfRowsInTableView(); ++row)
        mPrinterListView->setItem(row, 0, new QTableWidgetItem(objectValueForRow(row)));
    // The first printer is preselected, so pressing OK at once picks it.
    mPrinterListView->selectRow(0);
    mPrinterListView->setFocus(Qt::OtherFocusReason);
    if (Presenter::instance().runModal(choice) != okCode)
        return cancelCode;
    const QList<QTableWidgetItem *> selected = mPrinterListView->selectedItems();
    // The user can clear the selection before pressing OK; that counts as cancelling.
    if (selected.isEmpty())
        return cancelCode;
    // Rows were filled in the order of _printers, so the selected row is also the index of the
    // candidate.
    _setHttpDestination(*_printers[size_t(selected.first()->row())]);
    return okCode;
}

// Closes the dialog with okCode whatever the outcome; showHttpAuthWin reads the real result from
// the two members, which are therefore set before done.
void HttpAuthWinController::endRunFromQuery(int outcome)
{
    _printerSelectDlgResult = outcome;
    endedByQuery_ = true;
    _window->done(okCode);
}

// Does nothing when no query is running, as after a normal end. Clearing query_ also lets the next
// run start a query of its own.
void HttpAuthWinController::abandonQuery()
{
    if (!query_)
        return;
    query_->abandon();
    query_ = nullptr;
}

void HttpAuthWinController::cancelButton()
{
    // Leaves endedByQuery_ false, so showHttpAuthWin answers false and abandons a running query
    // itself.
    window()->done(cancelCode);
}

void HttpAuthWinController::okButtonFromSub()
{
    selectPrinterWindow()->done(okCode);
}

void HttpAuthWinController::cancelButtonFromSub()
{
    selectPrinterWindow()->done(cancelCode);
}

void HttpAuthWinController::clickedUseProxy()
{
    fields_.clickedUseProxy();
}

void HttpAuthWinController::clickedUserAuthentication()
{
    fields_.clickedUserAuthentication();
}

void HttpAuthWinController::_setEnabledControls(bool flag)
{
    fields_.setEnabledControls(flag, _isForAdd);
}

// Copies the values into the existing record, which lives as long as the dialog object; they stay
// there after the run until overwritten.
void HttpAuthWinController::_setHttpDestination(const DestinationInfo &destination)
{
    *_httpDestination = destination;
}
