#pragma once

#include "PrintOptionTreePanes.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <optional>
#include <vector>

class QTreeView;

// The tree of setting panes and option items shown in an outline (a QTreeView), one column
// "name" of names and icons; the items that differ from the defaults carry their own icon and
// their branches are opened. The tree comes from the product's panes tree, each item resolved by
// the pane manager. The tree shows names and icons only, never an option value: the settings
// handed in are kept for the owner's next update and shown nowhere. Main thread only.
class PrintOptionTreeDataSource : public QAbstractItemModel {
    Q_OBJECT
public:
    // Keys of the panes-tree items.
    static const QString itemsKey;                // "items"
    static const QString itemNameKey;             // "itemName"
    static const QString bundleNameKey;           // "bundleName"
    static const QString mainAliasKey;            // "mainAlias"
    static const QString differedWithDefaultKey;  // "differedWithDefault"
    static const QString plugInNameKey;           // "plugInName"

    explicit PrintOptionTreeDataSource(PrintOptionTreePanes &panes, QObject *parent = nullptr);
    ~PrintOptionTreeDataSource() override;

    // A non-empty path replaces the profile by the one read from it, an empty one clears it and
    // a null one leaves it; with `finish` the view is refreshed.
    void updateProfilePath(const QString &path, bool finish);
    // Given settings replace the kept ones; with `finish` the view is refreshed.
    void updatePrintOption(const std::optional<PrintOptions> &options, bool finish);
    // Reads the panes tree (only its "CurrentSetting" item when it is the first one, everything
    // but it when it is the last) and becomes the view's model.
    void setOutlineView(QTreeView *outlineView, bool expandDependency);

    // Deselects, forgets the resolved items, reloads and opens the branches that hold items
    // differing from the defaults.
    void _finishUpdate();

    // The settings last handed in, for the owner: the tree never shows them.
    const std::optional<PrintOptions> &currentPrintOption() const { return _currentPrintOption; }
    // The panes-tree item of an index; nullptr for the root.
    const PlistDictionary *itemOfIndex(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct RowValue {
        QString text;
        QIcon icon;
        bool isGrey = false;
    };
    struct Place {
        const PlistDictionary *parent = nullptr;
        int row = 0;
    };

    const PlistDictionary *_resolveItem(const PlistDictionary &item) const;
    const PlistArray *childrenOf(const PlistDictionary *item) const;
    const PlistDictionary *childAt(const PlistDictionary *item, int row) const;
    bool shouldSelectItem(const PlistDictionary &item) const;
    RowValue rowValue(const PlistDictionary &item) const;
    RowValue bundleRowValue(const PlistDictionary &item) const;
    int levelOf(const PlistDictionary *item) const;
    void widenForText(const QModelIndex &index, const QString &text) const;
    void widenNameColumn(int width, const QPersistentModelIndex &index);
    void _openNodesDifferWithDefault();
    bool _walkTreeView(const PlistDictionary *item, std::vector<const PlistDictionary *> &itemsToOpen) const;
    QModelIndex indexOfItem(const PlistDictionary *item) const;

    PrintOptionTreePanes &panes_;
    QPointer<QTreeView> _outlineView;
    PlistDictionary _treeDictionary;
    mutable QHash<const PlistDictionary *, const PlistDictionary *> _itemCache;
    // Where each item handed out as an index stands: the parent and row it was found at.
    mutable QHash<const PlistDictionary *, Place> places_;
    std::optional<PrintOptions> _currentPrintOption;
    std::optional<PrintOptions> _profileDictionary;
    bool _isExpandDependency = false;
    QIcon _folderIcon;
    QIcon _normalItemIcon;
    QIcon _differWithDefaultIcon;
    QFont _characterAttributes;
};
