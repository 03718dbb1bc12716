/*
 * Drives a guard that asks a callback before a line edit may lose the focus, with simulated keys,
 * clicks and window switches. Each test starts with the focus in the first field, whose callback
 * refuses until a test says otherwise, and reads the counters to see whether the guard asked at
 * all.
 */
#include "EndEditingGuard.h"

#include "FieldWindow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Two fields whose editing may not end (each counts how often it was asked) in a shown window.
class EndEditingGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = window.add();
        second = window.add();
        new EndEditingGuard(first, [this] { ++firstAsked; return firstMayEnd; }, first);
        new EndEditingGuard(second, [this] { ++secondAsked; return false; }, second);
        // A fatal failure here keeps the test body from running, so each test can rely on the
        // first field having the focus.
        ASSERT_TRUE(window.showWithFocusIn(first));
    }

    FieldWindow window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    bool firstMayEnd = false;
    int firstAsked = 0;
    int secondAsked = 0;
};

TEST_F(EndEditingGuardTest, KeysThatLeaveAreSwallowedWhileEditingMayNotEnd)
{
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(first, key);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(firstAsked, 4);
    // Typing is not leaving: the count stays at the 4 of the loop above, one question for each
    // key.
    QTest::keyClicks(first, "ab");
    EXPECT_EQ(first->text(), "ab");
    EXPECT_EQ(firstAsked, 4);

    firstMayEnd = true;
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(EndEditingGuardTest, AClickIntoAnotherFieldBringsTheFocusBackWithoutPingPong)
{
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 5000));
    // Handles the events still pending, so that a second move of the focus would show before the
    // checks below.
    QTest::qWait(0);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(firstAsked, 1);
    EXPECT_EQ(secondAsked, 0);
}

TEST_F(EndEditingGuardTest, CancelIsNeverTrapped)
{
    // With this policy a click on the button does not take the focus from the field, so the guard
    // has nothing to ask.
    EXPECT_EQ(window.cancel->focusPolicy(), Qt::TabFocus);
    QSignalSpy rejected(&window.window, &QDialog::rejected);
    QTest::mouseClick(window.cancel, Qt::LeftButton);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(firstAsked, 0);
}

TEST_F(EndEditingGuardTest, AHiddenWindowDoesNotTrap)
{
    window.window.hide();
    EXPECT_FALSE(window.window.isVisible());
    // The first field's callback would still refuse here, so a count of 0 shows that it was not
    // consulted.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(firstAsked, 0);
}

TEST_F(EndEditingGuardTest, ActivatingAnotherWindowIsNotLeaving)
{
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&window.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.window));
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(firstAsked, 0);
}

} // namespace
