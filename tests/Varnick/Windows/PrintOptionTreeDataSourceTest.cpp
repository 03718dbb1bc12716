/*
 * Shows small property-list trees through PrintOptionTreeDataSource in a real QTreeView and checks
 * the rows that result. Each test hands its tree to show(), which stores it in the fixture panes,
 * builds a new data source on them, attaches the view and then passes in options and a profile
 * path. The tests read the outcome back through the model, walking it depth first, and through the
 * view's open rows and column width. The fixture panes also count resolves and record the profiles
 * read, which shows work that no row reveals.
 */
#include "PrintOptionTreeDataSource.h"

#include "TreeFixturePanes.h"

#include "Bundle.h"
#include "TestEnvironment.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QStyle>
#include <QtTest/QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SettingsTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBundle = Bundle::mainBundle().bundlePath();
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
        panes.panelNames.insert(QStringLiteral("Tonquil"), QStringLiteral("Special Toner"));
    }
    void TearDown() override { Bundle::setMainBundle(previousBundle); }

    // Connects a new data source to the view and refreshes it, as the favorites sheet does.
    void show(PlistDictionary tree, bool expandDependency = true)
    {
        // The tree goes into the panes before the source is built on them, so the updates below
        // work on the new tree. A second call in the same test replaces the source but keeps the
        // view.
        panes.tree = std::move(tree);
        source = std::make_unique<PrintOptionTreeDataSource>(panes);
        source->setOutlineView(&view, expandDependency);
        source->updatePrintOption(PrintOptions{{"Copies", "2"}}, false);
        source->updateProfilePath(QString(), true);
    }
    // The rows' texts depth first, children of open rows only when `openOnly`.
    QStringList texts(bool openOnly = false, const QModelIndex &parent = {})
    {
        QStringList shown;
        for (int row = 0; row < source->rowCount(parent); ++row) {
            const QModelIndex index = source->index(row, 0, parent);
            shown << index.data().toString();
            // A closed row is still listed itself; only its children are left out. With "Layout"
            // closed over "Copies", openOnly gives just "Layout", otherwise both.
            if (!openOnly || view.isExpanded(index))
                shown << texts(openOnly, index);
        }
        return shown;
    }
    // Visits a parent before its children, whether or not the view has the row open.
    void eachRow(const std::function<void(const QModelIndex &)> &visit, const QModelIndex &parent = {})
    {
        for (int row = 0; row < source->rowCount(parent); ++row) {
            const QModelIndex index = source->index(row, 0, parent);
            visit(index);
            eachRow(visit, index);
        }
    }
    // With duplicate texts the last row in depth-first order wins; without a match the index stays
    // invalid.
    QModelIndex find(const QString &text)
    {
        QModelIndex found;
        eachRow([&](const QModelIndex &index) {
            if (index.data().toString() == text)
                found = index;
        });
        return found;
    }
    // QIcon has no comparison of its own, so both are drawn at 16 by 16 and the images compared.
    // Two icons that draw nothing count as equal.
    static bool sameIcon(const QVariant &shown, const QIcon &expected)
    {
        return shown.value<QIcon>().pixmap(16, 16).toImage() == expected.pixmap(16, 16).toImage();
    }

    TreeFixturePanes panes;
    QTreeView view;
    // Declared after the panes and the view so that it is destroyed before both of them.
    std::unique_ptr<PrintOptionTreeDataSource> source;
    QString previousBundle;
};

// The expected list is flat: it holds the texts of all rows depth first, open or closed, and
// doesn't tell their levels.
struct CurrentSettingCase {
    const char *name;
    PlistArray topLevel;
    QStringList shown;
};

class CurrentSettingItem : public SettingsTree, public ::testing::WithParamInterface<CurrentSettingCase> {};

TEST_P(CurrentSettingItem, ChoosesTheTreeShown)
{
    show(root(GetParam().topLevel));
    EXPECT_EQ(texts(), GetParam().shown);
}

// The position of the "CurrentSetting" group decides: in front, its children replace the whole
// tree; at the end, it is dropped; in between, it is a row like the others.
INSTANTIATE_TEST_SUITE_P(
    All, CurrentSettingItem,
    ::testing::Values(
        CurrentSettingCase{"FirstShowsOnlyItsSubtree",
                           {group("CurrentSetting", {option("Copies"), option("Paper")}), group("Other", {option("Tray")})},
                           {"Copies", "Paper"}},
        CurrentSettingCase{"LastIsLeftOut",
                           {group("Other", {option("Tray")}), group("CurrentSetting", {option("Copies")})},
                           {"Other", "Tray"}},
        CurrentSettingCase{"InTheMiddleStays",
                           {group("A", {}), group("CurrentSetting", {option("Copies")}), group("B", {})},
                           {"A", "CurrentSetting", "Copies", "B"}},
        CurrentSettingCase{"NoneShowsTheWholeTree", {group("A", {option("Tray")}), option("Copies")}, {"A", "Tray", "Copies"}}),
    test_support::CaseName());

TEST_F(SettingsTree, ADifferingOptionThreeLevelsDownOpensExactlyItsPath)
{
    show(root({group("Layout", {group("Finishing", {group("Staple", {option("Position", true), option("Count")}),
                                                    group("Punch", {option("Holes")})}),
                                group("Paper", {option("Size")})}),
               group("Colour", {group("Mode", {option("Gamma")})})}));
    // "Position" is the option marked true, so "Layout", "Finishing" and "Staple" are open.
    // "Punch", "Paper" and "Colour" appear as closed rows, which is why "Holes", "Size" and "Mode"
    // are missing.
    EXPECT_EQ(texts(true), (QStringList{"Layout", "Finishing", "Staple", "Position", "Count", "Punch", "Paper", "Colour"}));
    const QIcon differs = QIcon::fromTheme("emblem-important", view.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    EXPECT_TRUE(sameIcon(find("Position").data(Qt::DecorationRole), differs));
    EXPECT_FALSE(sameIcon(find("Count").data(Qt::DecorationRole), differs));

    // A refresh first closes what the user opened.
    view.expand(find("Colour"));
    // Runs the refresh alone, with options and tree unchanged. If "Colour" stayed open, "Mode"
    // would follow it in the list.
    source->_finishUpdate();
    EXPECT_EQ(texts(true), (QStringList{"Layout", "Finishing", "Staple", "Position", "Count", "Punch", "Paper", "Colour"}));
}

TEST_F(SettingsTree, ANarrowNameColumnIsWidenedToTheTextAndForty)
{
    show(root({group("Layout", {option("A rather long option name that does not fit", true)})}));
    // Starts far below the width of the text, so only a widening can reach the expected value.
    view.setColumnWidth(0, 30);
    const QModelIndex deep = find("A rather long option name that does not fit");
    ASSERT_TRUE(deep.isValid());
    // Level 1 below the decorated root: two indentations, the icon and its spacing, the text.
    const int expected = 2 * view.indentation() + 16 + 8 + QFontMetrics(view.font()).horizontalAdvance(deep.data().toString()) + 40;
    // The width may be set only once events run, hence the wait. With an indentation of 20, for
    // example, the sum is 40 + 16 + 8 + 40, or 104 pixels plus the text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.columnWidth(0) == expected; }, 5000));
    EXPECT_EQ(view.header()->maximumSectionSize(), expected);
}

TEST_F(SettingsTree, ABundleWithoutPaneCannotBeSelectedAndShowsItsNameInGrey)
{
    show(root({pane("Tonquil"), pane("NoSuchPane")}));
    const QModelIndex missing = source->index(1, 0);
    EXPECT_EQ(missing.data().toString(), "NoSuchPane");
    // Asks only that a colour is set, not which one; the pane that exists must have none, so its
    // row keeps the view's own colour.
    EXPECT_TRUE(missing.data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(source->flags(missing) & Qt::ItemIsSelectable);
    const QModelIndex tonquil = source->index(0, 0);
    EXPECT_EQ(tonquil.data().toString(), "Special Toner");
    EXPECT_FALSE(tonquil.data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(source->flags(tonquil) & Qt::ItemIsSelectable);
}

TEST_F(SettingsTree, RowsTakeTheirTextAndIconByKind)
{
    panes.panelNames.insert(QStringLiteral("ColorDetailsRGB_"), QStringLiteral("RGB"));
    show(root({pane("Tonquil"), pane("ColorDetailsRGB_"),
               PlistDictionary{{"items", PlistArray{PlistDictionary{{"plugInName", "Layout_Pane"}}}}},
               PlistDictionary{{"items", PlistArray{PlistDictionary{{"plugInName", "Single"}}}}}}));
    const QFileIconProvider icons;
    const QIcon file = icons.icon(QFileIconProvider::File);
    // The captionless group takes its first child's plug-in name; a single-part name gives none.
    EXPECT_EQ(texts(), (QStringList{"Special Toner", "RGB", "  Layout", "", "", ""}));
    // Both panes have a panel name, yet only the second shows the plain file icon. In the texts
    // above, each group is followed by its child's empty text, and "Layout_Pane" gives its group
    // the part before the underscore behind two spaces.
    EXPECT_FALSE(sameIcon(source->index(0, 0).data(Qt::DecorationRole), file));
    EXPECT_TRUE(sameIcon(source->index(1, 0).data(Qt::DecorationRole), file));
}

TEST_F(SettingsTree, WithDependenciesEachItemIsResolvedOncePerRefresh)
{
    show(root({group("Layout", {option("Copies")})}), true);
    texts();
    // The first full reading has resolved the items by now, so the second must leave this count as
    // it is.
    const int afterFirst = panes.expandingResolves;
    texts();
    EXPECT_EQ(panes.expandingResolves, afterFirst);
    EXPECT_EQ(panes.plainResolves, 0);
    // A refresh drops what was resolved, so the next reading has to resolve again.
    source->_finishUpdate();
    texts();
    EXPECT_GT(panes.expandingResolves, afterFirst);

    show(root({group("Layout", {option("Copies")})}), false);
    // Taken after show(), so the increase checked below comes from reading the rows and not from
    // the refresh.
    const int plainBefore = panes.plainResolves;
    texts();
    EXPECT_GT(panes.plainResolves, plainBefore);
}

TEST_F(SettingsTree, NoRowShowsAValueInAnyRole)
{
    show(root({pane("Tonquil", {group("Secure", {option("Job password"), option("Secure field")})})}));
    source->updatePrintOption(PrintOptions{{"JobPassword", "hunter2"}, {"SecPrintPassword", "hunter2"},
                                           {"SecureFieldKeyword", "hunter2"}}, false);
    source->updateProfilePath(QStringLiteral("/profiles/secret.cps"), true);
    // show() has already passed an empty path, and the single entry proves that it led to no
    // reading.
    EXPECT_EQ(panes.profilesRead, QStringList{"/profiles/secret.cps"});
    int rows = 0;
    eachRow([&](const QModelIndex &index) {
        ++rows;
        // Qt::UserRole is 256, so this asks for roles 0 to 272, covering Qt's own display roles
        // and the first custom ones.
        for (int role = 0; role <= Qt::UserRole + 16; ++role)
            EXPECT_FALSE(index.data(role).toString().contains("hunter2")) << "role " << role;
    });
    // Pane, group and two options make four; without this count the test would also pass if no row
    // were visited.
    EXPECT_EQ(rows, 4);
}

} // namespace
