/*
 * Checks how the progress window loads and how its bar counts. setMaxValue loads the window and
 * sets the bar to zero, and incrementValue then moves it on by fractional amounts up to the
 * maximum. Each test therefore calls setMaxValue before it reads the bar.
 */
#include "SimpleProgressWinController.h"

#include "Bundle.h"
#include "TestEnvironment.h"

#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SimpleProgressWinControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app")); }
    QProgressBar *bar() { return controller.window()->findChild<QProgressBar *>("_progress"); }
    SimpleProgressWinController controller;
};

TEST_F(SimpleProgressWinControllerTest, IncrementBeforeTheWindowWasNeededDoesNothing)
{
    controller.incrementValue(1.0);
    EXPECT_FALSE(controller.isWindowLoaded());
    controller.setMaxValue(34);
    // The early increment isn't kept for later either.
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(SimpleProgressWinControllerTest, SetMaxValueLoadsTheWindowAndStartsTheBarAtZero)
{
    controller.setMaxValue(34);
    ASSERT_TRUE(controller.isWindowLoaded());
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Please wait"));
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 34);
    EXPECT_EQ(bar()->value(), 0);
}

struct IncrementCase {
    double maximum;
    std::vector<double> increments;
    int expected;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const IncrementCase &c, std::ostream *os) { *os << c.increments.size() << " increments of maximum " << c.maximum; }

class Increments : public SimpleProgressWinControllerTest, public ::testing::WithParamInterface<IncrementCase> {};

TEST_P(Increments, AdvanceTheBar)
{
    controller.setMaxValue(GetParam().maximum);
    controller.window()->show();
    // The amounts must be summed before rounding: four halves make 2, while cutting each to a
    // whole number would leave 0.
    for (double amount : GetParam().increments)
        controller.incrementValue(amount);
    EXPECT_EQ(bar()->value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, Increments,
                         ::testing::Values(IncrementCase{34, {1, 1, 1}, 3},
                                           IncrementCase{10, {0.5, 0.5, 0.5, 0.5}, 2},    // fractions add up
                                           IncrementCase{3, {1, 1, 1, 1, 1}, 3}));     // more panes than announced

TEST_F(SimpleProgressWinControllerTest, ANewMaximumStartsAgainFromZero)
{
    controller.setMaxValue(5);
    controller.incrementValue(4);
    // The same maximum again, so the restart can't depend on a changed value: 4 goes back to 0 and
    // the next step gives 1, not 5.
    controller.setMaxValue(5);
    controller.incrementValue(1);
    EXPECT_EQ(bar()->value(), 1);
}

} // namespace
