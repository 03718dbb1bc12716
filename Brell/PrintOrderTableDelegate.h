#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QTableView;

// One document of the print order. A value that cannot be determined (a missing file) is
// absent, and its cell shows nothing; the path and its folder are always there.
struct PrintOrderRow {
    QString filePath;
    QIcon icon;
    QString fileName;
    std::optional<QDateTime> updateTime;
    std::optional<QString> fileType;
    std::optional<qint64> fileSize;
    QString folderPath;
};

// The print-order table's data source: the controller's rows as table rows, sorting by a column,
// and reordering by dragging rows within the table. It reads the controller's table and row
// list through references to them, so it always sees the current ones. Main thread.
class PrintOrderTableDelegate : public QAbstractTableModel {
    Q_OBJECT
public:
    // The column identifiers, in column order.
    static const QStringList columnIdentifiers;   // fileName updateTime fileType fileSize folderPath
    // The private type under which dragged rows travel: the set of their row indexes.
    static const QString rowIndexesMimeType;

    // The owner is the controller; the controller watches the table's selection itself.
    PrintOrderTableDelegate(QTableView *const *orderTableRef, std::vector<PrintOrderRow> *itemsArrayRef,
                            QObject *owner);

    // A new row per path, in the order of the paths.
    static std::vector<PrintOrderRow> filePathArrayToItemsArray(const QStringList &paths);

    // Set-up once the window is loaded: the column titles, and the table as a drag source and
    // target of rows.
    void windowDidLoad();
    // The table shows the rows anew (after the controller changed them).
    void reloadData();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Stable sort by the column; rows without a value come first in ascending order. Column -1
    // (no sort column) keeps the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Dragging writes the selected row indexes; only a move within the table is offered.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // A drop is valid only between rows: a drop on a row is refused.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Moves the dragged rows, in their former order, to the gap before `row` (-1: the end) and
    // selects them. The move is done here, whole: after a move the view asks the model to remove
    // the dragged rows, which this model refuses (it has no removeRows), so the rows stay moved.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    QVariant displayValue(const PrintOrderRow &row, int column) const;
    std::optional<std::vector<int>> draggedRows(const QMimeData *data) const;

    QTableView *const *_orderTableRef;
    std::vector<PrintOrderRow> *_itemsArrayRef;
};
