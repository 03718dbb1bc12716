/*
 * Shows server rows in a table and gives back the name of the selected one. The constructor
 * decides whether the picker is tied to a calibration side; each fetch then passes its rows
 * through that side's filter into the current list, and the table is rebuilt from it. The
 * selection is read back by position in that same list, so list and table must change together.
 * The window can be run repeatedly and keeps its rows between runs.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController.h"

#include "ui_SelectWindow.h"

#include "Presenter.h"

#include <QPushButton>

using SelectWindow = ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController;

namespace {

enum Field { NameField = 0, CommentField = 1, TimeField = 2, TonerTargetField = 3 };

} // namespace

SelectWindow::ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController(const QList<QStringList> &defaultList,
                                                                            const Bundle *plugInBundle,
                                                                            PickerRows::ListGetter listGetter,
                                                                            QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SelectWindow>()), listGetter_(std::move(listGetter)),
      _plugInBundle(plugInBundle)
{
    ui_->setupUi(this);
    _defaultList = defaultList;
    // The initial list {{"_CalibrationType_spTonerBack"}} sets the side to that text and leaves no
    // rows. Without the marker the given rows are shown as they are, and the side stays null.
    const QString first = defaultList.isEmpty() ? QString() : PickerRows::field(defaultList.first(), 0);
    if (first.contains(QLatin1String(calibrationTypeMarker))) {
        _displayType = first;
        _defaultList.clear();
    }
    _currentList = _defaultList;
    ui_->_tableView->setModel(&model_);
    PickerRows::setUpTable(ui_->_tableView, [this] { stopModal(1); });
    reloadTable();
    connect(ui_->_ok, &QPushButton::clicked, this, [this] { stopModal(1); });
    connect(ui_->_cansel, &QPushButton::clicked, this, [this] { stopModal(0); });
    connect(ui_->_updateButton, &QPushButton::clicked, this, [this] { updateFileList(); });
}

SelectWindow::~ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController() = default;

bool SelectWindow::keeps(const QStringList &row) const
{
    // The target field is searched for a digit, 1 for front and 2 for back. A calibration with
    // "12" passes in both pickers, one with "1" in the front picker alone. When the picker has no
    // side, every row passes.
    const QString target = PickerRows::field(row, TonerTargetField);
    if (_displayType.contains(QLatin1String("_CalibrationType_spTonerFront")))
        return target.contains(QLatin1Char('1'));
    if (_displayType.contains(QLatin1String("_CalibrationType_spTonerBack")))
        return target.contains(QLatin1Char('2'));
    return true;
}

void SelectWindow::updateFileList()
{
    // Cleared before the fetch, so when the getter is missing or brings nothing the table ends up
    // empty rather than showing old rows.
    _currentList.clear();
    if (const auto rows = listGetter_ ? listGetter_() : std::nullopt) {
        for (const QStringList &row : *rows) {
            if (keeps(row))
                _currentList.append(row);
        }
    }
    reloadTable();
}

void SelectWindow::reloadTable()
{
    // Replacing the rows resets the selection model as well.
    model_.clear();
    model_.setHorizontalHeaderLabels({localized(QStringLiteral("LABEL_NAME")), localized(QStringLiteral("LABEL_COMMENT")),
                                      localized(QStringLiteral("LABEL_TIME"))});
    for (const QStringList &row : std::as_const(_currentList)) {
        QList<QStandardItem *> items;
        // The toner target serves the filter and gets no column. It stays in _currentList with the
        // rest of the row.
        for (const int column : {NameField, CommentField, TimeField})
            items.append(new QStandardItem(PickerRows::field(row, column)));
        model_.appendRow(items);
    }
    PickerRows::fitColumns(ui_->_tableView);
    ui_->_tableView->clearSelection();
}

QString SelectWindow::selectedFile() const
{
    // The table's row number is used as an index into _currentList, which holds the rows in the
    // order they were appended to the model.
    const QStringList *row = PickerRows::selectedRow(ui_->_tableView, _currentList);
    return row ? PickerRows::field(*row, NameField) : QString();
}

void SelectWindow::stopModal(int tag)
{
    // Null stands for no selection. The return comes before done, so after the alert the picker is
    // still open. A double connection to this method, from the table and from the OK button, puts
    // both through the same check.
    if (tag == 1 && selectedFile().isNull()) {
        PickerRows::alert(_plugInBundle, QStringLiteral("FILE_NON_SELECT_MSG"), QStringLiteral("FILE_SELECT_MSG"));
        return;
    }
    done(tag);
}

int SelectWindow::runModal()
{
    // The window title is left to the owner, which sets it when it makes the picker.
    ui_->_ok->setText(localized(QStringLiteral("LABEL_OK")));
    ui_->_cansel->setText(localized(QStringLiteral("LABEL_CANCEL")));
    ui_->_updateButton->setText(localized(QStringLiteral("LABEL_UPDATING_LIST")));
    return Presenter::instance().runModal(this);
}

QString SelectWindow::localized(const QString &key) const
{
    return PickerRows::localized(_plugInBundle, key);
}
