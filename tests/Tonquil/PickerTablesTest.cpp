// What both pickers share in their tables: the operator reads every row on one line with its
// columns whole, and a double-click on a row is OK.
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ServerList = PanePlugInCallbackProtocol::ServerList;

// One picker window and what to expect of it, so the same tests run on both window classes.
struct PickerKind {
    const char *name;
    // A factory rather than a finished dialog: widgets need a running QApplication and cannot be
    // copied, so each test builds its own window once it starts.
    std::function<std::unique_ptr<QDialog>()> make;
    int longColumn;        // the column that shows the long text
    const char *longText;  // the text of that column in row 1
};
void PrintTo(const PickerKind &c, std::ostream *os) { *os << c.name; }

// The same constant serves as row data and as the expected text, so the width is measured on
// exactly what the table shows.
const char longPattern[] = "Gloss pattern for the spring brochure covers, heavy stock";
const char longSpot[] = "PANTONE+ Premium Metallics Coated 10341 C extra";

class PickerTable : public ::testing::TestWithParam<PickerKind> {
protected:
    void SetUp() override
    {
        TestEnvironment::presenter().clear();
        picker = GetParam().make();
        picker->resize(520, 360);
        // Has to come before the checks: in a window that is not shown, isVisible() is false for
        // every header, and the test for hidden row numbers would pass without proving anything.
        picker->show();
        picker->findChild<QPushButton *>("_updateButton")->click();
        table = picker->findChild<QTableView *>("_tableView");
        ASSERT_NE(table, nullptr);
    }
    // Deletes the window together with its table, so the table pointer must not be used after
    // this.
    void TearDown() override { picker.reset(); }

    std::unique_ptr<QDialog> picker;
    QTableView *table = nullptr;
};

TEST_P(PickerTable, ShowsEachRowOnOneLineWithWholeColumnsAndNoRowNumbers)
{
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_FALSE(table->wordWrap());
    // Measured with the table's own font, so the limit follows the platform's fonts instead of a
    // fixed number of pixels.
    const int needed = table->fontMetrics().horizontalAdvance(QString::fromUtf8(GetParam().longText));
    EXPECT_GE(table->columnWidth(GetParam().longColumn), needed);
    // Column 0 of the spot colour picker holds only "1" and "2", so there the heading sets the
    // width needed.
    EXPECT_GE(table->columnWidth(0), table->horizontalHeader()->sectionSizeHint(0));
}

TEST_P(PickerTable, ADoubleClickOnARowIsOk)
{
    QSignalSpy finished(picker.get(), &QDialog::finished);
    // Row 1 exists only because SetUp() already fetched; without rows the rectangle would be
    // invalid.
    const QRect row = table->visualRect(table->model()->index(1, 0));
    ASSERT_TRUE(row.isValid());
    // The first click of the two selects the row, the second arrives as a double-click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    QMouseEvent secondClick(QEvent::MouseButtonDblClick, row.center(), table->viewport()->mapToGlobal(row.center()),
                            Qt::LeftButton, Qt::LeftButton, {});
    // Item views receive their mouse events on the viewport. sendEvent() delivers at once, so the
    // signal can be counted on the next line.
    QApplication::sendEvent(table->viewport(), &secondClick);

    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 1);
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Both, PickerTable,
    ::testing::Values(
        PickerKind{"Pattern",
                   [] {
                       return std::make_unique<ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController>(
                           QList<QStringList>{}, nullptr, [] {
                               // The long text is in the second row, so a width taken from the
                               // first row alone would be too small.
                               return ServerList(QList<QStringList>{{"Dots", "", "2026-01-02 09:00:00"},
                                                                    {longPattern, "comment", "2026-12-18 14:03:22"}});
                           });
                   },
                   0, longPattern},
        PickerKind{"SpotColor",
                   [] {
                       return std::make_unique<ComNORVELV3MAVIK2ProductionPress_PluginSelectSpotColorWindowController>(
                           QList<QStringList>{}, nullptr, [] {
                               // In this window the name stands in column 2, after the number and
                               // the colour, and the first row stops right after it.
                               return ServerList(QList<QStringList>{{"1", "DIC", "DIC 2"},
                                                                    {"2", "USER", longSpot, "", "", "", "90", "40", "0", "10"}});
                           });
                   },
                   2, longSpot}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
