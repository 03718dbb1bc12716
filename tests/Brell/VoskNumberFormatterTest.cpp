/*
 * Drives a line edit that has a number formatter attached with simulated key presses, and checks
 * the text it keeps, the beeps and the alert sheet. The path of a table row is attach, show with
 * focus, type, press Tab, then read the results from the presenter. Refusal happens at two points:
 * a character that cannot belong to the number is dropped with a beep while typing, while a wrong
 * or out-of-range number stays in the field and is reported on a sheet when the focus tries to
 * leave. The presenter is shared between tests, so its record is cleared before the fields are
 * made.
 */
#include "VoskNumberFormatter.h"

#include "EmptyMainBundle.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "FieldWindow.h"


#include <gtest/gtest.h>

#include <functional>

namespace {

// A main bundle without texts (every localized text is its key) and a shown window with a port
// field and the field after it.
class NumberFieldFixture : public ::testing::Test {
protected:
    // The presenter is reached through a static accessor and outlives a test, so beeps and alerts
    // left by an earlier test would spoil the exact counts here. The tool tip matters too: the
    // expected sheet texts are built on it.
    void SetUp() override
    {
        TestEnvironment::presenter().clear();
        field = window.add();
        next = window.add();
        field->setToolTip("Port tip");
    }
    static int beeps() { return TestEnvironment::presenter().beeps(); }
    static std::vector<AlertSpec> alerts() { return TestEnvironment::presenter().alerts(); }

    EmptyMainBundle bundle;
    FieldWindow window;
    QLineEdit *field = nullptr;
    QLineEdit *next = nullptr;
};

// Typing into a number field, then Tab: what stays, how often it beeped, and the sheet (none
// when editing ended).
struct NumberCase {
    const char *name;
    std::function<void(QLineEdit *)> attach;
    QString typed;
    QString shown;
    int beeps;
    QString sheet;   // null: the focus moved on
};

void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.name; }

class NumberEntry : public NumberFieldFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntry, FiltersWhileTypingAndReadsBackBeforeLeaving)
{
    const NumberCase &c = GetParam();
    c.attach(field);
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(field->text(), c.shown);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(beeps(), c.beeps);
    // Null is tested, not empty: a row with QString() expects the focus to move on, while a row
    // with a string literal expects one sheet and the focus kept. Beeps are read after Tab, so the
    // beep for leaving an empty field is counted as well.
    if (c.sheet.isNull()) {
        EXPECT_TRUE(next->hasFocus());
        EXPECT_TRUE(alerts().empty());
    } else {
        EXPECT_TRUE(field->hasFocus());
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].message, c.sheet);
    }
}

// These lambdas drop the returned formatter, which lets them fit the void function in the table.
// The two float ones differ in the minimum: with -10 a hyphen can be typed, with 0 it is refused.
auto port = [](QLineEdit *f) { VoskNumberFormatter::attachIntFormatter(f, 0, 65535); };
auto signedFloat = [](QLineEdit *f) { VoskNumberFormatter::attachFloatFormatter(f, -10, 10); };
auto positiveFloat = [](QLineEdit *f) { VoskNumberFormatter::attachFloatFormatter(f, 0, 10); };

// For example, "80a80" loses the letter with one beep and leaves "8080", whereas "70000" is typed
// in full without a beep and only Tab brings up the range sheet.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberEntry,
    ::testing::Values(NumberCase{"PortTakesDigits", port, "8080", "8080", 0, QString()},
                      NumberCase{"PortRefusesALetter", port, "80a80", "8080", 1, QString()},
                      NumberCase{"PortRefusesAPoint", port, "80.5", "805", 1, QString()},
                      NumberCase{"PortTopOfTheRange", port, "65535", "65535", 0, QString()},
                      NumberCase{"PortOutOfRange", port, "70000", "70000", 0, "Port tip (Number out of range)"},
                      NumberCase{"PortFarOutOfRange", port, QString(400, u'9'), QString(400, u'9'), 0,
                                 "Port tip (Number out of range)"},
                      NumberCase{"EmptyPortBeepsAndShowsTheToolTip", port, "", "", 1, "Port tip"},
                      NumberCase{"NegativeFloat", signedFloat, "-2.5", "-2.5", 0, QString()},
                      NumberCase{"BelowTheMinimum", signedFloat, "-10.5", "-10.5", 0, "Port tip (Number out of range)"},
                      NumberCase{"NoHyphenWithMinimumZero", positiveFloat, "-2.5", "2.5", 1, QString()},
                      NumberCase{"HyphenAndPointIsNoNumber", signedFloat, "-.", "-.", 0, "Port tip (Invalid number)"},
                      NumberCase{"HyphenInsideIsNoNumber", signedFloat, "1-2", "1-2", 0, "Port tip (Invalid number)"},
                      NumberCase{"TwoPointsIsNoNumber", positiveFloat, "1.2.3", "1.2.3", 0, "Port tip (Invalid number)"},
                      NumberCase{"LeadingPoint", positiveFloat, ".5", ".5", 0, QString()}),
    [](const ::testing::TestParamInfo<NumberCase> &row) { return std::string(row.param.name); });

TEST_F(NumberFieldFixture, DeletingCharactersIsAlwaysTaken)
{
    port(field);
    field->setText("700");
    ASSERT_TRUE(window.showWithFocusIn(field));
    // Backspace at the end turns "700" into "70", and Delete at the start turns that into "0".
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "0");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumberFieldFixture, ADisabledEmptyFieldDoesNotHoldTheFocus)
{
    port(field);
    ASSERT_TRUE(window.showWithFocusIn(field));
    // Tab out of an empty field is refused with a sheet, but disabling the field must release the
    // focus without one.
    field->setEnabled(false);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(NumberFieldFixture, ShowsValuesWithTheFormatsDecimalsAndReadsThemBack)
{
    VoskNumberFormatter *formatter = VoskNumberFormatter::attachFloatFormatter(field, "0.0#", 0, 100);
    FieldFormatter::setObjectValue(field, "2.5");
    EXPECT_EQ(field->text(), "2.5");
    FieldFormatter::setObjectValue(field, "3");
    EXPECT_EQ(field->text(), "3.0");
    // The format gives at least one decimal and at most two, so "3" shows as 3.0 and 3.14159 as
    // 3.14. Reading back returns the shown text, not the longer value that was set.
    FieldFormatter::setObjectValue(field, "3.14159");
    EXPECT_EQ(field->text(), "3.14");
    EXPECT_EQ(FieldFormatter::objectValue(field), "3.14");
    field->setText("");
    EXPECT_EQ(FieldFormatter::objectValue(field), "");
    EXPECT_EQ(formatter->rangeToolTip("Scale"), "Specify 0.0 - 100.0 for Scale.");
    EXPECT_EQ(VoskNumberFormatter::attachIntFormatter(nullptr, 0, 1), nullptr);
}

} // namespace
