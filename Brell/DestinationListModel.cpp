/*
 * Presents a list it does not own as table rows and turns a drag within the table into a signal. A
 * drag runs from mimeData, which packs the row number, through canDropMimeData to dropMimeData,
 * which emits rowDropped and leaves the list untouched. The list must outlive the model, and the
 * owner calls reloadData after changing it.
 */
#include "DestinationListModel.h"

#include "ControlUtil.h"

#include <QMimeData>

DestinationListModel::DestinationListModel(const DestinationInfoList *list, QObject *parent)
    : QAbstractTableModel(parent), list_(list)
{
}

void DestinationListModel::setHeaderTitle(const QString &title)
{
    headerTitle_ = title;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void DestinationListModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

int DestinationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(list_->size());
}

int DestinationListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant DestinationListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked too, because an index may date from before the list shrank.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return (*list_)[size_t(index.row())]->objectNameForDisplay();
}

QVariant DestinationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    if (role == columnIdentifierRole)
        return columnIdentifier;
    if (role == Qt::DisplayRole)
        return headerTitle_;
    return {};
}

Qt::ItemFlags DestinationListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows. Only it accepts drops, so a row
    // cannot be dropped onto another.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QStringList DestinationListModel::mimeTypes() const
{
    return {generalPboardType};
}

QMimeData *DestinationListModel::mimeData(const QModelIndexList &indexes) const
{
    std::optional<int> row;
    for (const QModelIndex &index : indexes) {
        // Several indexes of one row still count as a single row; a second row cancels the drag.
        if (row && *row != index.row())
            return nullptr;
        row = index.row();
    }
    if (!row)
        return nullptr;
    auto *data = new QMimeData;
    data->setData(generalPboardType, QByteArray::number(*row));
    return data;
}

std::optional<int> DestinationListModel::draggedRow(const QMimeData *data) const
{
    if (!data || !data->hasFormat(generalPboardType))
        return std::nullopt;
    bool ok = false;
    const int row = data->data(generalPboardType).toInt(&ok);
    // With 3 rows, "2" passes while "3", "-1" and "x" yield nothing.
    if (!ok || row < 0 || row >= rowCount())
        return std::nullopt;
    return row;
}

bool DestinationListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                           const QModelIndex &parent) const
{
    // The row may equal rowCount(), the gap after the last row; Qt's -1, no particular gap, is
    // refused.
    return action == Qt::MoveAction && !parent.isValid() && row >= 0 && row <= rowCount() && draggedRow(data);
}

bool DestinationListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                        const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // canDropMimeData has already decoded this data, so the optional holds a row. The target
    // counts gaps with the dragged row still in place: moving the first of 3 rows to the end emits
    // (0, 3).
    emit rowDropped(*draggedRow(data), row);
    return true;
}
