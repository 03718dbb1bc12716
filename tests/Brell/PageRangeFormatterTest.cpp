/*
 * Checks which page range texts are accepted and what a field does with a refused one. The
 * table-driven cases ask a formatter directly, and the window cases call the static check with a
 * narrow window of 3 to 10. The field cases type into a real focused window and read the alerts
 * from the shared presenter, which they must clear first because it outlives each test.
 */
#include "PageRangeFormatter.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "FieldWindow.h"

#include <gtest/gtest.h>

namespace {

struct RangeCase {
    const char *name;
    QString text;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// instead of the bytes of the struct.
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class PageRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRanges, AreValidByTheirTokens)
{
    QLineEdit field;
    // The 255 does not limit page numbers: the TopPage case is accepted with 2147483647.
    const PageRangeFormatter formatter(&field, 0, 255, std::nullopt, "bad pages");
    EXPECT_EQ(formatter.isValid(GetParam().text), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, PageRanges,
    ::testing::Values(RangeCase{"RangeAndPage", "1-3,5", true},
                      RangeCase{"UpToFour", "-4", true},
                      RangeCase{"SevenOnwardsIsSevenAlone", "7-", true},
                      RangeCase{"TwoLines", "1-2\n9-12", true},
                      RangeCase{"BlanksIgnored", " 1 - 3 , 5 ", true},
                      RangeCase{"EmptyTokensVanish", ",,2,\n", true},
                      RangeCase{"Empty", "", true},
                      RangeCase{"OnlyBlanks", "  \t ", true},
                      RangeCase{"TopPage", "2147483647", true},
                      RangeCase{"OneTokenInTheWindowIsEnough", "2147483648,3", true},
                      RangeCase{"Backwards", "3-1", false},
                      RangeCase{"Zero", "0", false},
                      RangeCase{"UpToZero", "-0", false},
                      RangeCase{"LoneHyphen", "-", false},
                      RangeCase{"TrailingLetter", "1a", false},
                      RangeCase{"TwoHyphens", "1--3", false},
                      RangeCase{"BadTokenSpoilsTheRest", "1-3,x", false},
                      RangeCase{"PastTheTop", "2147483648", false},
                      RangeCase{"TwentyFiveDigits", "1234567890123456789012345", false},
                      RangeCase{"TwentyFiveDigitEnd", "5-1234567890123456789012345", true},
                      RangeCase{"FullWidthDigit", "\uff11", false}),
    [](const ::testing::TestParamInfo<RangeCase> &row) { return std::string(row.param.name); });

TEST(PageRangeWindow, ATokenBelowTheMinimumTouchesByItsEnd)
{
    // With a window of 3 to 10, "1-5" passes because its end, 5, lies inside. "1-2" stops short of
    // 3. "1-11" fails although it spans the whole window, since neither 1 nor 11 lies inside.
    EXPECT_TRUE(PageRangeFormatter::_isValidPageRange("-5", 3, 10));
    EXPECT_TRUE(PageRangeFormatter::_isValidPageRange("1-5", 3, 10));
    EXPECT_FALSE(PageRangeFormatter::_isValidPageRange("1-2", 3, 10));
    EXPECT_FALSE(PageRangeFormatter::_isValidPageRange("1-11", 3, 10));
}

TEST(PageRangeField, AnInvalidTextKeepsTheFocusAndShowsTheMessageOnce)
{
    TestEnvironment::presenter().clear();
    FieldWindow window;
    QLineEdit *field = window.add();
    QLineEdit *next = window.add();
    new PageRangeFormatter(field, 0, 255, std::nullopt, "Enter pages such as 1-3,5.");
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClicks(field, "3-1");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    const auto alerts = TestEnvironment::presenter().alerts();
    // Asserted rather than expected, because the next line indexes the first alert.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Enter pages such as 1-3,5.");

    // With the cursor at the end, two Backspaces turn "3-1" into "3", which is valid, so Tab moves
    // on and the alert count stays at 1.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
}

TEST(PageRangeField, WithoutAMessageTheSheetShowsDashes)
{
    TestEnvironment::presenter().clear();
    FieldWindow window;
    QLineEdit *field = window.add();
    // The second field gives the focus somewhere else to go, so that its staying put means
    // something.
    window.add();
    new PageRangeFormatter(field, 0, 255, std::nullopt, QString());
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClicks(field, "0");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->hasFocus());
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_EQ(TestEnvironment::presenter().alerts()[0].message, "--");
}

} // namespace
