/*
 * Lets the user edit a list of destinations in a sheet and writes it to the preferences.
 * showSheet() loads the stored list into two vectors that share their records: the one on display,
 * which all edits change, and storedList_, which follows only Add and Edit and is what these two
 * save. OK saves the displayed list, then in the launcher the selected row, and calls the opener
 * back. The model points at the displayed vector, so a change to it must be followed by
 * reloadList(), which also refreshes buttons and captions. Keys typed in a list reach keyDown()
 * through an event filter.
 */
#include "ChooserSheetConroller.h"

#include "ui_Chooser.h"

#include "AlertUtil.h"
#include "ControlUtil.h"
#include "DestinationListModel.h"
#include "HttpAuthWinController.h"
#include "PartialStringExtensionMethods.h"
#include "ProcessVariant.h"
#include "ProductTable.h"
#include "RLLocalizedString.h"

#include "Presenter.h"
#include "ProcessObjectSlot.h"
#include "UserDefaults.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>

namespace {
// The slot is built on the first call, so it does not depend on the order in which static objects
// are initialized.
ProcessObjectSlot<ChooserSheetConroller> &chooserSlot()
{
    static ProcessObjectSlot<ChooserSheetConroller> slot("destination chooser");
    return slot;
}

const QString deleteActionName = QStringLiteral("deleteAction");
const QString selectAllActionName = QStringLiteral("selectAll");

// The timer starts on the first call, so that call returns about 0. Only differences between two
// readings have a meaning.
double steadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}
}

namespace ChooserSheetConrollerExtensionMethods {
// Selects the first row whose "object" column begins with the text.
bool selectRowByPartialString(QAbstractItemView *list, const QString &text, const std::function<bool()> &shouldChange)
{
    return PartialStringExtensionMethods::selectRowWithPartialString(list, text, DestinationListModel::columnIdentifier,
                                                                     shouldChange);
}
}

ChooserSheetConroller::ChooserSheetConroller() : clock_(steadySeconds)
{
    // Every further key restarts the single-shot timer, so a quickly typed word leads to one
    // search, 500 ms after its last key.
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(typeAheadSearchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, &ChooserSheetConroller::searchTypedText);
}

ChooserSheetConroller::~ChooserSheetConroller()
{
    // The pointer is null when the dialog was already destroyed by its opener, and deleting null
    // does nothing. The model and the actions are children of the dialog and go with it.
    delete _window.data();
}

ChooserSheetConroller &ChooserSheetConroller::sharedInstance()
{
    return chooserSlot().get();
}

std::shared_ptr<ChooserSheetConroller> ChooserSheetConroller::install(std::shared_ptr<ChooserSheetConroller> controller)
{
    return chooserSlot().exchange(std::move(controller));
}

QDialog *ChooserSheetConroller::window()
{
    // The guarded pointer becomes null when the dialog is destroyed from outside. The next call
    // then builds a new dialog and windowDidLoad() replaces the model and action pointers, which
    // would otherwise refer to deleted children.
    if (!_window) {
        _window = new QDialog;
        ui_ = std::make_unique<Ui::Chooser>();
        ui_->setupUi(_window);
        windowDidLoad();
    }
    return _window;
}

void ChooserSheetConroller::windowDidLoad()
{
    // The model gets the address of the member vector, so the vector may be reassigned but the
    // model must be told to reload after each change.
    model_ = new DestinationListModel(&_destinationsByHttp, _window);
    ui_->_dstListView->setModel(model_);
    ui_->_dstListView->setDropIndicatorShown(true);
    ui_->_dstListView->setDragDropOverwriteMode(false);
    // Protocols are looked up by this tag and not by position, because the positions shift once
    // the AppleTalk item is removed: HTTP moves from index 1 to 0.
    for (int item = 0; item < ui_->_protocolSelector->count(); ++item)
        ui_->_protocolSelector->setItemData(item, item == 0 ? appleTalkProtocolTag : httpProtocolTag);
    // These identifiers must be in place before localizeTitles() runs, since setHeaderTitle()
    // finds its column through them.
    ui_->_zoneListView->horizontalHeaderItem(0)->setData(columnIdentifierRole, QStringLiteral("zone"));
    ui_->_objectListView->horizontalHeaderItem(0)->setData(columnIdentifierRole, QStringLiteral("object"));
    // In the launcher showCaptions() writes to these labels without a null check, so they must
    // exist before the first button update.
    if (ProcessVariant::isLauncher())
        addLauncherCaptions();
    localizeTitles();

    deleteAction_ = new QAction(RLLocalizedString(QStringLiteral("Delete")), _window);
    deleteAction_->setObjectName(deleteActionName);
    selectAllAction_ = new QAction(RLLocalizedString(QStringLiteral("Select All")), _window);
    selectAllAction_->setObjectName(selectAllActionName);
    connect(deleteAction_, &QAction::triggered, this, &ChooserSheetConroller::delete_);
    connect(selectAllAction_, &QAction::triggered, ui_->_dstListView, &QAbstractItemView::selectAll);
    ui_->_dstListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->_dstListView, &QWidget::customContextMenuRequested, this, &ChooserSheetConroller::showListMenu);

    connect(ui_->_okButton, &QPushButton::clicked, this, &ChooserSheetConroller::sheetOK);
    connect(ui_->_cancelButton, &QPushButton::clicked, this, &ChooserSheetConroller::sheetCancel);
    connect(ui_->_addHttpSettingButton, &QPushButton::clicked, this, &ChooserSheetConroller::addHttpNode);
    connect(ui_->_editHttpSettingButton, &QPushButton::clicked, this, &ChooserSheetConroller::editHttpNode);
    connect(ui_->_deleteButton, &QPushButton::clicked, this, &ChooserSheetConroller::delFromDstList);
    // `activated` is sent for a choice by the user and not for setCurrentIndex(), which is why
    // _sheetWillStart() calls selectProtocol() itself.
    connect(ui_->_protocolSelector, &QComboBox::activated, this, &ChooserSheetConroller::selectProtocol);
    // setModel() gives the view a new selection model, so this connection has to come after it;
    // made earlier, it would listen to the wrong object.
    connect(ui_->_dstListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChooserSheetConroller::tableViewSelectionDidChange);
    connect(ui_->_dstListView, &QAbstractItemView::clicked, this, &ChooserSheetConroller::_clickedListView);
    connect(model_, &DestinationListModel::rowDropped, this, &ChooserSheetConroller::tableViewAcceptDrop);
    // The filter sees the keys before the lists do, which lets the type-ahead replace their
    // built-in keyboard search.
    for (QAbstractItemView *list : {static_cast<QAbstractItemView *>(ui_->_dstListView),
                                    static_cast<QAbstractItemView *>(ui_->_zoneListView),
                                    static_cast<QAbstractItemView *>(ui_->_objectListView)})
        list->installEventFilter(this);
}

void ChooserSheetConroller::localizeTitles()
{
    _window->setWindowTitle(RLLocalizedString(QStringLiteral("Chooser window title")));
    ui_->_okButton->setText(RLLocalizedString(QStringLiteral("OK")));
    ui_->_cancelButton->setText(RLLocalizedString(QStringLiteral("Cancel")));
    ui_->_deleteButton->setText(RLLocalizedString(QStringLiteral("Delete")));
    ui_->_addHttpSettingButton->setText(RLLocalizedString(QStringLiteral("Add")));
    ui_->_addButton->setText(RLLocalizedString(QStringLiteral("Add")));
    ui_->_editHttpSettingButton->setText(RLLocalizedString(QStringLiteral("Edit")));
    ui_->_titleHttpAddress->setText(RLLocalizedString(QStringLiteral("Address")));
    setTitleString(ui_->_titleIotType, RLLocalizedString(QStringLiteral("Printer")));
    setHeaderTitle(ui_->_zoneListView, QStringLiteral("zone"), RLLocalizedString(QStringLiteral("Zone")));
    setHeaderTitle(ui_->_objectListView, QStringLiteral("object"), RLLocalizedString(QStringLiteral("Printer")));
    model_->setHeaderTitle(RLLocalizedString(QStringLiteral("Destination")));
}

// The product and logical-printer captions, after the address caption.
void ChooserSheetConroller::addLauncherCaptions()
{
    const auto addCaption = [this](const QString &titleKey, const QString &name) {
        auto *title = new QLabel(_window);
        setTitleString(title, RLLocalizedString(titleKey));
        auto *caption = new QLabel(_window);
        caption->setObjectName(name);
        // The last layout item stays last. If the layout holds 3 items, the first caption pair
        // goes in at 2 and 3 and the old last item moves to 4; the second pair then goes in at 4
        // and 5, after the first.
        const int beforeSpacer = ui_->httpCaptions->count() - 1;
        ui_->httpCaptions->insertWidget(beforeSpacer, title);
        ui_->httpCaptions->insertWidget(beforeSpacer + 1, caption);
        return caption;
    };
    productCaption_ = addCaption(QStringLiteral("PrinterProduct"), QStringLiteral("_productCaption"));
    logicalPrinterCaption_ = addCaption(QStringLiteral("LogicalPrinter"), QStringLiteral("_logicalPrinterCaption"));
}

void ChooserSheetConroller::setHeaderTitle(QAbstractItemView *view, const QString &identifier, const QString &title)
{
    auto *table = qobject_cast<QTableWidget *>(view);
    // A view that is not a QTableWidget, or a table without that identifier, gives -1 and keeps
    // its titles.
    const int column = table ? columnWithIdentifier(table->model(), identifier) : -1;
    if (column >= 0)
        table->horizontalHeaderItem(column)->setText(title);
}

void ChooserSheetConroller::showSheet(QWidget *caller, DidEndSelector didEndSelector)
{
    // The window must be loaded first, because the preparation in _sheetWillStart() works on its
    // controls.
    QDialog *sheet = window();
    _sheetWillStart(std::move(didEndSelector));
    ui_->_dstListView->setFocus(Qt::OtherFocusReason);
    Presenter::instance().beginSheet(sheet, caller ? caller->window() : nullptr,
                                     [this](int code) { _sheetDidEnd(code); });
}

void ChooserSheetConroller::_sheetWillStart(DidEndSelector didEndSelector)
{
    _selector = std::move(didEndSelector);
    QComboBox *protocols = ui_->_protocolSelector;
    protocols->setCurrentIndex(protocols->findData(httpProtocolTag));
    selectProtocol();
    const int appleTalk = protocols->findData(appleTalkProtocolTag);
    // The item is gone after the first start, so on later starts findData() gives -1 and nothing
    // is removed.
    if (appleTalk >= 0)
        protocols->removeItem(appleTalk);
    // Reading the list again is what discards the deletions and the order of a sheet that was
    // cancelled.
    _setDestinationsByHttp(AppPreference::sharedInstance().destinationInfoListForKey(listKey()));
    // This copies the pointers, not the records: an edit shows in both lists, and storeOnOk() can
    // find deleted records by comparing pointers.
    storedList_ = _destinationsByHttp;
    _searchStr.clear();
    reloadList();
    if (ProcessVariant::isLauncher())
        selectStoredRow();
}

QString ChooserSheetConroller::listKey()
{
    if (!ProcessVariant::isLauncher())
        return AppPreference::destinationsHttpKey;
    return AppPreference::destinationListKeyForProduct(AppPreference::sharedInstance().selectedProductCode());
}

int ChooserSheetConroller::getSelectedDstListIndex() const
{
    const QString code = AppPreference::sharedInstance().selectedProductCode();
    return int(UserDefaults::standard().integerForKey(AppPreference::destinationIndexKeyForProduct(code)));
}

QString ChooserSheetConroller::_selectedNum2productname(const QString &productCode)
{
    const std::optional<ProductTable> table = ProductTable::read(RLPrincipalBundle());
    // The entry points into the local table, so the name is copied out as a QString before the
    // table goes. A missing table or entry gives a null string.
    const PlistDictionary *entry = table ? table->entryWithMatchPrefix(productCode) : nullptr;
    return entry ? entry->value(ProductTable::iotNameKey).toString() : QString();
}

void ChooserSheetConroller::selectStoredRow()
{
    ui_->_dstListView->clearSelection();
    const int stored = getSelectedDstListIndex();
    // The stored row may no longer fit the list: row 3 with two destinations selects nothing.
    if (stored >= 0 && stored < int(_destinationsByHttp.size()))
        selectRow(stored);
    // Called explicitly so that buttons and captions are also right when no row was selected and
    // no selection signal came.
    _updateButtonsEnableState();
}

// The launcher's OK: the selected row is the product's chosen destination from now on.
void ChooserSheetConroller::storeSelectedRow()
{
    const std::vector<int> rows = selectedRows();
    // With several rows selected the lowest one is stored, as selectedRows() sorts them.
    const int row = rows.empty() ? -1 : rows.front();
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(AppPreference::destinationIndexKeyForProduct(AppPreference::sharedInstance().selectedProductCode()),
                       PlistValue(row));
    const Result<void> saved = defaults.synchronize();
    if (!saved)
        WarningAlert(saved.error());
    // The launcher window is told even when saving failed; its button follows the selection, not
    // the outcome of the save.
    if (nextButtonControl_)
        nextButtonControl_(row >= 0);
}

void ChooserSheetConroller::_sheetDidEnd(int returnCode)
{
    // A search still pending would otherwise change the selection after the sheet has ended.
    searchTimer_.stop();
    if (returnCode != okCode)
        return;
    // The list is stored before the row, since the row is a position in exactly this list, and the
    // opener is called last so that it reads the new preferences.
    storeOnOk();
    if (ProcessVariant::isLauncher())
        storeSelectedRow();
    if (_selector)
        _selector();
}

void ChooserSheetConroller::sheetOK()
{
    window()->done(okCode);
}

void ChooserSheetConroller::sheetCancel()
{
    // The two codes equal QDialog's Accepted (1) and Rejected (0), so a dialog rejected with
    // Escape also ends as a cancel.
    window()->done(cancelCode);
}

void ChooserSheetConroller::selectProtocol()
{
    if (ui_->_protocolSelector->currentData().toInt() != httpProtocolTag)
        return;
    ui_->_boxStack->setCurrentWidget(ui_->_httpView);
    _isHttpMode = true;
    // The selection is read before the reload, which may drop it. Only the lowest selected row is
    // restored, and only if the list still reaches that far.
    const std::vector<int> previous = selectedRows();
    reloadList();
    if (!previous.empty() && previous.front() < int(_destinationsByHttp.size()))
        selectRow(previous.front());
}

// ---- Add, Edit, Delete

void ChooserSheetConroller::addHttpNode()
{
    auto added = std::make_shared<DestinationInfo>();
    added->setNbpType(QStringLiteral("http"));
    if (!HttpAuthWinController::sharedInstance().showHttpAuthWin(*added, _destinationsByHttp, true))
        return;
    // Outside the launcher a destination that matches a listed one is refused with a beep, and the
    // new record is dropped.
    if (!ProcessVariant::isLauncher() && _isFoundSameNode(*added)) {
        Presenter::instance().beep();
        return;
    }
    _destinationsByHttp.push_back(added);
    // The same record goes into both lists. With A and B stored, deleting A and adding C shows B,
    // C but saves A, B, C; Cancel leaves it so, while OK saves B, C.
    storedList_.push_back(added);
    reloadList();
    storeOwnChange();
}

void ChooserSheetConroller::editHttpNode()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    const DestinationInfoPtr edited = _destinationsByHttp[size_t(rows.front())];
    if (edited->nbpType() != QLatin1String("http")) {
        Presenter::instance().beep();
        return;
    }
    // The dialog changes the record in place, and storedList_ shares it. This copy is the only
    // thing that keeps the old address and name, by which the old password is found below.
    const auto before = std::make_shared<DestinationInfo>(*edited);
    if (!HttpAuthWinController::sharedInstance().showHttpAuthWin(*edited, _destinationsByHttp, false))
        return;
    reloadList();
    selectRow(rows.front());
    storeOwnChange();
    const Result<void> forgotten = AppPreference::sharedInstance().forgetPasswordsOfDestinations({before}, storedList_);
    if (!forgotten)
        WarningAlert(forgotten.error());
}

void ChooserSheetConroller::delFromDstList()
{
    std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    // Sorting through reverse iterators puts the highest row first, so an erase never shifts a row
    // still to be erased. For rows 1 and 3, erasing 1 first would move the old row 4 to 3 and
    // delete that one instead.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        _destinationsByHttp.erase(_destinationsByHttp.begin() + row);
    // storedList_ is left alone here; the difference between the two lists is how storeOnOk()
    // knows what was deleted.
    reloadList();
}

bool ChooserSheetConroller::_isFoundSameNode(const DestinationInfo &destination) const
{
    return std::any_of(_destinationsByHttp.begin(), _destinationsByHttp.end(),
                       [&](const DestinationInfoPtr &listed) { return listed->isEqualTonNbpTuple(&destination); });
}

// Add and Edit: the stored list with their change, not the deletions and order of the sheet.
void ChooserSheetConroller::storeOwnChange()
{
    const Result<void> saved =
        AppPreference::sharedInstance().saveDestinationInfoList(storedList_, listKey());
    if (!saved)
        WarningAlert(saved.error());
}

// OK: the sheet's list replaces the stored one; the passwords of the deleted destinations go.
void ChooserSheetConroller::storeOnOk()
{
    AppPreference &preferences = AppPreference::sharedInstance();
    DestinationInfoList deleted;
    // Records are compared by pointer and not by content, so an edited or moved destination still
    // counts as kept.
    for (const DestinationInfoPtr &stored : storedList_)
        if (std::find(_destinationsByHttp.begin(), _destinationsByHttp.end(), stored) == _destinationsByHttp.end())
            deleted.push_back(stored);
    // Both steps are tried even if the first fails. One alert is shown at most: the password error
    // wins over the save error.
    Result<void> result = preferences.forgetPasswordsOfDestinations(deleted, _destinationsByHttp);
    const Result<void> saved = preferences.saveDestinationInfoList(_destinationsByHttp, listKey());
    if (result && !saved)
        result = saved;
    storedList_ = _destinationsByHttp;
    if (!result)
        WarningAlert(result.error());
}

// ---- the list and its buttons

const DestinationInfoList &ChooserSheetConroller::_destinations() const
{
    // The method returns a reference, so the empty list must outlive the call.
    static const DestinationInfoList none;
    return _isHttpMode ? _destinationsByHttp : none;
}

void ChooserSheetConroller::_setDestinationsByHttp(DestinationInfoList destinations)
{
    _destinationsByHttp = std::move(destinations);
}

void ChooserSheetConroller::reloadList()
{
    model_->reloadData();
    _updateButtonsEnableState();
}

std::vector<int> ChooserSheetConroller::selectedRows() const
{
    std::vector<int> rows;
    // Before the interface is loaded there is no selection to ask, and the answer is empty.
    if (!ui_)
        return rows;
    for (const QModelIndex &index : ui_->_dstListView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives the rows in no order to rely on. Callers take front() as the
    // lowest row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ChooserSheetConroller::selectRow(int row)
{
    ui_->_dstListView->clearSelection();
    ui_->_dstListView->selectRow(row);
}

void ChooserSheetConroller::tableViewSelectionDidChange()
{
    _updateButtonsEnableState();
}

void ChooserSheetConroller::_clickedListView()
{
    _updateButtonsEnableState();
}

void ChooserSheetConroller::_updateButtonsEnableState()
{
    const std::vector<int> rows = selectedRows();
    ui_->_deleteButton->setEnabled(!rows.empty());
    ui_->_editHttpSettingButton->setEnabled(!rows.empty());
    // Captions need exactly one selected row. Edit stays enabled for several rows and then works
    // on the lowest.
    showCaptions(rows.size() == 1 ? _destinationsByHttp[size_t(rows.front())].get() : nullptr);
}

void ChooserSheetConroller::showCaptions(const DestinationInfo *selected)
{
    // HTTP destinations reuse the NBP fields: the zone holds the server address and the object the
    // logical printer.
    ui_->_httpAddressCaption->setText(selected ? selected->nbpZone() : QString());
    if (!ProcessVariant::isLauncher())
        return;
    productCaption_->setText(selected ? _selectedNum2productname(selected->nbpProduct()) : QString());
    logicalPrinterCaption_->setText(selected ? selected->nbpObject() : QString());
}

void ChooserSheetConroller::tableViewAcceptDrop(int from, int row)
{
    // This copy of the pointer keeps the record alive and valid while the insert moves the
    // vector's elements.
    const DestinationInfoPtr moved = _destinationsByHttp[size_t(from)];
    _destinationsByHttp.insert(_destinationsByHttp.begin() + row, moved);
    // Inserting before the old place shifts the original up by one. In A B C D, moving 3 to gap 1
    // gives A D B C D, and index 4 is erased. Moving 0 to gap 3 gives A B C A D; index 0 is erased
    // and the row ends at 2, hence row - 1 below.
    _destinationsByHttp.erase(_destinationsByHttp.begin() + (row < from ? from + 1 : from));
    reloadList();
    selectRow(row > from ? row - 1 : row);
}

// ---- keyboard and menu

void ChooserSheetConroller::deleteBackward()
{
    delete_();
}

void ChooserSheetConroller::deleteForward()
{
    delete_();
}

void ChooserSheetConroller::delete_()
{
    // Going through the button keeps one rule for keys, menu and mouse: what disables Delete there
    // disables it here.
    if (ui_ && ui_->_deleteButton->isEnabled())
        ui_->_deleteButton->click();
}

bool ChooserSheetConroller::keyDown(QAbstractItemView *list, const QKeyEvent *event)
{
    // The keypad flag is ignored so that the keypad's Delete key works like the main one; with
    // Shift or another modifier the key does not delete.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        delete_();
        return true;
    }
    const QString typed = event->text();
    // Arrow keys carry no text and Return no printable character, so they go on to the list, as do
    // Control and Meta shortcuts.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    searchTimer_.stop();
    const double now = clock_();
    // Keys at 0.0, 0.4 and 1.2 s form one text, as no gap exceeds 1 s; a key at 2.5 s starts a new
    // one. The search at 500 ms does not clear the text, so a slower key still extends it. The
    // very first key is caught by the target test, as _prevTarget is null.
    if (now - _prevTime > typeAheadResetSeconds || list != _prevTarget)
        _searchStr.clear();
    _searchStr += typed;
    _prevTime = now;
    _prevTarget = list;
    searchTimer_.start();
    // The list's own keyboard search would select a row at once: the type-ahead takes the key.
    return true;
}

void ChooserSheetConroller::searchTypedText()
{
    // The target is a guarded pointer, so a list destroyed before the timer fires ends the search
    // here.
    if (_prevTarget)
        ChooserSheetConrollerExtensionMethods::selectRowByPartialString(
            _prevTarget, _searchStr, [this] { return selectionShouldChangeInTableView(); });
}

bool ChooserSheetConroller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto *list = qobject_cast<QAbstractItemView *>(watched))
            return keyDown(list, static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool ChooserSheetConroller::validateMenuItem(const QAction *item) const
{
    const QString name = item ? item->objectName() : QString();
    if (!ui_ || (name != deleteActionName && name != selectAllActionName))
        return true;
    // Select All applies to whichever list has the focus and holds rows. Delete also needs the
    // destination list itself focused and a row selected there.
    auto *focused = qobject_cast<QAbstractItemView *>(_window->focusWidget());
    const bool hasRows = focused && focused->model() && focused->model()->rowCount() > 0;
    if (name == selectAllActionName)
        return hasRows;
    return focused == ui_->_dstListView && hasRows && !selectedRows().empty();
}

void ChooserSheetConroller::showListMenu(const QPoint &position)
{
    auto *menu = new QMenu(ui_->_dstListView);
    // popup() returns at once, so the menu must live on and delete itself when closed. The actions
    // belong to the dialog and survive it for the next menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : {deleteAction_, selectAllAction_}) {
        action->setEnabled(validateMenuItem(action));
        menu->addAction(action);
    }
    // For a scroll area Qt reports the menu position in viewport coordinates, so the viewport has
    // to do the mapping; the view itself would be off by its header and frame.
    menu->popup(ui_->_dstListView->viewport()->mapToGlobal(position));
}
