/*
 * Drives the spot colour picker through its own child widgets, with a lambda in place of the
 * server. A click on the update button makes the picker call that lambda, which returns whatever
 * the fixture's answer holds at that moment, so a test can change the reply between two fetches.
 * The results are then read from the category box, the table model, the current list and the
 * alerts recorded by the shared presenter. That presenter outlives a test, so it is cleared before
 * each one.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using SpotWindow = ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController;
using ServerList = PanePlugInCallbackProtocol::ServerList;

// Library rows: number, category, name, three fields, then C, M, Y, K percentages.
const QList<QStringList> library = {{"1", "DIC", "Gold", "a", "b", "c", "50", "0", "100", "10"},
                                    {"2", "USER", "Mine", "a", "b", "c", "0", "0", "0", "0"},
                                    {"3", "DIC", "Silver", "a,b", "x", "y", "0", "25", "0", "0"},
                                    {"4", "DIC", "Bad,Name"},
                                    {"5", "TOYO"}};

class SelectSpotColorTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnvironment::presenter().clear(); }

    // Declared before the picker, whose lambda reads it through this; the reply is therefore ready
    // before the picker exists.
    ServerList answer = library;
    SpotWindow picker{{}, nullptr, [this] { return answer; }};

    QComboBox *category() { return picker.findChild<QComboBox *>("_category"); }
    QTableView *table() { return picker.findChild<QTableView *>("_tableView"); }
    QPushButton *button(const char *name) { return picker.findChild<QPushButton *>(QString::fromLatin1(name)); }
    QStringList categories()
    {
        QStringList items;
        for (int item = 0; item < category()->count(); ++item)
            items << category()->itemText(item);
        return items;
    }
    QStringList names()
    {
        QStringList shown;
        // value(2) gives an empty string for a row that stops before its name, as the TOYO row
        // does, so such a row still counts.
        for (const QStringList &row : picker.currentList())
            shown << row.value(2);
        return shown;
    }
    void choose(const QString &raw)
    {
        // The lookup goes by the item's data, not its visible text. Setting the index from code
        // does not emit QComboBox's activated signal, so the filter is run explicitly afterwards.
        category()->setCurrentIndex(category()->findData(raw));
        picker.updateCurrentFileList();
    }
    QStringList alertTitles()
    {
        QStringList titles;
        for (const AlertSpec &alert : TestEnvironment::presenter().alerts())
            titles << alert.title;
        return titles;
    }
};

TEST_F(SelectSpotColorTest, OpensWithTheKnownCategoriesAndNoRows)
{
    EXPECT_EQ(categories().size(), 10);
    EXPECT_EQ(categories().first(), "All");
    EXPECT_EQ(categories().last(), "USER");
    EXPECT_EQ(table()->model()->rowCount(), 0);
    EXPECT_FALSE(picker.spotDataDictionary().has_value());
}

TEST_F(SelectSpotColorTest, AFetchListsEachCategoryOnceWithUserLast)
{
    answer = QList<QStringList>{{"1", "DIC", "A"}, {"2", "USER", "B"}, {"3", "DIC", "C"}};
    button("_updateButton")->click();
    // DIC appears in two rows but is listed once, and USER moves behind it although it came second
    // in the reply.
    EXPECT_EQ(categories(), QStringList({"All", "DIC", "USER"}));
    EXPECT_EQ(category()->currentIndex(), 0);
    EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
}

TEST_F(SelectSpotColorTest, FiltersOnTheRawCategoryInTheServersOrder)
{
    button("_updateButton")->click();
    choose("DIC");
    EXPECT_EQ(names(), QStringList({"Gold", "Silver", "Bad,Name"}));
    choose("USER");
    EXPECT_EQ(names(), QStringList({"Mine"}));
    choose("All");
    EXPECT_EQ(names().size(), 5);
}

TEST_F(SelectSpotColorTest, AFetchThatBringsNothingKeepsRowsAndCategories)
{
    button("_updateButton")->click();
    choose("DIC");
    const QStringList before = categories();
    // No answer is not the same as an empty list: the rows, the categories and the DIC filter all
    // survive it.
    answer = std::nullopt;
    button("_updateButton")->click();
    EXPECT_EQ(categories(), before);
    EXPECT_EQ(names(), QStringList({"Gold", "Silver", "Bad,Name"}));
}

TEST_F(SelectSpotColorTest, TheColourColumnShowsTheRowsCmykAndShortRowsGiveZero)
{
    button("_updateButton")->click();
    const QAbstractItemModel *model = table()->model();
    // The row's 50, 0, 100 and 10 are percentages, hence 0.5, 0, 1.0 and 0.1 here.
    EXPECT_EQ(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor::fromCmykF(0.5f, 0, 1.0f, 0.1f, 1.0f));
    // Row 4 ends after its category, so the four missing percentages count as 0.
    EXPECT_EQ(model->index(4, 1).data(Qt::BackgroundRole).value<QColor>(), QColor::fromCmykF(0, 0, 0, 0, 1.0f));
    EXPECT_EQ(model->index(4, 2).data().toString(), "");
}

TEST_F(SelectSpotColorTest, OkNeedsASelectedUsableName)
{
    QSignalSpy finished(&picker, &QDialog::finished);
    button("_updateButton")->click();
    button("_ok")->click();
    // Row 3 is "Bad,Name". It is selected, so the second OK gets a different alert from the first,
    // and the window stays open both times.
    table()->selectRow(3);
    button("_ok")->click();
    EXPECT_EQ(alertTitles(), QStringList({"FILE_NON_SELECT_MSG", "FILE_CANT_SELECT_MSG"}));
    EXPECT_TRUE(finished.isEmpty());

    table()->selectRow(0);
    EXPECT_EQ(picker.selectedFile(), "Gold");
    button("_ok")->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 1);
}

TEST_F(SelectSpotColorTest, ACategoryChangeOrRefetchClearsTheSelection)
{
    button("_updateButton")->click();
    table()->selectRow(0);
    choose("USER");
    // A null string means no selection; a selected row without a name could only give an empty
    // one.
    EXPECT_TRUE(picker.selectedFile().isNull());
    table()->selectRow(0);
    button("_updateButton")->click();
    EXPECT_TRUE(picker.selectedFile().isNull());
}

TEST_F(SelectSpotColorTest, SpotDataKeepsEachFieldEvenWhenItHoldsAComma)
{
    button("_updateButton")->click();
    const auto data = picker.spotDataDictionary();
    ASSERT_TRUE(data.has_value());
    // Fields 3 to 9 of the row come first as seven separate entries, so "a,b" stays whole, and
    // four more entries follow.
    EXPECT_EQ(data->value("Silver"), QStringList({"a,b", "x", "y", "0", "25", "0", "0", "0", "3", "0", "0"}));
    // TOYO is a category, not a key. Its row has no name and is stored under the empty string,
    // filled up to the same 11 entries.
    EXPECT_EQ(data->value("TOYO").size(), 0);
    EXPECT_EQ(data->value("").size(), 11);
}

} // namespace
