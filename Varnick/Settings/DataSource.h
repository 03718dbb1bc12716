#pragma once

#include "NestedTabLooks.h"
#include "TabViewItem.h"
#include "VarnickSettingsExport.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <memory>
#include <vector>

class QTabWidget;
class QTreeView;

// The panes tree of the settings window: the model of its outline view (one column,
// _tableColumn0), presenting the nested tabs of the root tab view (one tab per pane) as a tree of
// TabViewItem nodes. Selecting a row selects the matching tab at every level.
//
// The window hands the model its root tab view and reloads it once the panes are in place and at
// each change of the view style. Root nodes are made once per reload and, with the children they
// compute, live until the next reload. Before the first reload the tree lists nothing (the outline
// is still being built, its panes not in place); the reload lists the panes. The nested tab views
// the tree lists lose their tab bars and frames until giveBackNestedTabs. Main thread only.
class VARNICK_SETTINGS_EXPORT DataSource : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int tableColumn0 = 0;

    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    // The model of the view; a selected row selects its tabs.
    void attachTo(QTreeView *outlineView);
    // Null: the tree lists nothing.
    void setRootTabView(QTabWidget *tabView);
    QTabWidget *rootTabView() const { return root_; }
    // Forgets every node and lists the root tab view's tabs again.
    void reloadData();
    // The nested tab views listed so far get their tab bars and frames back.
    void giveBackNestedTabs();
    // After a reload the view has no current row: the row of the tabs on show becomes current
    // again, its parents open, and no tab changes.
    void selectRowOfShownTabs(QTreeView *outlineView);
    // The deepest listed row whose tab is on show at every level; invalid without a root.
    QModelIndex indexOfShownTabs() const;

    // Selects the row's tab at every level, then its main child's tab; YES.
    bool shouldSelectItem(const QModelIndex &index);
    // For the selected tab of the tab view: NO at the first settings control on its page, or on
    // the page of a nested tab view, that is empty where it must not be.
    static bool checkNoEmptyField(const QTabWidget *tabView);
    // The subtitle when set, else the title; "item Unknown" for no node.
    static QString objectValue(const TabViewItem *item);
    TabViewItem *itemOf(const QModelIndex &index) const;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TabViewItem *rootItem(int row) const;
    int rowOf(TabViewItem *item) const;

    QPointer<QTabWidget> root_;
    bool reloaded_ = false;
    bool followingTheTabs_ = false;  // the view's current row is set from the tabs, not the reverse
    mutable std::vector<std::unique_ptr<TabViewItem>> roots_;
    mutable NestedTabLooks looks_;  // taken by nodes that the const questions make
};
