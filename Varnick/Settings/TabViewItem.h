#pragma once

#include "VarnickSettingsExport.h"

#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <memory>
#include <vector>

class NestedTabLooks;

// One node of the panes tree: it stands for one tab of a tab view (its label is the node's title)
// and, when the tab's page holds a nested tab view that takes part in the tree, has the nested
// tabs as children. Selecting a node selects its tab at every level, outermost first.
//
// A nested tab view takes part when it is a direct child of the tab's page, is exactly a
// QTabWidget (no subclass) and lacks the dynamic property "focusRingType" = "none"; of several, the
// last in child order. A tab's identifier is its page's dynamic property "tabIdentifier", else the
// page's object name: "parent_main" makes the tab its parent's main child, hidden and selected with
// the parent; "TabNotSupport" lists the tab's own nested tabs in its place as leaves.
//
// Children are computed once, on the first question, and kept with the node; the node owns them.
// Computing them selects no tab. Tab views are not owned. Main thread only.
class VARNICK_SETTINGS_EXPORT TabViewItem {
public:
    using Children = std::vector<std::unique_ptr<TabViewItem>>;

    static constexpr const char *tabIdentifierProperty = "tabIdentifier";
    static constexpr const char *focusRingTypeProperty = "focusRingType";

    TabViewItem();
    // A node for the tab (its label as title) under the parent.
    TabViewItem(QTabWidget *tabView, int tab, TabViewItem *parent);
    ~TabViewItem();
    TabViewItem(const TabViewItem &) = delete;
    TabViewItem &operator=(const TabViewItem &) = delete;

    // A root node for a tab of a tab view; the looks of the nested views it takes go to LOOKS
    // (not owned; null: taken without a record).
    static std::unique_ptr<TabViewItem> setTabViewItem(QTabWidget *tabView, int tab, NestedTabLooks *looks = nullptr);
    // A new node with the same tab view, index, title, parent and main child; no children,
    // subtitle or flags.
    std::unique_ptr<TabViewItem> copy() const;

    // -1 for a leaf or a node whose tab holds no nested tab view; else the children not hidden.
    int numberOfChildren();
    // The listed child at the index (hidden children skipped); null past the end.
    TabViewItem *childAtIndex(int index);
    // The index among the listed children, -1 when not listed here.
    int indexOfChild(const TabViewItem *child);
    // The children, computing them on first use; null when the node's tab holds no nested tab view.
    const Children *children();
    void setChildren(Children children);

    void selectme();
    // The node's tab is the one its tab view shows (a flattened node: its nested tab as well), as
    // selectme would leave it.
    bool isOnShow();
    void tabBackup();
    void tabRestore();

    QTabWidget *tabview() const { return tabview_; }
    void setTabView(QTabWidget *tabView) { tabview_ = tabView; }
    void setIndex(int index) { myIndex = index; }
    int index() const { return myIndex; }
    bool isLeafNode() const { return isLeafNode_; }
    void setLeafNode(bool leaf) { isLeafNode_ = leaf; }
    bool isHidden() const { return isHidden_; }
    void setHidden(bool hidden) { isHidden_ = hidden; }
    TabViewItem *child_main() const { return child_main_; }
    void setChild_main(TabViewItem *child) { child_main_ = child; }
    TabViewItem *parent() const { return parent_; }
    void setParent(TabViewItem *parent) { parent_ = parent; }
    QString titleName() const { return titlename; }
    void setTitleName(const QString &title) { titlename = title; }
    // Null when not set: the title is shown.
    QString subTitleName() const { return subtitlename; }
    void setSubTitleName(const QString &subtitle) { subtitlename = subtitle; }
    bool isNeedResolve() const { return isNeedResolve_; }
    void changedDeviceList();
    // Kept for the tree's diagnostics; it shows nothing.
    void debugTabViewItem() const {}

    // The qualifying nested tab view on the tab's page, or null.
    static QTabWidget *nestedTabView(const QWidget *page);
    static QString tabIdentifier(const QWidget *page);

private:
    int tabIndexOfTitle() const;
    void computeChildren();

    QString titlename;
    QString subtitlename;
    QPointer<QTabWidget> tabview_;
    int myIndex = 0;
    bool isHidden_ = false;
    bool isLeafNode_ = false;
    TabViewItem *parent_ = nullptr;      // not owned
    TabViewItem *child_main_ = nullptr;  // not owned
    bool childrenKnown_ = false;
    std::unique_ptr<Children> children_; // null: no nested tab view
    // Nodes of "TabNotSupport" tabs: not listed, kept for the main children their copies name.
    Children unlisted_;
    std::vector<QPointer<QTabWidget>> backup_tab;
    std::vector<int> backup_index;
    bool isNeedResolve_ = true;
    NestedTabLooks *looks_ = nullptr;
};
