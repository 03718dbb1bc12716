#pragma once

#include "AppPreference.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>

// A list of destinations as a one-column table (identifier "object"), each row showing the
// destination's `objectNameForDisplay`. A single row can be dragged within the table and
// dropped between rows; the owner moves it (`rowDropped`). The model reads the owner's list
// through a pointer, so it always shows the current one once reloaded. Main thread.
class DestinationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QString columnIdentifier = QStringLiteral("object");
    // The private type under which a dragged row travels: its row number, in decimal.
    static inline const QString generalPboardType = QStringLiteral("application/x-norvel-general-pboard");

    DestinationListModel(const DestinationInfoList *list, QObject *parent);

    void setHeaderTitle(const QString &title);
    void reloadData();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Only a single row is dragged.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // Only between rows (above a row, or after the last one), never past the end nor on a row.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Reports the move to the owner and answers whether it was taken. The view then asks the
    // model to remove the dragged row, which it refuses (it has no removeRows): the owner has
    // moved it already.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // The dragged row FROM goes to the gap before row TO.
    void rowDropped(int from, int to);

private:
    std::optional<int> draggedRow(const QMimeData *data) const;

    const DestinationInfoList *list_;
    QString headerTitle_;
};
