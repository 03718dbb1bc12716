/*
 * Builds a fixed set of nested tab widgets and checks how DataSource presents them as a tree and
 * how selecting a row switches the tabs behind it. The Panes object makes and owns the widgets;
 * the TabTree fixture hands its root to the model and reloads, after which tests address rows by
 * paths of row numbers. Rows and tab indexes differ, since hidden tabs are skipped and flattened
 * ones are replaced by their nested tabs. Reading a row's children also has an effect on the
 * widgets: it hides the tab bars of the views listed. Later tests use TabViewItem nodes directly
 * and check the search for empty fields.
 */
#include "DataSource.h"
#include "NestedTabLooks.h"
#include "TabViewItem.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "ZOVATextFieldBase.h"

#include "CaseNames.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds nothing to QTabWidget but a different C++ type. Without Q_OBJECT its meta-object is still
// QTabWidget's, so the meta-object's class name cannot tell the two apart.
class SubclassedTabs : public QTabWidget {};

// Nested tab views as panes build them:
//   root: Leaf | Kept (nested view marked "none": K1 K2) | Pane | Odd | Hiding
//   Pane: Main (parent_main) | Basic | Flat (TabNotSupport: F1 F2 F3) | Extra (two views: X1; Y1 Y2)
//   Odd:  a tab view in a group box (G1) and a subclassed one (S1), neither taking part
//   Hiding: A | (parent_main) | B | (parent_main) | C
struct Panes {
    // Only the root is owned here; every other view hangs below it as a Qt child and goes with it,
    // so the plain pointers below must not be deleted.
    std::unique_ptr<QTabWidget> root = std::make_unique<QTabWidget>();
    QTabWidget *kept = nullptr, *pane = nullptr, *flat = nullptr, *extraFirst = nullptr, *extraLast = nullptr,
               *grouped = nullptr, *hiding = nullptr;

    static QWidget *page(QTabWidget *view, const QString &label, const QString &identifier = {})
    {
        // Made without a parent because addTab puts the page into the view, which then owns it.
        auto *widget = new QWidget;
        if (!identifier.isEmpty())
            widget->setProperty(TabViewItem::tabIdentifierProperty, identifier);
        view->addTab(widget, label);
        return widget;
    }
    template <typename View = QTabWidget>
    static View *nested(QWidget *on, const QStringList &labels)
    {
        // Made as the concrete View type and then parented to the page, with no layout between.
        // With an empty label list the view starts without tabs, and the caller adds pages that
        // need an identifier.
        auto *view = new View;
        view->setParent(on);
        for (const QString &label : labels)
            page(view, label);
        return view;
    }

    // The order of the calls sets the tab indexes that the tests rely on: Pane is root tab 2, and
    // inside it Main is 0, Basic 1, Flat 2 and Extra 3. Each view starts on its first tab, since
    // QTabWidget selects the first page added.
    Panes()
    {
        page(root.get(), "Leaf");
        kept = nested(page(root.get(), "Kept"), {"K1", "K2"});
        kept->setProperty(TabViewItem::focusRingTypeProperty, "none");
        pane = nested(page(root.get(), "Pane"), {});
        page(pane, "Main", "parent_main");
        page(pane, "Basic");
        QWidget *flatPage = page(pane, "Flat");
        flatPage->setObjectName("TabNotSupport");
        flat = nested(flatPage, {"F1", "F2", "F3"});
        QWidget *extra = page(pane, "Extra");
        // Both views are children of the same page, and their order of creation is their child
        // order. The tree must list the second one, so swapping these two lines would change the
        // expected rows.
        extraFirst = nested(extra, {"X1"});
        extraLast = nested(extra, {"Y1", "Y2"});
        QWidget *odd = page(root.get(), "Odd");
        grouped = nested(new QGroupBox(odd), {"G1"});
        nested<SubclassedTabs>(odd, {"S1"});
        hiding = nested(page(root.get(), "Hiding"), {});
        page(hiding, "A");
        page(hiding, "H1", "parent_main");
        page(hiding, "B");
        page(hiding, "H2", "parent_main");
        page(hiding, "C");
    }
    std::vector<int> selections() const
    {
        // Takes the current tab of each view in a fixed order, so that two snapshots can be
        // compared as a whole.
        std::vector<int> all;
        for (const QTabWidget *view : {root.get(), kept, pane, flat, extraFirst, extraLast, grouped, hiding})
            all.push_back(view->currentIndex());
        return all;
    }
};

class TabTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting the root alone lists nothing; the reload makes the rows available.
        model.setRootTabView(panes.root.get());
        model.reloadData();
    }
    // The row under the path of row numbers from the root.
    QModelIndex row(std::initializer_list<int> path)
    {
        // Starts at the invalid index, which stands for the root, and goes one level down per
        // number: {2, 4, 1} leads through Pane and Extra to Y2.
        QModelIndex index;
        for (int r : path)
            index = model.index(r, DataSource::tableColumn0, index);
        return index;
    }
    QStringList texts(const QModelIndex &parent)
    {
        // Asking for the rows is also what makes the model take over a nested view, so some tests
        // call this only for that effect and drop the result.
        QStringList all;
        for (int r = 0; r < model.rowCount(parent); ++r)
            all << model.data(model.index(r, 0, parent), Qt::DisplayRole).toString();
        return all;
    }
    // Declared before the model so that it is destroyed after it: the model still has live widgets
    // while it is torn down.
    Panes panes;
    DataSource model;
};

// ---- what the tree lists

struct ShapeCase {
    const char *name;
    std::vector<int> path;
    bool expandable;
    QStringList rows;
};

class TabTreeShape : public TabTree, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TabTreeShape, ListsTheTakingPartTabs)
{
    QModelIndex index;
    for (int r : GetParam().path)
        index = model.index(r, 0, index);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(model.hasChildren(index), GetParam().expandable);
    EXPECT_EQ(texts(index), GetParam().rows);
    // A row of the first level must have the invalid index as its parent, not an index for the
    // root view.
    EXPECT_EQ(model.parent(index), GetParam().path.size() == 1 ? QModelIndex() : index.parent());
}

// In Pane, Main is dropped as the main child and Flat gives way to its three nested tabs, so Extra
// moves from tab 3 to row 4. That is why {2, 2} is F2 and {2, 4} is Extra. An expected empty list
// goes with expandable being false.
INSTANTIATE_TEST_SUITE_P(Cases, TabTreeShape, ::testing::Values(
    ShapeCase{"LeafPane", {0}, false, {}},
    ShapeCase{"NoneViewIsNotListed", {1}, false, {}},
    ShapeCase{"ParentMainHiddenAndTabNotSupportFlattened", {2}, true, {"Basic", "F1", "F2", "F3", "Extra"}},
    ShapeCase{"FlattenedNodesAreLeaves", {2, 2}, false, {}},
    ShapeCase{"LastTakingPartViewWins", {2, 4}, true, {"Y1", "Y2"}},
    ShapeCase{"SubclassAndGroupedViewNotListed", {3}, false, {}},
    ShapeCase{"TwoHiddenChildrenSkipped", {4}, true, {"A", "B", "C"}}),
    test_support::CaseName());

TEST_F(TabTree, RootRowsAndTheParentsOfNestedRows)
{
    EXPECT_EQ(texts({}), (QStringList{"Leaf", "Kept", "Pane", "Odd", "Hiding"}));
    const QModelIndex y2 = row({2, 4, 1});
    EXPECT_EQ(y2.data().toString(), "Y2");
    EXPECT_EQ(y2.parent(), row({2, 4}));
    EXPECT_EQ(y2.parent().parent(), row({2}));
    EXPECT_EQ(y2.parent().parent().row(), 2);
    // Rows run from 0 to 4 and there is one column, so row 5 and column 1 are the first positions
    // outside the tree.
    EXPECT_FALSE(model.index(5, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.flags(row({0})).testFlag(Qt::ItemIsEditable));
}

TEST_F(TabTree, ChildAtIndexSkipsHiddenChildrenAndEndsAtTheLast)
{
    TabViewItem *hiding = model.itemOf(row({4}));
    ASSERT_TRUE(hiding);
    // The count leaves out the two hidden tabs while children() keeps all five. Index 2 therefore
    // passes over H1 and H2 and reaches C, the fifth child, and 3 is already past the end.
    EXPECT_EQ(hiding->numberOfChildren(), 3);
    EXPECT_EQ(hiding->children()->size(), 5u);
    EXPECT_EQ(hiding->childAtIndex(2)->titleName(), "C");
    EXPECT_EQ(hiding->childAtIndex(3), nullptr);
    EXPECT_EQ(hiding->childAtIndex(-1), nullptr);
    // The last "parent_main" tab is the main child.
    EXPECT_EQ(hiding->child_main()->titleName(), "H2");
}

TEST_F(TabTree, NothingIsListedBeforeTheFirstReloadThenThePanesAre)
{
    DataSource fresh;
    fresh.setRootTabView(panes.root.get());
    QTreeView outline;
    // The view is attached before the reload, so it learns of the rows only through the reset
    // signal, which must come exactly once.
    QSignalSpy reset(&fresh, &QAbstractItemModel::modelReset);
    fresh.attachTo(&outline);
    outline.resize(200, 300);
    outline.show();
    EXPECT_FALSE(outline.visualRect(fresh.index(0, 0)).isValid());
    fresh.reloadData();
    EXPECT_EQ(reset.count(), 1);
    // The view itself lists them, not only the model.
    EXPECT_TRUE(outline.visualRect(fresh.index(4, 0)).isValid());

    DataSource asked;
    asked.setRootTabView(panes.root.get());
    // Asked twice because a first question must not start the listing for the second; only a
    // reload may do that.
    EXPECT_EQ(asked.rowCount(), 0);
    EXPECT_EQ(asked.rowCount(), 0);
    asked.reloadData();
    EXPECT_EQ(asked.rowCount(), 5);
    // Taking the root away empties the tree at once, with no reload needed.
    asked.setRootTabView(nullptr);
    EXPECT_EQ(asked.rowCount(), 0);
    EXPECT_FALSE(asked.index(0, 0).isValid());
}

// ---- what selecting a row selects

struct SelectCase {
    const char *name;
    std::vector<int> path;
    // The expected current tab of each view after the selection, counted in tabs and not in rows.
    int root, pane, flat, hiding;   // -1: not checked
};

class TabTreeSelect : public TabTree, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(TabTreeSelect, SelectsEveryLevel)
{
    const SelectCase &c = GetParam();
    // Away from every tab the row needs.
    panes.root->setCurrentIndex(1);
    // Tab 3 is Extra, which none of the cases expects after a selection inside Pane. The leaf case
    // does expect it, as proof that Pane was left alone.
    panes.pane->setCurrentIndex(3);
    panes.flat->setCurrentIndex(0);
    panes.hiding->setCurrentIndex(0);
    QModelIndex index;
    for (int r : c.path)
        index = model.index(r, 0, index);
    // This call does the selecting itself, and its true result lets the view select the row as
    // well.
    EXPECT_TRUE(model.shouldSelectItem(index));
    EXPECT_EQ(panes.root->currentIndex(), c.root);
    if (c.pane >= 0) {
        EXPECT_EQ(panes.pane->currentIndex(), c.pane);
    }
    if (c.flat >= 0) {
        EXPECT_EQ(panes.flat->currentIndex(), c.flat);
    }
    if (c.hiding >= 0) {
        EXPECT_EQ(panes.hiding->currentIndex(), c.hiding);
    }
    // What a row selects leads back to that row: the tree finds its row again after a reload.
    model.reloadData();
    // Walks from the found row up to the root, putting each row number in front, so the path comes
    // out in the same order as the one in the case.
    std::vector<int> found;
    for (QModelIndex up = model.indexOfShownTabs(); up.isValid(); up = up.parent())
        found.insert(found.begin(), up.row());
    EXPECT_EQ(found, c.path);
}

// The row {2, 2} is F2: it needs root tab 2, the Flat tab 2 in Pane and tab 1 in the flattened
// view. A row with a main child selects that too, so Pane goes to tab 0, and Hiding goes to tab 3,
// the later of its two hidden tabs.
INSTANTIATE_TEST_SUITE_P(Cases, TabTreeSelect, ::testing::Values(
    SelectCase{"LeafSelectsOnlyItsTab", {0}, 0, 3, 0, 0},
    SelectCase{"ParentSelectsItsMainChildToo", {2}, 2, 0, -1, -1},
    SelectCase{"NestedRowSelectsItsParentFirst", {2, 0}, 2, 1, -1, -1},
    SelectCase{"SecondFlattenedSelectsItsTabAndNestedTab2", {2, 2}, 2, 2, 1, -1},
    SelectCase{"ThirdFlattened", {2, 3}, 2, 2, 2, -1},
    SelectCase{"LastOfTwoHiddenMainChildren", {4}, 4, -1, -1, 3}),
    test_support::CaseName());

TEST_F(TabTree, ExpandingEverythingLeavesEverySelectionAndSignalsNoTabChange)
{
    panes.root->setCurrentIndex(1);
    panes.pane->setCurrentIndex(3);
    panes.flat->setCurrentIndex(2);
    const std::vector<int> before = panes.selections();
    // The spies catch a change that is undone again, which comparing the selections before and
    // after would miss.
    QSignalSpy rootChanges(panes.root.get(), &QTabWidget::currentChanged);
    QSignalSpy paneChanges(panes.pane, &QTabWidget::currentChanged);
    QTreeView outline;
    model.attachTo(&outline);
    outline.expandAll();
    EXPECT_EQ(texts(row({2})).size(), 5);
    EXPECT_EQ(panes.selections(), before);
    EXPECT_EQ(rootChanges.count(), 0);
    EXPECT_EQ(paneChanges.count(), 0);
}

TEST_F(TabTree, ListedViewsLoseTheirTabsUntilGivenBack)
{
    panes.extraLast->setDocumentMode(false);
    texts(row({2}));
    texts(row({2, 4}));
    for (QTabWidget *listed : {panes.pane, panes.flat, panes.extraLast}) {
        // The panes are not shown here, so isVisible() would be false for every tab bar;
        // isHidden() tells whether the bar itself was hidden.
        EXPECT_TRUE(listed->tabBar()->isHidden());
        EXPECT_TRUE(listed->documentMode());
    }
    for (QTabWidget *kept : {panes.kept, panes.extraFirst, panes.grouped}) {
        EXPECT_FALSE(kept->tabBar()->isHidden());
        EXPECT_FALSE(kept->documentMode());
    }
    // A view that had hidden its tabs itself keeps them hidden.
    panes.hiding->tabBar()->hide();
    texts(row({4}));
    // The reload comes between hiding and giving back: the extraLast view was listed before it and
    // its row is not read again, yet it must end with its tabs and document mode as they were.
    model.reloadData();
    texts(row({2}));
    model.giveBackNestedTabs();
    for (QTabWidget *back : {panes.pane, panes.flat, panes.extraLast}) {
        EXPECT_FALSE(back->tabBar()->isHidden());
        EXPECT_FALSE(back->documentMode());
    }
    EXPECT_TRUE(panes.hiding->tabBar()->isHidden());
}

TEST_F(TabTree, TheClickedRowOfAViewSelectsItsTabs)
{
    QTreeView outline;
    model.attachTo(&outline);
    outline.expandAll();
    // Goes through the view's own selection instead of calling the model. Row 3 of Pane is F3, so
    // all three levels must end on tab 2.
    outline.setCurrentIndex(row({2, 3}));
    EXPECT_EQ(panes.root->currentIndex(), 2);
    EXPECT_EQ(panes.pane->currentIndex(), 2);
    EXPECT_EQ(panes.flat->currentIndex(), 2);
}

// ---- the node's own operations

TEST(TabViewItem, BackupAndRestoreEveryLevelInnermostFirst)
{
    Panes panes;
    auto pane = TabViewItem::setTabViewItem(panes.root.get(), 2);
    // The first visible child is Basic, as Main is skipped. The pointer belongs to the pane node,
    // which must stay alive while it is used.
    TabViewItem *basic = pane->childAtIndex(0);
    panes.root->setCurrentIndex(1);
    panes.pane->setCurrentIndex(3);
    // Called on the inner node only, yet it must also save the level above: selecting moves the
    // root from 1 to 2 and Pane from 3 to 1, and restoring brings back 1 and 3.
    basic->tabBackup();
    basic->selectme();
    EXPECT_EQ(panes.root->currentIndex(), 2);
    EXPECT_EQ(panes.pane->currentIndex(), 1);
    basic->tabRestore();
    EXPECT_EQ(panes.root->currentIndex(), 1);
    EXPECT_EQ(panes.pane->currentIndex(), 3);
}

TEST(TabViewItem, CopiesAndTheOperationsNothingCalls)
{
    Panes panes;
    auto pane = TabViewItem::setTabViewItem(panes.root.get(), 2);
    pane->numberOfChildren();
    pane->setIndex(2);
    pane->setSubTitleName("shown");
    pane->setLeafNode(true);
    // The subtitle and the leaf flag are set beforehand to show that a copy leaves them out.
    // Title, view, index and the pointer to the main child are carried over.
    const std::unique_ptr<TabViewItem> twin = pane->copy();
    EXPECT_EQ(twin->titleName(), "Pane");
    EXPECT_EQ(twin->tabview(), panes.root.get());
    EXPECT_EQ(twin->index(), 2);
    EXPECT_EQ(twin->child_main(), pane->child_main());
    EXPECT_TRUE(twin->subTitleName().isNull());
    EXPECT_FALSE(twin->isLeafNode());
    // The subtitle goes before the title when there is one, and a null item gets a fixed text.
    EXPECT_EQ(DataSource::objectValue(pane.get()), "shown");
    EXPECT_EQ(DataSource::objectValue(twin.get()), "Pane");
    EXPECT_EQ(DataSource::objectValue(nullptr), "item Unknown");

    TabViewItem plain;
    EXPECT_TRUE(plain.isNeedResolve());
    plain.changedDeviceList();
    EXPECT_TRUE(plain.isNeedResolve());
    plain.debugTabViewItem();
    // A node without a tab view answers -1, which differs from a resolved node with 0 children,
    // and it goes on needing to be resolved.
    EXPECT_EQ(plain.numberOfChildren(), -1);
    EXPECT_EQ(plain.children(), nullptr);
    TabViewItem::Children replaced;
    // The node takes over the list by move. Tab 1 of Pane is Basic, which the new child reads from
    // the view itself.
    replaced.push_back(std::make_unique<TabViewItem>(panes.pane, 1, &plain));
    plain.setChildren(std::move(replaced));
    EXPECT_EQ(plain.numberOfChildren(), 1);
    EXPECT_EQ(plain.childAtIndex(0)->titleName(), "Basic");
}

// A text option on the page, built from a small UI definition entry.
ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *textOption(QWidget *page, const QString &text)
{
    // The page owns the control as its Qt parent, so callers keep only a plain pointer.
    auto *control = new ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI(page);
    control->resize(300, 60);
    control->setControlDictionary(
        PlistDictionary{{"control_type", "TextField_text"}, {"mainKeyword", "Name"}, {"text", "Name"}}, nullptr);
    control->updateControl();
    control->textField()->setText(text);
    return control;
}

TEST(DataSource, EmptyFieldCheckOfTheSelectedTabAndItsNestedViews)
{
    QTabWidget outer;
    QWidget *first = Panes::page(&outer, "First");
    QWidget *second = Panes::page(&outer, "Second");
    textOption(first, "filled");
    QTabWidget *nested = Panes::nested(second, {"N1", "N2"});
    textOption(second, "filled");
    // The empty field lies on the second nested tab of the second outer tab, so it counts only
    // once both are selected. Disabling it then takes it out of the check again.
    auto *emptyInNested = textOption(nested->widget(1), "");
    outer.setCurrentIndex(0);
    EXPECT_TRUE(DataSource::checkNoEmptyField(&outer));
    // The nested view's selected tab holds no empty field yet.
    outer.setCurrentIndex(1);
    EXPECT_TRUE(DataSource::checkNoEmptyField(&outer));
    nested->setCurrentIndex(1);
    EXPECT_FALSE(DataSource::checkNoEmptyField(&outer));
    emptyInNested->textField()->setEnabled(false);
    EXPECT_TRUE(DataSource::checkNoEmptyField(&outer));
    EXPECT_TRUE(DataSource::checkNoEmptyField(nullptr));
}

} // namespace
