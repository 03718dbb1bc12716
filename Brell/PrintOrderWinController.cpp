/*
 * Runs one dialog that edits the documents held in _itemsArray, which the table model reads and
 * reorders through a pointer. modalWindow loads the window on first use, turns the paths into rows
 * and shows them; the buttons, the Delete key and the model then change the rows directly. Closing
 * ends in the caller's callback with okCode or cancelCode: straight from modalWindow after a modal
 * run, or through windowDidEnd in the launcher. Code here that changes the vector must reload the
 * model afterwards, because the model does not notice such edits.
 */
#include "PrintOrderWinController.h"

#include "ProcessVariant.h"
#include "RLLocalizedString.h"
#include "ui_PrintOrder.h"

#include "Presenter.h"
#include "ProcessObjectSlot.h"

#include <QDialog>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {
ProcessObjectSlot<PrintOrderWinController> &controllerSlot()
{
    static ProcessObjectSlot<PrintOrderWinController> slot("print-order window");
    return slot;
}
}

PrintOrderWinController::PrintOrderWinController()
    : _printOrderTableDelegate(new PrintOrderTableDelegate(&_orderTable, &_itemsArray, this))
{
}

// Defined here, where Ui::PrintOrder is a complete type; unique_ptr could not delete it from the
// header, which only declares it.
PrintOrderWinController::~PrintOrderWinController() = default;

PrintOrderWinController &PrintOrderWinController::sharedInstance()
{
    return controllerSlot().get();
}

std::shared_ptr<PrintOrderWinController>
PrintOrderWinController::install(std::shared_ptr<PrintOrderWinController> controller)
{
    return controllerSlot().exchange(std::move(controller));
}

QDialog *PrintOrderWinController::window()
{
    if (!_window)
        windowDidLoad();
    return _window.get();
}

void PrintOrderWinController::windowDidLoad()
{
    _window = std::make_unique<QDialog>();
    ui_ = std::make_unique<Ui::PrintOrder>();
    ui_->setupUi(_window.get());
    _okButton = ui_->okButton;
    _cancelButton = ui_->cancelButton;
    _addButton = ui_->addButton;
    _deleteButton = ui_->deleteButton;
    _upButton = ui_->upButton;
    _downButton = ui_->downButton;
    _orderTable = ui_->orderTable;

    // The model goes in first: setModel creates the selection model connected further down, and
    // the view must be attached to hear the header change announced by the delegate's
    // windowDidLoad.
    _orderTable->setModel(_printOrderTableDelegate);
    _printOrderTableDelegate->windowDidLoad();
    // No column orders the rows until the user clicks one: the list keeps the caller's order.
    _orderTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's column, hence the indicator is cleared
    // beforehand.
    _orderTable->setSortingEnabled(true);
    _orderTable->installEventFilter(this);
    // The dialog is watched as well as the table, so Delete also works when a key press passes up
    // unhandled from a focused button.
    _window->installEventFilter(this);

    _addButton->setText(RLLocalizedString(QStringLiteral("Order Add")));
    _deleteButton->setText(RLLocalizedString(QStringLiteral("Order Delete")));
    _cancelButton->setText(RLLocalizedString(QStringLiteral("Cancel")));
    _okButton->setText(RLLocalizedString(QStringLiteral("OK")));
    _upButton->setText(RLLocalizedString(QStringLiteral("Order Upward")));
    _downButton->setText(RLLocalizedString(QStringLiteral("Order Downward")));
    _window->setWindowTitle(RLLocalizedString(QStringLiteral("Order widow title")));
    _window->setMinimumSize(minimumWidth, minimumHeight);

    connect(_okButton, &QPushButton::clicked, this, &PrintOrderWinController::clickedOK);
    connect(_cancelButton, &QPushButton::clicked, this, &PrintOrderWinController::clickedCancel);
    connect(_addButton, &QPushButton::clicked, this, &PrintOrderWinController::clickedAdd);
    connect(_deleteButton, &QPushButton::clicked, this, &PrintOrderWinController::clickedDelete);
    connect(_upButton, &QPushButton::clicked, this, &PrintOrderWinController::clickedUp);
    connect(_downButton, &QPushButton::clicked, this, &PrintOrderWinController::clickedDown);
    connect(_orderTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PrintOrderWinController::tableViewSelectionDidChange);
    // A reset clears the selection without selectionChanged, so the buttons are refreshed from
    // here too. The connection is made after setModel, so the selection is already empty when the
    // slot runs.
    connect(_printOrderTableDelegate, &QAbstractItemModel::modelReset, this,
            &PrintOrderWinController::_updateEnabledStates);
    // The launcher's window is not run modally: its end comes from the window itself, also when
    // it is closed from its title bar (a Cancel).
    if (ProcessVariant::isLauncher())
        connect(_window.get(), &QDialog::finished, this, &PrintOrderWinController::windowDidEnd);
}

std::optional<QStringList> PrintOrderWinController::editedFilePathArray() const
{
    // Tells a window never given a list from one given an empty list, which yields an empty
    // QStringList.
    if (!hasList_)
        return std::nullopt;
    QStringList paths;
    for (const PrintOrderRow &row : _itemsArray)
        paths.append(row.filePath);
    return paths;
}

void PrintOrderWinController::modalWindow(std::function<void(int)> didEndSelector, const QStringList &filePathArray)
{
    QDialog *dialog = window();
    _parentDidEndSelector = std::move(didEndSelector);
    _itemsArray = rowsOf(filePathArray);
    hasList_ = true;
    // Drops the sort column of an earlier opening; the resulting sort(-1) leaves the new rows in
    // the given order.
    _orderTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    reloadDeselected();
    // Each opening fits the columns to the documents it lists, so that names, dates and kinds
    // can be read; the folder column takes the rest of the width.
    _orderTable->resizeColumnsToContents();
    if (ProcessVariant::isLauncher()) {
        dialog->show();
        dialog->activateWindow();
        return;
    }
    _isModalWindow = true;
    const int code = Presenter::instance().runModal(dialog);
    _isModalWindow = false;
    // Codes other than okCode count as a Cancel. The edited rows are kept even then; the next
    // modalWindow call replaces them.
    _invokeParentDidEndSelector(code == okCode ? okCode : cancelCode);
}

void PrintOrderWinController::windowDidEnd(int code)
{
    // OK takes a snapshot and another code brings the last one back, so confirming list A, then
    // opening B and cancelling, leaves A. This precedes the callback, which can then read the
    // settled list.
    if (code == okCode)
        _itemsLastArray = _itemsArray;
    else
        _itemsArray = _itemsLastArray;
    reloadDeselected();
    _invokeParentDidEndSelector(code == okCode ? okCode : cancelCode);
}

std::vector<PrintOrderRow> PrintOrderWinController::rowsOf(const QStringList &paths) const
{
    std::vector<PrintOrderRow> rows = PrintOrderTableDelegate::filePathArrayToItemsArray(paths);
    // In the launcher a, b, c becomes c, b, a. With Add only the new paths are reversed: adding a,
    // b to x gives x, b, a.
    if (ProcessVariant::isLauncher())
        std::reverse(rows.begin(), rows.end());
    return rows;
}

void PrintOrderWinController::_invokeParentDidEndSelector(int code)
{
    if (_parentDidEndSelector)
        _parentDidEndSelector(code);
}

void PrintOrderWinController::clickedOK()
{
    window()->done(okCode);
}

void PrintOrderWinController::clickedCancel()
{
    window()->done(cancelCode);
}

void PrintOrderWinController::clickedAdd()
{
    OpenPanelSpec panel;
    panel.canChooseFiles = true;
    panel.canChooseDirectories = false;
    panel.allowsMultipleSelection = true;
    const QStringList paths = Presenter::instance().runOpenPanel(panel);
    if (paths.isEmpty())
        return;
    std::vector<PrintOrderRow> added = rowsOf(paths);
    _itemsArray.insert(_itemsArray.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    reloadDeselected();
}

void PrintOrderWinController::clickedDelete()
{
    std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    // Sorting through reverse iterators gives descending order: for {1, 3} row 3 goes first.
    // Erasing 1 first would turn row 3 into row 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        _itemsArray.erase(_itemsArray.begin() + row);
    reloadDeselected();
}

void PrintOrderWinController::clickedUp()
{
    moveSelectedRow(-1);
}

void PrintOrderWinController::clickedDown()
{
    moveSelectedRow(+1);
}

// The single selected row changes place with its neighbour; the selection follows it.
void PrintOrderWinController::moveSelectedRow(int offset)
{
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1)
        return;
    const int from = rows.front();
    const int to = from + offset;
    if (to < 0 || to >= int(_itemsArray.size()))
        return;
    std::swap(_itemsArray[size_t(from)], _itemsArray[size_t(to)]);
    // The swap went past the model, so it must reload; that clears the selection, so the row is
    // selected again only afterwards.
    _printOrderTableDelegate->reloadData();
    _orderTable->selectRow(to);
    _orderTable->scrollTo(_printOrderTableDelegate->index(to, 0));
    _orderTable->viewport()->update();
}

void PrintOrderWinController::reloadDeselected()
{
    window();
    _printOrderTableDelegate->reloadData();
    _orderTable->clearSelection();
    _orderTable->viewport()->update();
    _updateEnabledStates();
}

void PrintOrderWinController::tableViewSelectionDidChange()
{
    _updateEnabledStates();
}

std::vector<int> PrintOrderWinController::selectedRows() const
{
    std::vector<int> rows;
    if (!_orderTable)
        return rows;
    for (const QModelIndex &index : _orderTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PrintOrderWinController::_updateEnabledStates()
{
    if (!_orderTable)
        return;
    const std::vector<int> rows = selectedRows();
    const int count = int(_itemsArray.size());
    const bool single = rows.size() == 1;
    // With four rows, row 0 cannot go up and row 3 cannot go down; a lone row can do neither.
    _upButton->setEnabled(single && rows.front() > 0);
    _downButton->setEnabled(single && rows.front() < count - 1);
    _addButton->setEnabled(true);
    _okButton->setEnabled(count > 0 || ProcessVariant::isLauncher());
    _deleteButton->setEnabled(!rows.empty());
}

bool PrintOrderWinController::eventFilter(QObject *watched, QEvent *event)
{
    // The key is consumed even when nothing is selected, where clickedDelete returns without a
    // change.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        clickedDelete();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
