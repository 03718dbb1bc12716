/*
 * Runs the favorites sheet: a list of rows on one side, and the name, comment and settings tree of
 * the selected row on the other. Edits, deletions and imports change only the row arrays while the
 * sheet is open; the favorite folder is changed when the sheet ends with OK, through
 * FavoriteFolderChanges. Export is the exception and writes its file at once. selectedRow_ is the
 * shared state that ties the list to the fields, and _checkValid() must commit the fields before
 * the selection moves on. The window is built once and reused, so each showing reloads the rows
 * and each ending clears them.
 */
#include "FavoriteWindowController.h"

#include "FavoriteFolderChanges.h"
#include "PrintOptionTreeDataSource.h"
#include "ui_Favorite.h"

#include "PrintOptionConverter.h"
#include "SettingsPanes.h"

#include "AlertUtil.h"
#include "AppPreference.h"
#include "ControlUtil.h"
#include "FavoriteFile.h"
#include "FieldFormatter.h"
#include "FormatterAttachment.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Presenter.h"
#include "ProcessObjectSlot.h"

#include <QDialog>
#include <QDir>
#include <QFileIconProvider>
#include <QTimer>

#include <algorithm>

namespace {

ProcessObjectSlot<FavoriteWindowController> &favoriteSlot()
{
    static ProcessObjectSlot<FavoriteWindowController> slot("favorites sheet");
    return slot;
}

const QString nameColumn = QStringLiteral("name");
const QString commentColumn = QStringLiteral("comment");
// Rows 0 and 1 are fixed entries without a file. These indexes must match the order in which
// _arrayForFavoriteItem() fills the array.
constexpr int currentSettingRow = 0;
constexpr int defaultFavoriteRow = 1;
constexpr int firstFavoriteRow = 2;
constexpr int iconSide = 16;
// Room for a name of 27 characters beside its icon.
constexpr int nameColumnWidth = 190;
// Tree settings gathered with no document.
constexpr int noFileType = 0;

QString localized(const char *key)
{
    return RLLocalizedString(QString::fromLatin1(key));
}

QString textOrEmpty(const QString &text)
{
    // A null string means "no message" in the checks below, so texts read from fields and rows are
    // made non-null to keep the two apart.
    return text.isNull() ? QStringLiteral("") : text;
}

QIcon sized(const QIcon &icon)
{
    return QIcon(icon.pixmap(iconSide, iconSide));
}

int deviceType()
{
    // Read from the preferences on each call, so a changed destination takes effect the next time
    // a file is read or written.
    return AppPreference::sharedInstance().destinationIotType();
}

} // namespace

FavoriteWindowController &FavoriteWindowController::sharedInstance()
{
    return favoriteSlot().get();
}

std::shared_ptr<FavoriteWindowController> FavoriteWindowController::install(std::shared_ptr<FavoriteWindowController> controller)
{
    return favoriteSlot().exchange(std::move(controller));
}

FavoriteWindowController::FavoriteWindowController(SettingsPanes &panes, PrintOptionTreePanes &treePanes)
    : panes_(panes), _dataSource(std::make_unique<PrintOptionTreeDataSource>(treePanes))
{
}

FavoriteWindowController::~FavoriteWindowController()
{
    delete window_.data();
}

QDialog *FavoriteWindowController::window()
{
    // Built on first use, and again if the dialog has been destroyed in the meantime.
    if (!window_) {
        window_ = new QDialog;
        ui_ = std::make_unique<Ui::FavoriteWindow>();
        ui_->setupUi(window_);
        windowDidLoad();
    }
    return window_;
}

void FavoriteWindowController::windowDidLoad()
{
    _favoriteListView = ui_->_favoriteListView;
    _treeView = ui_->_treeView;
    _nameEditField = ui_->_nameEditField;
    _commentEditField = ui_->_commentEditField;
    _nameTitle = ui_->_nameTitle;
    _commentTitle = ui_->_commentTitle;
    _deleteButton = ui_->_deleteButton;
    _exportButton = ui_->_exportButton;

    window_->setWindowTitle(localized("Favorite window title"));
    ui_->_titleFavoriteList->setText(localized("Favorite list"));
    ui_->_titleSettingList->setText(localized("Setting list"));
    setTitleString(_nameTitle, localized("Name"));
    setTitleString(_commentTitle, localized("Comment"));
    _deleteButton->setText(localized("Delete"));
    ui_->_importButton->setText(localized("Import"));
    _exportButton->setText(localized("Export"));
    ui_->_cancelButton->setText(localized("Cancel"));
    ui_->_okButton->setText(localized("OK"));
    const QString placeholder = localized("Placeholder Max chars");
    attachMaxBytesFormatter(_nameEditField, FavoriteItem::maxNameLength(), placeholder);
    attachMaxBytesFormatter(_commentEditField, FavoriteItem::maxCommentLength(), placeholder);
    _dataSource->setOutlineView(_treeView, true);

    const std::pair<QString, const char *> columns[] = {{nameColumn, "Name"}, {commentColumn, "Comment"}};
    for (int column = 0; column < 2; ++column) {
        auto *header = new QTableWidgetItem(localized(columns[column].second));
        // Each header carries its column identifier as data, so that a column can be found by
        // "name" or "comment" whatever its localized title says.
        header->setData(columnIdentifierRole, columns[column].first);
        _favoriteListView->setHorizontalHeaderItem(column, header);
    }
    _favoriteListView->setColumnWidth(0, nameColumnWidth);
    if (setBrowserCellToColumn(_favoriteListView, nameColumn)) {
        _normalItemIcon = sized(QFileIconProvider().icon(QFileIconProvider::File));
        _classicIcon = sized(AppPreference::sharedInstance().clasicIcon());
        _favoriteListView->setIconSize(QSize(iconSide, iconSide));
    }
    connectActions();
}

void FavoriteWindowController::connectActions()
{
    connect(_nameEditField, &QLineEdit::returnPressed, this,
            &FavoriteWindowController::_nameEditFieldDidEndEditingNotification);
    connect(_favoriteListView, &QTableWidget::itemSelectionChanged, this, &FavoriteWindowController::listSelectionChanged);
    connect(ui_->_okButton, &QPushButton::clicked, this, &FavoriteWindowController::sheetOk);
    connect(ui_->_cancelButton, &QPushButton::clicked, this, &FavoriteWindowController::sheetCancel);
    connect(_deleteButton, &QPushButton::clicked, this, &FavoriteWindowController::clickedDelete);
    connect(ui_->_importButton, &QPushButton::clicked, this, &FavoriteWindowController::clickedImport);
    connect(_exportButton, &QPushButton::clicked, this, &FavoriteWindowController::clickedExport);
}

// ---- opening and ending

void FavoriteWindowController::showSheet(QWidget *opener, const QString &profilePath, DidEndSelector didEndSelector)
{
    // Has to come first: the first call loads the widgets that the steps below use.
    QDialog *sheet = window();
    _arrayForFavoriteItem();
    _removedItemArray.clear();
    _didEndSelector = std::move(didEndSelector);
    _profilePath = profilePath;
    opener_ = opener;
    // Gathered before the first row is selected, because row 0 shows this stored result and not a
    // fresh gathering.
    _updateCurrentPrintOption();
    reloadData();
    selectRow(currentSettingRow);
    // Called by hand, since selectRow() keeps the list's own selection signal from doing it.
    tableViewSelectionDidChange();
    _favoriteListView->setFocus(Qt::OtherFocusReason);
    Presenter::instance().beginSheet(sheet, opener ? opener->window() : nullptr,
                                     [this](int code) { _sheetDidEnd(code); });
}

void FavoriteWindowController::sheetOk()
{
    if (_isOccurEnterOrReturnKeyEventOnNameEditField) {
        // The Return that ended the name's editing renames the row and leaves the sheet open.
        _isOccurEnterOrReturnKeyEventOnNameEditField = false;
        if (_checkValid()) {
            reloadData();
            // With the edit marked as done, the next Return is no longer taken as the end of an
            // edit and can close the sheet. After a refused name the mark stays, so Return checks
            // the name again.
            _nameEditField->setModified(false);
        }
        return;
    }
    // Code 1 is what _sheetDidEnd() takes as confirmation; Cancel ends with 0 and the collected
    // changes are dropped.
    if (_checkValid())
        window_->done(1);
}

void FavoriteWindowController::sheetCancel()
{
    window_->done(0);
}

void FavoriteWindowController::_sheetDidEnd(int returnCode)
{
    QStringList failures;
    if (returnCode == 1) {
        // Leaves out the two fixed rows, which have no file. The bound by size keeps the start
        // within the array when it holds fewer than two rows.
        const std::vector<FavoriteItem> favorites(_favoriteItemArray.begin() + std::min<size_t>(firstFavoriteRow, _favoriteItemArray.size()),
                                                  _favoriteItemArray.end());
        FavoriteFolderChanges changes(_favoriteFolder(), deviceType(),
                                      {deviceType(), AppPreference::sharedInstance().applicationTextEncoding(), {}});
        failures = changes.apply(favorites, _removedItemArray);
        // Called after the folder has been changed and before the rows are cleared, so the
        // receiver can still read the selection. It is not called on Cancel.
        if (_didEndSelector)
            _didEndSelector(*this);
    }
    _favoriteItemArray.clear();
    _removedItemArray.clear();
    _currentPrintOption.reset();
    _dataSource->updatePrintOption(PrintOptions(), false);
    selectedRow_ = -1;
    // Shown last, when the opener has been told and the sheet's state is cleared; the failures are
    // joined into one text, one per line.
    if (!failures.isEmpty())
        Presenter::instance().runAlert(AlertSpec{localized("msgFavoriteChangesFailed"), failures.join(u'\n'), {},
                                                 AlertStyle::Warning});
}

// Return ends the name's editing only when the name was edited; a Return after that is the
// sheet's OK.
void FavoriteWindowController::_nameEditFieldDidEndEditingNotification()
{
    if (!_nameEditField->isModified())
        return;
    // Return in an edited name field can also press the sheet's OK button. The flag tells
    // sheetOk() that this click belongs to the edit, so it commits the name and does not close.
    _isOccurEnterOrReturnKeyEventOnNameEditField = true;
    // Meant for the OK of this same key only.
    QTimer::singleShot(0, this, [this] { _isOccurEnterOrReturnKeyEventOnNameEditField = false; });
}

// ---- rows

QString FavoriteWindowController::_favoriteFolder() const
{
    // The first folder of the list, or a null string when there is none; FavoriteFolderChanges
    // then reports the missing folder and changes nothing.
    return AppPreference::sharedInstance().favoriteFolderPathArray(true).value(0);
}

void FavoriteWindowController::_arrayForFavoriteItem()
{
    _favoriteItemArray.clear();
    _favoriteItemArray.emplace_back(FavoriteItem::currentSettingName());
    _favoriteItemArray.emplace_back(localized("DefaultFavorite"));
    for (const QString &path : AppPreference::sharedInstance().arrayForFavoritePath()) {
        FavoriteItem row(FavoriteFile::nameWithPath(path));
        // The file's version is not checked here, so a file that does not read still gets a row;
        // settingsOfRow() then has no settings to show for it.
        row.setComment(FavoriteFile::favoriteFileWithContentsOfFile(path, deviceType()).comment());
        row.setPath(path);
        _favoriteItemArray.push_back(std::move(row));
    }
}

void FavoriteWindowController::_updateCurrentPrintOption()
{
    // The enabled states are brought up to date first, with the same file type and flags that the
    // gathering then uses.
    panes_.updateEnabledStates(QString(), noFileType, false, false, false);
    _currentPrintOption = panes_.gatherPrintOptionValues(false, noFileType, false, false, false);
}

bool FavoriteWindowController::isFavoriteRow(int row) const
{
    // The lower bound is tested before the cast: a negative row turned into size_t would become a
    // huge number.
    return row >= firstFavoriteRow && size_t(row) < _favoriteItemArray.size();
}

FavoriteItem *FavoriteWindowController::selectedItem()
{
    // Null when nothing is selected (row -1). The pointer goes into the array, so it must not be
    // kept across an insertion, an erasure or a sort.
    return selectedRow_ >= 0 && size_t(selectedRow_) < _favoriteItemArray.size() ? &_favoriteItemArray[size_t(selectedRow_)]
                                                                                 : nullptr;
}

QString FavoriteWindowController::_selectedFavoriteName() const
{
    return selectedRow_ >= 0 && size_t(selectedRow_) < _favoriteItemArray.size()
               ? _favoriteItemArray[size_t(selectedRow_)].name()
               : QString();
}

// Every favorite row ends up as a file of its name in the favorite folder, so any two rows of
// one name would collide there: another row of the name is always a duplicate. A rename is not
// compared with its own row.
QString FavoriteWindowController::_isSameNameExists(const QString &name, const QString &path) const
{
    for (size_t row = 0; row < _favoriteItemArray.size(); ++row) {
        // A null path marks an import, which has no row yet and is compared with every row, the
        // fixed ones included. For a rename the selected row is skipped and only rows with a file
        // count. With favorites A (row 2, selected) and B (row 3), keeping A passes, while
        // changing it to B gives the message.
        if (!path.isNull() && int(row) == selectedRow_)
            continue;
        const FavoriteItem &other = _favoriteItemArray[row];
        if (other.name() == name && (path.isNull() || other.hasPath()))
            return fillPlaceholders(localized("There is same favorite name"), {name});
    }
    return {};
}

bool FavoriteWindowController::_checkValid()
{
    FavoriteItem *row = selectedItem();
    // The fixed rows cannot be edited, so there is nothing to commit and leaving them is always
    // allowed.
    if (!row || !isFavoriteRow(selectedRow_))
        return true;
    const QString name = textOrEmpty(_nameEditField->text());
    // The checks run in order and stop at the first one that answers a message; null means the
    // name passed.
    QString message = FavoriteItem::checkName(name);
    if (message.isNull())
        message = FavoriteFile::fileNameRefusal(name);
    if (message.isNull())
        message = _isSameNameExists(name, row->path());
    if (!message.isNull()) {
        _beginAlertSheet(message, _nameEditField);
        return false;
    }
    // Stored before the comment is checked, so a refused comment leaves the new name in the row
    // while the selection stays.
    row->setName(name);
    const QString comment = textOrEmpty(_commentEditField->text());
    message = FavoriteItem::checkComment(comment);
    if (!message.isNull()) {
        _beginAlertSheet(message, _commentEditField);
        return false;
    }
    row->setComment(comment);
    return true;
}

void FavoriteWindowController::_beginAlertSheet(const QString &message, QWidget *focusAfter)
{
    Presenter::instance().beginAlertSheet(window_, SimpleAlertObject(message, QString()),
                                          [field = QPointer<QWidget>(focusAfter)](int) {
                                              // The alert is answered later, when the field may
                                              // already be gone; the QPointer is then null.
                                              if (field)
                                                  field->setFocus(Qt::OtherFocusReason);
                                          });
}

// The fixed rows stay on top (FavoriteItem::compare); the selection stays on its row.
void FavoriteWindowController::_sortRowsKeepingSelection()
{
    // Sorting moves the rows, so the selection is remembered by its file path, which does not
    // change when a favorite is renamed in the sheet.
    const std::optional<QString> selectedPath =
        isFavoriteRow(selectedRow_) ? std::optional(_favoriteItemArray[size_t(selectedRow_)].path()) : std::nullopt;
    // Needs the two fixed rows to be present, as they are while the sheet is open. Sorting starts
    // after them, so they are not moved.
    std::stable_sort(_favoriteItemArray.begin() + firstFavoriteRow, _favoriteItemArray.end(),
                     [](const FavoriteItem &a, const FavoriteItem &b) { return a.compare(b) < 0; });
    if (selectedPath) {
        const auto found = std::find_if(_favoriteItemArray.begin(), _favoriteItemArray.end(),
                                        [&](const FavoriteItem &row) { return row.hasPath() && row.path() == *selectedPath; });
        // For example, with B selected at row 2, importing A puts A at row 2 and B at row 3; the
        // search by path finds 3. A selected fixed row keeps its index.
        selectedRow_ = int(found - _favoriteItemArray.begin());
    }
    reloadData();
    selectRow(selectedRow_);
}

// ---- the list

QIcon FavoriteWindowController::iconOfRow(const FavoriteItem &row) const
{
    // The slash ends the folder's name, so that with the home "/home/a" a file in "/home/ab" does
    // not count as inside it.
    if (!row.hasPath() || row.path().startsWith(QDir::homePath() + u'/'))
        return _normalItemIcon;
    return _classicIcon;
}

void FavoriteWindowController::reloadData()
{
    // Changing rows can emit selection signals, which listSelectionChanged() must not take for the
    // user's. The previous value is put back, not false, so that a nested call leaves the guard of
    // its caller on.
    const bool wasSelecting = std::exchange(isSelectingRow_, true);
    _favoriteListView->setRowCount(int(_favoriteItemArray.size()));
    for (size_t row = 0; row < _favoriteItemArray.size(); ++row) {
        const FavoriteItem &item = _favoriteItemArray[row];
        auto *name = new QTableWidgetItem(iconOfRow(item), item.name());
        // The table owns its items and deletes the one that is replaced.
        _favoriteListView->setItem(int(row), 0, name);
        _favoriteListView->setItem(int(row), 1, new QTableWidgetItem(item.comment()));
    }
    selectRow(selectedRow_);
    isSelectingRow_ = wasSelecting;
}

void FavoriteWindowController::selectRow(int row)
{
    const bool wasSelecting = std::exchange(isSelectingRow_, true);
    if (row < 0)
        _favoriteListView->clearSelection();
    else
        _favoriteListView->selectRow(row);
    // Recorded here because the guarded signal is ignored. The fields and the tree are not
    // refreshed; a caller that changes the row also calls tableViewSelectionDidChange().
    selectedRow_ = row;
    isSelectingRow_ = wasSelecting;
}

// A move of the selection, by the mouse or the keyboard, first commits the row being left; an
// invalid name or comment keeps the selection there.
void FavoriteWindowController::listSelectionChanged()
{
    if (isSelectingRow_)
        return;
    const QList<QTableWidgetItem *> selected = _favoriteListView->selectedItems();
    const int row = selected.isEmpty() ? -1 : selected.first()->row();
    if (row == selectedRow_)
        return;
    // Checked while selectedRow_ still names the row being left, since that is where _checkValid()
    // stores the fields. On refusal selectedRow_ is unchanged, and the delayed selectRow() moves
    // the highlight back to it.
    if (!_checkValid()) {
        // After the view is done with this input, which may select once more.
        isSelectingRow_ = true;
        QTimer::singleShot(0, this, [this] {
            isSelectingRow_ = false;
            selectRow(selectedRow_);
        });
        return;
    }
    selectedRow_ = row;
    // Shows the name and comment just committed for the row that was left, and selects the new row
    // again under the guard.
    reloadData();
    tableViewSelectionDidChange();
}

void FavoriteWindowController::tableViewSelectionDidChange()
{
    const bool editable = isFavoriteRow(selectedRow_);
    setEnabledConrtols(editable, {_nameTitle, _commentTitle, _nameEditField, _commentEditField, _deleteButton, _exportButton});
    const FavoriteItem *row = selectedItem();
    FieldFormatter::setObjectValue(_commentEditField, row ? textOrEmpty(row->comment()) : QStringLiteral(""));
    FieldFormatter::setObjectValue(_nameEditField, row ? textOrEmpty(row->name()) : QStringLiteral(""));
    // Filling in the field is not an edit; only what the user types from here on makes Return
    // commit a name.
    _nameEditField->setModified(false);
    _dataSource->updatePrintOption(settingsOfRow(selectedRow_), false);
    _dataSource->updateProfilePath(_profilePath, true);
}

std::optional<PrintOptions> FavoriteWindowController::settingsOfRow(int row) const
{
    if (row == currentSettingRow)
        return _currentPrintOption;
    if (row == defaultFavoriteRow)
        return panes_.defaultSettings();
    if (!isFavoriteRow(row))
        return std::nullopt;
    // Read from disk each time the row is selected, under the row's path, which still holds the
    // old file name after a rename in the sheet.
    const FavoriteFile file = FavoriteFile::favoriteFileWithContentsOfFile(_favoriteItemArray[size_t(row)].path(), deviceType());
    if (file.version() == -1)
        return std::nullopt;
    // Starts from the panes' default settings and merges in the file's options, converted to the
    // keyword form first, so the tree also has entries for options the file does not mention.
    PrintOptions settings = panes_.defaultSettings();
    settings.merge(PrintOptionConverter::sharedInstance().toPpdKeywordFormat(file.options().toDictionary()));
    return settings;
}

// ---- Delete, Import and Export

void FavoriteWindowController::clickedDelete()
{
    if (!isFavoriteRow(selectedRow_))
        return;
    const AlertSpec question{QString(), fillPlaceholders(localized("fmtConfirmationOfDeleteFavorite"), {_selectedFavoriteName()}),
                             {localized("OK"), localized("Cancel")}, AlertStyle::Warning};
    Presenter::instance().beginAlertSheet(window_, question, [this, row = selectedRow_](int code) {
        // The row was captured when the question was asked, so it is checked against the array
        // again before anything is erased.
        if (code != AlertAnswer::Default || !isFavoriteRow(row))
            return;
        // Kept with its path for _sheetDidEnd(), which passes it on to be moved to the Trash.
        // Until then the file is untouched, so Cancel brings the favorite back at the next
        // showing.
        _removedItemArray.push_back(_favoriteItemArray[size_t(row)]);
        _favoriteItemArray.erase(_favoriteItemArray.begin() + row);
        // Set before sorting, so that the sort does not try to keep a selection on the erased row.
        // With rows 0 to 4 and row 3 deleted, four rows remain and row 0 is selected.
        selectedRow_ = currentSettingRow;
        _sortRowsKeepingSelection();
        tableViewSelectionDidChange();
    });
}

void FavoriteWindowController::clickedImport()
{
    const QStringList chosen = Presenter::instance().runOpenPanel(OpenPanelSpec{localized("Import"), _favoriteFolder(), {}});
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    const FavoriteFile file = FavoriteFile::favoriteFileWithContentsOfFile(path, deviceType());
    const QString name = FavoriteFile::nameWithPath(path);
    // The name is compared only when the file reads; the null path asks for the comparison with
    // every row.
    const QString message =
        file.version() == -1 ? localized("Fail to loading favorite file") : _isSameNameExists(name, QString());
    if (message.isNull()) {
        FavoriteItem row(name);
        // The path still points to the chosen file. It is copied into the favorite folder under
        // the row's name when the sheet ends with OK.
        row.setPath(path);
        row.setComment(file.comment());
        _favoriteItemArray.push_back(std::move(row));
        _sortRowsKeepingSelection();
    }
    // Told once the panel has gone.
    if (!message.isNull())
        QTimer::singleShot(0, this, [this, message] { _beginAlertSheet(message); });
}

void FavoriteWindowController::clickedExport()
{
    // Commits the fields first, so that the export carries the name and comment as they now stand
    // in the sheet.
    if (!isFavoriteRow(selectedRow_) || !_checkValid())
        return;
    // A copy, so that the values stay the same whatever happens to the array while the save panel
    // is open.
    const FavoriteItem row = _favoriteItemArray[size_t(selectedRow_)];
    reloadData();
    const std::optional<QString> target = Presenter::instance().runSavePanel(
        SavePanelSpec{localized("Export"), _favoriteFolder(), FavoriteFile::stringByAppendingExtension(row.name()),
                      FavoriteFile::extension});
    if (!target)
        return;
    FavoriteFile file = FavoriteFile::favoriteFileWithContentsOfFile(row.path(), deviceType());
    if (file.version() == -1) {
        _beginAlertSheet(localized("Fail to loading favorite file"));
        return;
    }
    // The settings come from the favorite's file, but the comment comes from the row, which may
    // hold an edit that has not yet been written to that file.
    file.setComment(textOrEmpty(row.comment()));
    const Result<void> written =
        file.writeToFile(*target, {deviceType(), AppPreference::sharedInstance().applicationTextEncoding(), {}});
    if (!written)
        _beginAlertSheet(written.error());
}
