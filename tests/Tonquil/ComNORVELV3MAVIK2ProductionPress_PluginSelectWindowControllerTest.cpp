/*
 * Exercises the general picker in two ways: as a calibration picker, where the display type
 * decides which rows stay, and as a pattern picker without a type, which lists all rows. Both take
 * their rows from a lambda that stands in for the server and is asked on an update, not on
 * construction. The parameterised test calls the update directly, while the fixture's tests click
 * the real buttons and watch the dialog's finished signal for the result code.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using SelectWindow = ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController;
using ServerList = PanePlugInCallbackProtocol::ServerList;

// Calibration rows: name, comment, date and time, toner target.
const QList<QStringList> calibrations = {{"Both", "c", "t", "12"},
                                         {"FrontOnly", "c", "t", "1"},
                                         {"BackOnly", "c", "t", "2"},
                                         {"NoTarget", "c", "t", ""},
                                         {"Short", "c", "t"}};

// Reads the list after filtering, so it shows what the operator could pick and in which order.
QStringList names(const SelectWindow &picker)
{
    QStringList shown;
    for (const QStringList &row : picker.currentList())
        shown << row.value(0);
    return shown;
}

struct CalibrationCase {
    const char *name;
    const char *displayType;
    QStringList expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// message instead of its raw bytes.
void PrintTo(const CalibrationCase &c, std::ostream *os) { *os << c.name; }

class CalibrationFilterTest : public ::testing::TestWithParam<CalibrationCase> {};

TEST_P(CalibrationFilterTest, KeepsTheCalibrationsOfThePickersSide)
{
    // The display type is passed as the single entry of the first argument; the fixture below
    // passes an empty list there and gets an empty type.
    SelectWindow picker({{GetParam().displayType}}, nullptr, [] { return ServerList(calibrations); });
    EXPECT_TRUE(picker.currentList().isEmpty());
    picker.updateFileList();
    EXPECT_EQ(names(picker), GetParam().expected);
}

// The target "12" belongs to both sides, so Front keeps "12" and "1" and Back keeps "12" and "2".
// A row whose target is empty or absent fits neither side and shows up only under a type that does
// not filter.
INSTANTIATE_TEST_SUITE_P(
    Sides, CalibrationFilterTest,
    ::testing::Values(CalibrationCase{"Front", "_CalibrationType_spTonerFront", {"Both", "FrontOnly"}},
                      CalibrationCase{"Back", "_CalibrationType_spTonerBack", {"Both", "BackOnly"}},
                      CalibrationCase{"OtherTypeKeepsAll", "_CalibrationType_other",
                                      {"Both", "FrontOnly", "BackOnly", "NoTarget", "Short"}}),
    [](const auto &suite) { return std::string(suite.param.name); });

class SelectWindowTest : public ::testing::Test {
protected:
    void SetUp() override { presenter().clear(); }
    static ScriptedPresenter &presenter() { return TestEnvironment::presenter(); }

    // The rows have three, one and four fields, so both short and overlong rows pass through the
    // table. The member stands before the picker because the picker's lambda reads it.
    ServerList answer = QList<QStringList>{{"P1", "first", "2026-01-01"}, {"P2"}, {"P3", "third", "x", "y"}};
    SelectWindow picker{{}, nullptr, [this] { return answer; }};
    QTableView *table() { return picker.findChild<QTableView *>("_tableView"); }
    QPushButton *button(const char *name) { return picker.findChild<QPushButton *>(QString::fromLatin1(name)); }
};

TEST_F(SelectWindowTest, PatternPickerListsEveryRowInTheServersOrder)
{
    EXPECT_EQ(picker.displayType(), QString());
    EXPECT_EQ(table()->model()->rowCount(), 0);
    button("_updateButton")->click();
    EXPECT_EQ(names(picker), QStringList({"P1", "P2", "P3"}));
    // A short row shows empty cells.
    EXPECT_EQ(table()->model()->index(1, 1).data().toString(), "");
    EXPECT_EQ(table()->model()->index(0, 2).data().toString(), "2026-01-01");
}

TEST_F(SelectWindowTest, NoAnswerGivesAnEmptyTable)
{
    button("_updateButton")->click();
    answer = std::nullopt;
    button("_updateButton")->click();
    // Here a missing answer empties the table, unlike in the spot colour picker, which keeps its
    // old rows.
    EXPECT_EQ(table()->model()->rowCount(), 0);
}

TEST_F(SelectWindowTest, OkWithoutSelectionStaysOpenWithItsAlert)
{
    QSignalSpy finished(&picker, &QDialog::finished);
    button("_updateButton")->click();
    button("_ok")->click();
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_EQ(presenter().alerts().size(), 1u);
    EXPECT_EQ(presenter().alerts().front().title, "FILE_NON_SELECT_MSG");
    EXPECT_EQ(presenter().alerts().front().message, "FILE_SELECT_MSG");

    table()->selectRow(2);
    // The selection is reported as the row's first field.
    EXPECT_EQ(picker.selectedFile(), "P3");
    button("_ok")->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 1);
}

TEST_F(SelectWindowTest, CancelClosesWithZeroWithoutSelection)
{
    QSignalSpy finished(&picker, &QDialog::finished);
    // The button is found by its object name, so this spelling has to match the one in the window.
    button("_cansel")->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 0);
    EXPECT_TRUE(presenter().alerts().empty());
}

TEST_F(SelectWindowTest, ARefetchClearsTheSelection)
{
    button("_updateButton")->click();
    table()->selectRow(0);
    ASSERT_EQ(picker.selectedFile(), "P1");
    // P1 is still in the new list, but at row 1. Neither the old row number nor the old name may
    // carry the selection over.
    answer = QList<QStringList>{{"New"}, {"P1"}};
    button("_updateButton")->click();
    EXPECT_TRUE(picker.selectedFile().isNull());
}

} // namespace
