/*
 * Checks type-to-select in a table: a typed prefix is looked up in one column, and the first
 * matching row becomes selected and current. An optional callback can refuse the change before it
 * happens. Each test starts with row 1 selected, so an untouched selection can be told from a
 * changed one.
 */
#include "PartialStringExtensionMethods.h"

#include "ControlUtil.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gmock/gmock.h>

using PartialStringExtensionMethods::selectRowWithPartialString;

namespace {

// A destination list as the chooser shows it: the "object" column holds the names; row 2 has
// no value there.
class TypeSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(2);
        auto *kind = new QStandardItem("Type");
        // The search finds its column by this role on the header item, not by the visible header
        // text.
        kind->setData("type", columnIdentifierRole);
        auto *name = new QStandardItem("Name");
        name->setData("object", columnIdentifierRole);
        model.setHorizontalHeaderItem(0, kind);
        model.setHorizontalHeaderItem(1, name);
        const QStringList names{"a", "Press 1", "", "Abc", "abd"};
        for (const QString &n : names) {
            QList<QStandardItem *> row{new QStandardItem("http")};
            row << (n.isEmpty() ? new QStandardItem : new QStandardItem(n));
            model.appendRow(row);
        }
        view.setModel(&model);
        view.selectRow(1);
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : view.selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    }

    // Declared before the view, so that it is destroyed after the view that shows it.
    QStandardItemModel model;
    QTableView view;
};

TEST_F(TypeSelect, SkipsShorterValuesAndIgnoresCase)
{
    // "a" in row 0 is shorter than the prefix and is skipped. "Abc" in row 3 matches without
    // regard to case and wins over "abd" in row 4.
    EXPECT_TRUE(selectRowWithPartialString(&view, "ab", "object"));
    EXPECT_THAT(selectedRows(), ::testing::ElementsAre(3));
    EXPECT_EQ(view.currentIndex().row(), 3);
}

TEST_F(TypeSelect, RefusalChangesNothingAndTriesNoLaterRow)
{
    int asked = 0;
    // Rows 3 and 4 both match, yet the callback runs once: a refusal at row 3 ends the search.
    EXPECT_FALSE(selectRowWithPartialString(&view, "ab", "object", [&] { ++asked; return false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_THAT(selectedRows(), ::testing::ElementsAre(1));
}

TEST_F(TypeSelect, NoMatchOrNoColumnChangesNothing)
{
    int asked = 0;
    const auto agree = [&] { ++asked; return true; };
    EXPECT_FALSE(selectRowWithPartialString(&view, "zz", "object", agree));
    // Row 0 would match "a", but no column carries this identifier, so the callback is not even
    // asked.
    EXPECT_FALSE(selectRowWithPartialString(&view, "a", "missing", agree));
    EXPECT_EQ(asked, 0);
    EXPECT_THAT(selectedRows(), ::testing::ElementsAre(1));
}

TEST_F(TypeSelect, AnswersFalseForAViewWithoutModel)
{
    QTableView empty;
    EXPECT_FALSE(selectRowWithPartialString(&empty, "a", "object"));
    EXPECT_FALSE(selectRowWithPartialString(nullptr, "a", "object"));
}

} // namespace
