/*
 * Presents the controller's row vector as a flat table model and rearranges that same vector when
 * the user sorts or drags. It keeps no copy: rows are built by filePathArrayToItemsArray, data
 * reads them in place, and sort and dropMimeData reorder them, so the controller sees the new
 * order at once. Both wrap the change in a model reset, which clears the view's selection. A drag
 * runs from mimeData, which writes row numbers, through canDropMimeData to dropMimeData, which
 * decodes them with draggedRows.
 */
#include "PrintOrderTableDelegate.h"

#include "RLLocalizedString.h"

#include <QDataStream>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelection>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTableView>

#include <algorithm>
#include <set>

const QStringList PrintOrderTableDelegate::columnIdentifiers{
    QStringLiteral("fileName"), QStringLiteral("updateTime"), QStringLiteral("fileType"),
    QStringLiteral("fileSize"), QStringLiteral("folderPath")};
const QString PrintOrderTableDelegate::rowIndexesMimeType = QStringLiteral("application/x-norvel-print-order-rows");

namespace {

enum Column { FileName, UpdateTime, FileType, FileSize, FolderPath };

// Absent values order before present ones.
template <typename T>
int compareOptional(const std::optional<T> &a, const std::optional<T> &b)
{
    // With a side absent the flags are subtracted: absent against present gives 0 - 1 = -1,
    // present against absent gives 1, and two absent values give 0, so they count as equal.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int compareRows(const PrintOrderRow &a, const PrintOrderRow &b, int column)
{
    switch (column) {
    case FileName: return QString::localeAwareCompare(a.fileName, b.fileName);
    case UpdateTime: return compareOptional(a.updateTime, b.updateTime);
    case FileType: return compareOptional(a.fileType, b.fileType);
    case FileSize: return compareOptional(a.fileSize, b.fileSize);
    case FolderPath: return QString::localeAwareCompare(a.folderPath, b.folderPath);
    }
    return 0;
}

} // namespace

// The table is taken as a pointer to the controller's pointer because the controller builds this
// model before its window is loaded, when that pointer is still null.
PrintOrderTableDelegate::PrintOrderTableDelegate(QTableView *const *orderTableRef,
                                                 std::vector<PrintOrderRow> *itemsArrayRef, QObject *owner)
    : QAbstractTableModel(owner), _orderTableRef(orderTableRef), _itemsArrayRef(itemsArrayRef)
{
}

std::vector<PrintOrderRow> PrintOrderTableDelegate::filePathArrayToItemsArray(const QStringList &paths)
{
    const QFileIconProvider icons;
    const QMimeDatabase types;
    std::vector<PrintOrderRow> rows;
    rows.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        const QFileInfo info(path);
        PrintOrderRow row;
        row.filePath = path;
        row.fileName = info.fileName();
        row.folderPath = info.path();
        // File details are read once here, not on each repaint. A missing file skips the block:
        // its icon stays null and its three optionals empty.
        if (info.exists()) {
            row.icon = icons.icon(info);
            row.updateTime = info.lastModified();
            row.fileType = types.mimeTypeForFile(info).comment();
            row.fileSize = info.size();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PrintOrderTableDelegate::windowDidLoad()
{
    QTableView *table = *_orderTableRef;
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDragDropOverwriteMode(false);
    table->setDefaultDropAction(Qt::MoveAction);
    headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void PrintOrderTableDelegate::reloadData()
{
    // The caller has already changed the rows; the empty reset makes the view discard its old
    // indexes and read the rows again.
    beginResetModel();
    endResetModel();
}

int PrintOrderTableDelegate::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_itemsArrayRef->size());
}

int PrintOrderTableDelegate::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers.size());
}

QVariant PrintOrderTableDelegate::displayValue(const PrintOrderRow &row, int column) const
{
    const QLocale locale;
    switch (column) {
    case FileName: return row.fileName;
    case UpdateTime:
        if (!row.updateTime)
            return {};
        return locale.toString(row.updateTime->date(), QLocale::LongFormat) + u' '
            + locale.toString(row.updateTime->time(), QLocale::ShortFormat);
    case FileType: return row.fileType ? QVariant(*row.fileType) : QVariant();
    case FileSize: return row.fileSize ? QVariant(QString::number(*row.fileSize)) : QVariant();
    case FolderPath: return row.folderPath;
    }
    return {};
}

QVariant PrintOrderTableDelegate::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PrintOrderRow &row = (*_itemsArrayRef)[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return displayValue(row, index.column());
    if (role == Qt::DecorationRole && index.column() == FileName && !row.icon.isNull())
        return row.icon;
    if (role == Qt::ToolTipRole)
        return row.filePath;
    return {};
}

QVariant PrintOrderTableDelegate::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return RLLocalizedString(QStringLiteral("Order column title ") + columnIdentifiers.at(section));
}

Qt::ItemFlags PrintOrderTableDelegate::flags(const QModelIndex &index) const
{
    // Only the space outside the rows accepts drops; the rows themselves lack the drop flag, so
    // the view offers the gaps between them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void PrintOrderTableDelegate::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    beginResetModel();
    std::stable_sort(_itemsArrayRef->begin(), _itemsArrayRef->end(),
                     [column, order](const PrintOrderRow &a, const PrintOrderRow &b) {
                         // Descending order flips the test instead of reversing the result, so
                         // rows that compare equal keep their order both ways. Sizes 10, absent, 5
                         // become absent, 5, 10 ascending and 10, 5, absent descending.
                         const int c = compareRows(a, b, column);
                         return order == Qt::AscendingOrder ? c < 0 : c > 0;
                     });
    endResetModel();
}

QStringList PrintOrderTableDelegate::mimeTypes() const
{
    return {rowIndexesMimeType};
}

QMimeData *PrintOrderTableDelegate::mimeData(const QModelIndexList &indexes) const
{
    // The view passes one index per selected cell, so a row of five columns comes five times; the
    // set reduces rows 3 and 1 to {1, 3}.
    std::set<int> rows;
    for (const QModelIndex &index : indexes)
        if (index.isValid())
            rows.insert(index.row());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QList<int>(rows.begin(), rows.end());
    auto *data = new QMimeData;
    data->setData(rowIndexesMimeType, bytes);
    return data;
}

Qt::DropActions PrintOrderTableDelegate::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions PrintOrderTableDelegate::supportedDropActions() const
{
    return Qt::MoveAction;
}

// The dragged row indexes, sorted and each a row of the table; nothing for data of another kind.
std::optional<std::vector<int>> PrintOrderTableDelegate::draggedRows(const QMimeData *data) const
{
    if (!data || !data->hasFormat(rowIndexesMimeType))
        return std::nullopt;
    QDataStream stream(data->data(rowIndexesMimeType));
    QList<int> rows;
    stream >> rows;
    if (stream.status() != QDataStream::Ok || rows.isEmpty())
        return std::nullopt;
    std::vector<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // The list is sorted, so its two ends decide for the rest: with three rows, {0, 3} is refused
    // because 3 is past the last row.
    if (sorted.front() < 0 || sorted.back() >= rowCount())
        return std::nullopt;
    return sorted;
}

bool PrintOrderTableDelegate::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                              const QModelIndex &parent) const
{
    // A row equal to rowCount is the gap after the last row, and -1 passes too; a valid parent
    // means a drop on a row.
    return action == Qt::MoveAction && !parent.isValid() && row <= rowCount() && draggedRows(data).has_value();
}

bool PrintOrderTableDelegate::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                           const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const std::vector<int> dragged = *draggedRows(data);
    const int target = row < 0 ? rowCount() : row;
    // The target counts gaps in the list before removal, so dragged rows above it must be
    // subtracted. With A B C D E, rows {1, 3} dropped at gap 4 give before = 2 and insertAt = 2; A
    // C E remains and becomes A C B D E.
    const int before = int(std::count_if(dragged.begin(), dragged.end(), [target](int r) { return r < target; }));
    const int insertAt = target - before;
    beginResetModel();
    std::vector<PrintOrderRow> moved;
    // Going from the last row to the first keeps the smaller indexes valid while rows are erased;
    // inserting each at the front of moved restores their former order.
    for (auto r = dragged.rbegin(); r != dragged.rend(); ++r) {
        moved.insert(moved.begin(), std::move((*_itemsArrayRef)[size_t(*r)]));
        _itemsArrayRef->erase(_itemsArrayRef->begin() + *r);
    }
    _itemsArrayRef->insert(_itemsArrayRef->begin() + insertAt, std::make_move_iterator(moved.begin()),
                           std::make_move_iterator(moved.end()));
    endResetModel();
    // The reset cleared the selection, so the moved rows are selected afterwards with fresh
    // indexes. Their contents were moved out, but moved.size() still counts them: two rows
    // inserted at 2 select rows 2 to 3.
    if (QTableView *table = *_orderTableRef) {
        const QItemSelection selection(index(insertAt, 0), index(insertAt + int(moved.size()) - 1, columnCount() - 1));
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->viewport()->update();
    }
    return true;
}
