/*
 * Collects destinations from announced HTTP services, from AppleTalk lookups on worker threads and
 * from a server whose address the user types. The two searches append records to one shared list
 * under a lock; the main thread then copies that list into rows_ and rebuilds the table, so a row
 * number refers to the latest copy. Jobs hold the shared Search object instead of the window and
 * reach the window through queued calls. Add acts on the tab in front: it passes on the selected
 * row or candidate, or sends the printer-list command twice and turns the second reply into
 * candidates. Widgets and Search exist only after windowDidLoad has run.
 */
#include "AddDestinationController.h"

#include "AlertUtil.h"
#include "ControlUtil.h"
#include "MemoryCredentialStore.h"
#include "PreferenceWinController.h"
#include "PrinterListQuery.h"
#include "ProcessVariant.h"
#include "RLLocalizedString.h"
#include "TamselExtensionMethods.h"
#include "ui_AddDestination.h"

#include "Bundle.h"
#include "Console.h"
#include "Failure.h"
#include "ProcessObjectSlot.h"
#include "Presenter.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

const QString AddDestinationController::browserTabIdentifier = QStringLiteral("AddDestinationByDefaultBrowser");
const QString AddDestinationController::httpTabIdentifier = QStringLiteral("AddDestinationByHttp");
const QString AddDestinationController::choiceTabIdentifier = QStringLiteral("AddDestinationSelectPrinter");
// startAppleTalk puts the product's own type in front of these five, which makes six lookups.
const QStringList AddDestinationController::familyNbpTypes = {
    QStringLiteral("LaserWriter"), QStringLiteral("PressServer"), QStringLiteral("ColorPressServer"),
    QStringLiteral("ProductionPrinter"), QStringLiteral("PrintServer")};

namespace {

// These keys name the columns in the model's header and in objectValueForTableColumn; the second
// also serves as the lookup key for its column's title.
const QString nameColumn = QStringLiteral("name");
const QString typeColumn = QStringLiteral("type");
const QString protocolColumn = QStringLiteral("protocol");
const QString httpType = QStringLiteral("http");
const QString serviceType = QStringLiteral("_http._tcp");
// The words _updateBrowser accepts. The first two have the same effect, a full reload;
// threadWillExit enables Add and leaves the table alone.
const QString updateBrowser = QStringLiteral("updateBrowser");
const QString reloadData = QStringLiteral("reloadData");
const QString threadWillExit = QStringLiteral("threadWillExit");

ProcessObjectSlot<AddDestinationController> &controllerSlot()
{
    // Built at the first call, so it does not depend on the order in which static objects of
    // different source files are constructed.
    static ProcessObjectSlot<AddDestinationController> slot("add-destination window");
    return slot;
}

// Announced services and typed destinations are HTTP ones; what a lookup finds is named by its
// AppleTalk type.
bool isHttpRecord(const DestinationInfo &destination)
{
    return destination.nbpType() == httpType;
}

} // namespace

// What the window shares with its lookup jobs, which may outlive it: the found destinations
// under their lock, the tool, and the window while it is there to be told.
struct AddDestinationController::Search {
    AppleTalkCommandWrapper appleTalk;
    // Guards the fields of the records as well as the list. The list, rows_ and the running jobs
    // point to the same DestinationInfo objects, so reading a record without this lock can meet a
    // job that is writing to it.
    std::mutex _lockForDestinations;
    DestinationInfoList destinations;
    // Held both while a call is posted and while the destructor clears receiver, so the window
    // cannot go away between the test for null and the posting.
    std::mutex receiverLock;
    AddDestinationController *receiver = nullptr;

    explicit Search(AppleTalkCommandWrapper tool) : appleTalk(std::move(tool)) {}

    // Can be called from a worker thread. The call is copied into an event that runs later on the
    // window's thread; Qt drops such an event when its receiver is destroyed first, so the
    // captured pointer is not used after the window's end.
    template <typename Call>
    void tellWindow(Call call)
    {
        std::lock_guard lock(receiverLock);
        if (receiver)
            QMetaObject::invokeMethod(receiver, [window = receiver, call] { call(*window); }, Qt::QueuedConnection);
    }
    // Records are added at the end and not compared with those present. Earlier records therefore
    // keep their row numbers, on which _updateBrowser relies to restore the selection.
    void append(const DestinationInfoList &found)
    {
        std::lock_guard lock(_lockForDestinations);
        destinations.insert(destinations.end(), found.begin(), found.end());
    }
    // Copies the pointers, not the records: whoever reads a record's fields through the result
    // still has to take the lock.
    DestinationInfoList snapshot()
    {
        std::lock_guard lock(_lockForDestinations);
        return destinations;
    }
};

// Stores references to the bundle, the preferences and the preferences window, which must outlive
// this object. No widget is made and no search begins before window() is first called.
AddDestinationController::AddDestinationController(const Bundle &bundle, AppPreference &preferences,
                                                   PreferenceWinController &preferenceWindow, Services services)
    : bundle_(bundle), preferences_(preferences), preferenceWindow_(preferenceWindow), services_(std::move(services))
{
}

AddDestinationController::~AddDestinationController()
{
    // There is no Search when the window was never loaded. Taking the lock waits for a job that is
    // just posting a call; jobs that end later find no receiver and merely append to a list that
    // goes away with the last of them.
    if (search_) {
        std::lock_guard lock(search_->receiverLock);
        search_->receiver = nullptr;
    }
}

AddDestinationController *AddDestinationController::sharedInstance()
{
    // The caller borrows the pointer while the slot keeps the ownership, so it should not be held
    // across a call of install.
    return controllerSlot().shared().get();
}

std::shared_ptr<AddDestinationController> AddDestinationController::install(
    std::shared_ptr<AddDestinationController> controller)
{
    return controllerSlot().exchange(std::move(controller));
}

QMainWindow *AddDestinationController::window()
{
    // Loading happens on the first request, and with it the start of the searches. windowDidLoad
    // sets window_ before anything else, so asking for the window again during loading does not
    // load it twice.
    if (!window_)
        windowDidLoad();
    return window_.get();
}

void AddDestinationController::showWindow()
{
    // window() comes first because it creates window_, which the next two lines use. Raising and
    // activating bring forward a window that was already open behind others.
    window()->show();
    window_->raise();
    window_->activateWindow();
}

QIcon AddDestinationController::image(const QString &name) const
{
    return QIcon(bundle_.pathForResource(name, QStringLiteral("png")));
}

void AddDestinationController::windowDidLoad()
{
    window_ = std::make_unique<QMainWindow>();
    ui_ = std::make_unique<Ui::AddDestination>();
    ui_->setupUi(window_.get());
    // These pointers are borrowed: the widgets belong to window_ and end with it.
    _tabView = ui_->_tabView;
    _defaultBrowser = ui_->_defaultBrowser;
    _printerTable = ui_->_printerTable;
    _addButton = ui_->_addButton;
    // The toolbar chooses the tab.
    _tabView->tabBar()->hide();
    window_->setWindowTitle(RLLocalizedString(QStringLiteral("Add Destination")));
    _addButton->setText(RLLocalizedString(QStringLiteral("Add")));
    connect(_addButton, &QPushButton::clicked, this, &AddDestinationController::addDestination);
    window_->installEventFilter(this);

    // The widgets are assigned by position, so their order must follow the order of the members of
    // HttpDestinationFields.
    fields_ = HttpDestinationFields{ui_->mSettingName, ui_->mServerAddress, ui_->mIsUseProxy, ui_->mProxyHost,
                                    ui_->mProxyPort, ui_->mIsUseAuthentication, ui_->mUserName, ui_->mPassword,
                                    ui_->_titleDestinationName, ui_->_titleServerAddress, ui_->mProxyCaption1,
                                    ui_->mProxyCaption2, ui_->mAuthCaption1, ui_->mAuthCaption2};
    const bool launcher = ProcessVariant::isLauncher();
    // The launcher's fields are those of its HTTP destination dialog.
    if (launcher) {
        fields_.removeProxySettings();
        const QString ascii = HttpDestinationFields::asciiPrintableCharacterSet();
        fields_.attachFieldLimits(ascii, ascii);
    } else {
        fields_.attachFieldLimits(HttpDestinationFields::printableCharacterSet());
    }
    fields_.localizeTitles();
    connect(ui_->mIsUseProxy, &QCheckBox::clicked, this, &AddDestinationController::clickedUseProxy);
    connect(ui_->mIsUseAuthentication, &QCheckBox::clicked, this, &AddDestinationController::clickedUserAuthentication);
    if (fields_.useProxy)
        fields_.useProxy->setChecked(false);
    // Setting the box from code does not emit clicked, so the handler is called by hand to bring
    // the proxy controls in line with the box.
    clickedUseProxy();

    _printerTable->setColumnCount(1);
    _printerTable->setHorizontalHeaderLabels({RLLocalizedString(QStringLiteral("printer"))});
    setUpToolbar();
    setUpBrowserTable();
    // Add waits for the AppleTalk lookups; the launcher runs none.
    _addButton->setEnabled(launcher);

    // The Search and its receiver must be in place before the searches start, because their
    // results are appended to it and reported through it. The table's model was made above for the
    // same reason: each result ends in _updateBrowser, which refills that model.
    search_ = std::make_shared<Search>(services_.appleTalk);
    search_->receiver = this;
    startBonjour();
    if (!launcher)
        startAppleTalk();
    _selectTab(browserTabIdentifier);
}

void AddDestinationController::setUpToolbar()
{
    // An action group is exclusive unless told otherwise, so checking one item unchecks the other.
    auto *selectable = new QActionGroup(ui_->ToolbarForTabView);
    // The choice tab has no item here; showCandidates brings it forward when there are several
    // printers to choose from.
    const std::pair<QString, QString> items[] = {{browserTabIdentifier, QStringLiteral("AppleTalk")},
                                                 {httpTabIdentifier, QStringLiteral("Http")}};
    for (const auto &[identifier, label] : items) {
        QAction *item = ui_->ToolbarForTabView->addAction(
            image(identifier == httpTabIdentifier ? QStringLiteral("HttpProtocol") : QStringLiteral("AppleTalkProtocol")),
            RLLocalizedString(label));
        item->setObjectName(identifier);
        item->setCheckable(true);
        selectable->addAction(item);
        // The init-capture gives the handler its own copy of the identifier, since the array it
        // comes from ends with this method.
        connect(item, &QAction::triggered, this, [this, identifier = identifier] { _selectTab(identifier); });
    }
}

void AddDestinationController::setUpBrowserTable()
{
    browserModel_ = new QStandardItemModel(0, 3, this);
    const QString identifiers[] = {nameColumn, typeColumn, protocolColumn};
    const QString titles[] = {RLLocalizedString(QStringLiteral("Printer Name")), RLLocalizedString(typeColumn),
                              RLLocalizedString(QStringLiteral("Protocol"))};
    for (int column = 0; column < 3; ++column) {
        browserModel_->setHeaderData(column, Qt::Horizontal, titles[column]);
        // The untranslated key is stored beside the visible title, under a role of its own, so a
        // column can be told apart in any language.
        browserModel_->setHeaderData(column, Qt::Horizontal, identifiers[column], columnIdentifierRole);
    }
    _defaultBrowser->setModel(browserModel_);
    // Column 0 is to take the spare width, so the last column must not stretch as well.
    _defaultBrowser->horizontalHeader()->setStretchLastSection(false);
    _defaultBrowser->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// ---- Bonjour

void AddDestinationController::startBonjour()
{
    // Calling an empty std::function would throw, hence the test. Without a browser the window
    // still works and simply has no Bonjour rows.
    browser_ = services_.makeBrowser ? services_.makeBrowser() : nullptr;
    if (!browser_)
        return;
    // Connected before the search begins, so that no early result is missed.
    connect(browser_.get(), &ServiceBrowser::serviceFound, this, &AddDestinationController::serviceFound);
    connect(browser_.get(), &ServiceBrowser::serviceResolved, this, &AddDestinationController::serviceResolved);
    connect(browser_.get(), &ServiceBrowser::didNotSearch, this, [this](const QString &reason) {
        // Without a daemon every browser would say so: once is enough.
        if (!toldNoBonjour_)
            Console::line(QStringLiteral("##### didNotSearch: %1").arg(reason));
        toldNoBonjour_ = true;
    });
    browser_->searchForServicesOfType(serviceType);
}

void AddDestinationController::serviceFound(const ServiceBrowser::Service &service)
{
    // The host is not known yet, so the record starts without a zone. A service "Office" first
    // shows an empty name and "Office" as its type; once it resolves to the host "lab", the name
    // column shows "lab".
    auto record = std::make_shared<DestinationInfo>();
    record->setNbpType(httpType);
    record->setHttpDestinationName(service.name);
    // Appended before resolving, because serviceResolved fills in records that are already in the
    // list and creates none.
    search_->append({record});
    browser_->resolve(service, resolveTimeoutMs);
    _updateBrowser(updateBrowser);
}

void AddDestinationController::serviceResolved(const ServiceBrowser::Service &service, const QString &hostName)
{
    {
        // The inner block releases the lock before _updateBrowser is called. That method takes the
        // same lock through snapshot, and a std::mutex locked twice by one thread would deadlock.
        std::lock_guard lock(search_->_lockForDestinations);
        // The loop goes on after a match, so when a service was reported twice under one name both
        // records get the host.
        for (const DestinationInfoPtr &record : search_->destinations) {
            if (isHttpRecord(*record) && record->httpDestinationName() == service.name)
                record->setNbpZone(hostName);
        }
    }
    _updateBrowser(updateBrowser);
}

// ---- AppleTalk

void AddDestinationController::startAppleTalk()
{
    // Asked once on the calling thread; the jobs below receive a copy.
    const QString zone = search_->appleTalk.myZone();
    QStringList types{preferences_.nbpTypeWithAppName()};
    types += familyNbpTypes;
    for (const QString &type : types) {
        // _threadGatherPapDestination: everything it needs travels with it.
        workers_.submit([search = search_, zone, type] {
            DestinationInfoList found;
            // A store of the job's own, needed because the conversion asks for one; the shared
            // credential store is not touched from the worker.
            MemoryCredentialStore noPasswords;
            // In AppleTalk's name binding "=" stands for any object name, so this asks for
            // whatever is registered under the type in the zone, up to 100 entries. A lookup
            // without a result counts as an empty one.
            const std::optional<PlistArray> entries =
                search->appleTalk.nbpLookup(QStringLiteral("="), type, zone, lookupMaximum);
            for (const PlistValue &entry : entries.value_or(PlistArray())) {
                // An entry that cannot be turned into a record gives null and is skipped; the
                // others are kept.
                DestinationInfoPtr record = DestinationInfo::destinationInfoWithDictionary(entry, noPasswords);
                if (!record)
                    continue;
                record->setNbpZone(zone);
                found.push_back(std::move(record));
            }
            // Appended before the window is told, so the reload that follows finds the new
            // records. The function posted next captures the same pointers, which lets the type
            // queries update the records the list holds.
            search->append(found);
            search->tellWindow([found](AddDestinationController &window) {
                window._updateBrowser(updateBrowser);
                window._startGetIotTypeThread(found);
            });
            // Posted after the reload of the same job and also when nothing was found. Each job
            // posts it, so the first lookup to end enables Add and the later ones change nothing.
            search->tellWindow([](AddDestinationController &window) { window._updateBrowser(threadWillExit); });
        });
    }
}

void AddDestinationController::_startGetIotTypeThread(const DestinationInfoList &records)
{
    for (const DestinationInfoPtr &record : records) {
        // _threadGetIotType
        workers_.submit([search = search_, record] {
            // The query works on a copy taken under the lock. Holding the lock during the query
            // would block the table and the other jobs until the node answers.
            DestinationInfo node;
            {
                std::lock_guard lock(search->_lockForDestinations);
                node = *record;
            }
            const qint32 iotType = search->appleTalk.getIotTypeForNode(node);
            // Zero counts as no answer: the record keeps its type and the table is not reloaded.
            if (iotType == 0)
                return;
            {
                std::lock_guard lock(search->_lockForDestinations);
                // The answer packs two 16-bit numbers, the type in the upper half: 0x000D0002
                // gives type 13 and subtype 2. The conversion to unsigned makes the shift bring in
                // zeros even for a negative value.
                record->setIotType(int((quint32(iotType) >> 16) & 0xFFFF));
                record->setIotSubType(int(quint32(iotType) & 0xFFFF));
            }
            search->tellWindow([](AddDestinationController &window) { window._updateBrowser(reloadData); });
        });
    }
}

void AddDestinationController::_updateBrowser(const QString &what)
{
    if (what == threadWillExit) {
        _addButton->setEnabled(true);
        return;
    }
    // Emptying the model drops the current index, so the selection is remembered first and
    // restored by row number at the end.
    const QModelIndex selected = _defaultBrowser->currentIndex();
    // Must come before the cells are made, because objectValueForTableColumn reads from rows_.
    rows_ = search_->snapshot();
    // Removes the rows and keeps the header, whereas clear() would also drop the titles and the
    // column keys.
    browserModel_->setRowCount(0);
    for (int row = 0; row < int(rows_.size()); ++row) {
        QList<QStandardItem *> cells;
        for (const QString &column : {nameColumn, typeColumn, protocolColumn})
            cells.append(new QStandardItem(objectValueForTableColumn(column, row)));
        browserModel_->appendRow(cells);
    }
    if (selected.isValid())
        _defaultBrowser->selectRow(selected.row());
}

QString AddDestinationController::objectValueForTableColumn(const QString &column, int row) const
{
    // Answers a null string for a row out of range or before the window has loaded.
    if (row < 0 || row >= numberOfRowsInTableView() || !search_)
        return QString();
    // A job may be storing this record's type at the same moment, so the fields are read under the
    // lock.
    std::lock_guard lock(search_->_lockForDestinations);
    const DestinationInfo &record = *rows_[std::size_t(row)];
    // For an HTTP record the zone holds the resolved host, which is shown as its name; an
    // AppleTalk record shows its object name.
    if (column == nameColumn)
        return isHttpRecord(record) ? record.nbpZone() : record.nbpObject();
    if (column == typeColumn)
        return record.httpDestinationName();
    if (column == protocolColumn)
        return isHttpRecord(record) ? QStringLiteral("Bonjour") : QStringLiteral("AppleTalk");
    return QString();
}

int AddDestinationController::numberOfRowsInTableView() const
{
    return int(rows_.size());
}

DestinationInfoPtr AddDestinationController::recordOfRow(int row) const
{
    if (row < 0 || row >= numberOfRowsInTableView())
        return nullptr;
    // search_ needs no test here: rows_ is filled from it, so a valid row implies that it exists.
    std::lock_guard lock(search_->_lockForDestinations);
    // The copy separates the caller's record from the shared one, so a type query that ends later
    // does not change a destination already handed over.
    return std::make_shared<DestinationInfo>(*rows_[std::size_t(row)]);
}

// ---- the tabs and Add

void AddDestinationController::_selectTab(const QString &identifier)
{
    selectTabOfToolbarItem(_tabView, ui_->ToolbarForTabView, identifier);
}

void AddDestinationController::clickedUseProxy()
{
    fields_.clickedUseProxy();
}

void AddDestinationController::clickedUserAuthentication()
{
    fields_.clickedUserAuthentication();
}

void AddDestinationController::_setEnabledHttpControls(bool flag)
{
    fields_.setEnabledControls(flag, true);
}

void AddDestinationController::addDestination()
{
    // The page's object name decides, so the pages in the interface file must bear the
    // identifiers. A page with another name is treated like the HTTP tab.
    const QString tab = _tabView->currentWidget()->objectName();
    if (tab == browserTabIdentifier)
        addFromBrowser();
    else if (tab == choiceTabIdentifier)
        addFromChoice();
    else
        startPrinterListRequest();
}

void AddDestinationController::addFromBrowser()
{
    const QModelIndex selected = _defaultBrowser->currentIndex();
    // With no row selected, Add does nothing.
    if (DestinationInfoPtr record = selected.isValid() ? recordOfRow(selected.row()) : nullptr)
        preferenceWindow_.addDestinationInfo(record);
}

void AddDestinationController::addFromChoice()
{
    if (_printers.empty())
        return;
    const QList<QTableWidgetItem *> selected = _printerTable->selectedItems();
    // Row numbers of this table are indexes into _printers, since showCandidates fills both in the
    // same order. Without a selection the first candidate is taken.
    const int row = selected.isEmpty() ? 0 : selected.first()->row();
    preferenceWindow_.addDestinationInfo(_printers[std::size_t(row)]);
    _printers.clear();
    _printerTable->setRowCount(0);
    // The emptied choice would leave nothing to add: back to the typed destination.
    _selectTab(httpTabIdentifier);
}

bool AddDestinationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_.get() || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries the keypad modifier, which is ignored here; with Shift, Control
    // or another modifier the key is left to the window.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    // The key counts as handled even while Add is disabled.
    if (_addButton->isEnabled())
        _addButton->click();
    return true;
}

// ---- the printer-list request of the HTTP tab

void AddDestinationController::startPrinterListRequest()
{
    // query_ is set while a request is under way, so pressing Add again does not start a second
    // one.
    if (query_ || !fields_.checkRequiredFields())
        return;
    if (preferenceWindow_.isSameNameExists(fields_.settingName->text())) {
        Presenter::instance().beep();
        WarningAlert(RLLocalizedString(QStringLiteral("msgSameHttpSettingExists")));
        fields_.settingName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The controls stay disabled through both requests. printerListReplied enables them again,
    // after a failure or after the second reply, and any new way out of the exchange must do so
    // too.
    _setEnabledHttpControls(false);
    sendPrinterListRequest(false);
}

// The command goes twice to the same address; only the second reply is read. The destination's
// proxy is not applied to either.
void AddDestinationController::sendPrinterListRequest(bool isSecond)
{
    DestinationInfo target;
    fields_.copyInto(target);
    // These switches are turned off in the request's copy only. printerListReplied reads the
    // fields anew, so the destination that is added keeps the user's proxy and authentication
    // settings.
    target.setIsUseProxy(false);
    target.setIsUseAuthentication(false);
    // The window is the query's parent and deletes it if the window goes first.
    auto *query = new PrinterListQuery(target, this);
    query_ = query;
    connect(query, &PrinterListQuery::finished, this, [this, query, isSecond] { printerListReplied(query, isSecond); });
    query->start();
}

void AddDestinationController::printerListReplied(PrinterListQuery *query, bool isSecond)
{
    // Cleared at once, so that the second request or a later press of Add can set it again.
    query_ = nullptr;
    // The query is still emitting the signal that led here, so it must not be deleted directly.
    // Deferred deletion also keeps its outcome readable until this method ends, even while an
    // alert runs its own event loop.
    query->deleteLater();
    const PrinterListQuery::Outcome &outcome = query->outcome();
    if (outcome.failure || !outcome.replied) {
        _setEnabledHttpControls(true);
        showConnectionFailure(outcome);
        return;
    }
    if (!isSecond) {
        sendPrinterListRequest(true);
        return;
    }
    _setEnabledHttpControls(true);
    DestinationInfo typed;
    fields_.copyInto(typed);
    // A reply without a printer list is passed on as an empty one and ends in the alert that no
    // list could be had.
    showCandidates(outcome.printers ? PrinterListQuery::_parsePrinters(*outcome.printers) : QStringList(), typed);
}

// A request that raised says what it raised; one that got no answer says so.
void AddDestinationController::showConnectionFailure(const PrinterListQuery::Outcome &outcome)
{
    if (ProcessVariant::isLauncher()) {
        Console::line(QStringLiteral("###did fail with error: no printer list"));
        Presenter::instance().beep();
        WarningAlert(RLLocalizedString(QStringLiteral("msgNetworkHasBeenDisconnectedDuringTransfer")));
        return;
    }
    QString description = RLLocalizedString(QStringLiteral("msgHttpServerDidNotAnswer"));
    if (outcome.failure) {
        // An exception_ptr cannot be inspected directly. Throwing it again makes it the current
        // exception, from which the reason can be taken.
        try {
            std::rethrow_exception(outcome.failure);
        } catch (...) {
            description = Failure::fromCurrentException().reason();
        }
    }
    Console::line(QStringLiteral("###did fail with error %1").arg(description));
    WarningAlert(description);
}

void AddDestinationController::showCandidates(const QStringList &names, const DestinationInfo &typed)
{
    const QStringList prefixes = preferences_.supportedIotTypesWithAppName();
    DestinationInfoList candidates;
    for (const QString &name : names) {
        if (!PrinterListQuery::_checkName(name, prefixes))
            continue;
        // Each candidate is a full copy of the typed destination with a printer name of its own,
        // so adding one does not affect the others.
        auto candidate = std::make_shared<DestinationInfo>(typed);
        candidate->setNbpType(httpType);
        candidate->setNbpObject(name);
        // The launcher's printer is of the product its name's code names.
        if (ProcessVariant::isLauncher())
            TamselExtensionMethods::setupIotType(*candidate, bundle_);
        candidates.push_back(std::move(candidate));
    }
    if (candidates.empty()) {
        Presenter::instance().beep();
        WarningAlert(RLLocalizedString(QStringLiteral("msgHttpCantGetPrinterList")));
        return;
    }
    // A single match needs no choice and is added at once.
    if (candidates.size() == 1) {
        preferenceWindow_.addDestinationInfo(candidates.front());
        return;
    }
    _printers = std::move(candidates);
    _printerTable->setRowCount(numberOfCandidates());
    for (int row = 0; row < numberOfCandidates(); ++row)
        _printerTable->setItem(row, 0, new QTableWidgetItem(_printers[std::size_t(row)]->nbpObject()));
    // The first row is selected beforehand, so Add works without a click in the table.
    _printerTable->selectRow(0);
    _selectTab(choiceTabIdentifier);
}
