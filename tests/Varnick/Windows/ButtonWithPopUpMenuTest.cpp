/*
 * Checks with mouse events a button that shows its own actions as a menu when it is pressed. The
 * fixture puts a button with two actions into a window and waits until that is on screen. The
 * tests then press and choose, and follow the state through openMenu(), which is null while no
 * menu is open, and isDown().
 */
#include "ButtonWithPopUpMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ButtonWithPopUpMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        button = new ButtonWithPopUpMenu(&window);
        button->setGeometry(40, 50, 120, 30);
        saveSettings = new QAction(QStringLiteral("Save Settings"), button);
        saveApplet = new QAction(QStringLiteral("Save Applet"), button);
        button->addAction(saveSettings);
        button->addAction(saveApplet);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    ButtonWithPopUpMenu *button = nullptr;
    QAction *saveSettings = nullptr;
    QAction *saveApplet = nullptr;
};

TEST_F(ButtonWithPopUpMenuTest, PressOpensTheMenuAtTheButtonsCornerNotAtTheMouse)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 10));
    QMenu *menu = button->openMenu();
    ASSERT_NE(menu, nullptr);
    // The press was at (100, 10) in the button, but the menu opens at (6, 27), so its place does
    // not depend on the mouse.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(6, 27)));
    EXPECT_EQ(menu->actions(), (QList<QAction *>{saveSettings, saveApplet}));
    EXPECT_TRUE(button->isDown());
}

TEST_F(ButtonWithPopUpMenuTest, ChoosingAnItemTriggersItsActionAndTheHighlightGoes)
{
    QSignalSpy chosen(saveApplet, &QAction::triggered);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 10));
    QMenu *menu = button->openMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(saveApplet).center());
    EXPECT_EQ(chosen.count(), 1);
    // The highlight goes only after events have run, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }, 2000));
    EXPECT_EQ(button->openMenu(), nullptr);
}

TEST_F(ButtonWithPopUpMenuTest, AButtonWithoutItemsIsAPlainButton)
{
    // No actions are added, so a click arrives as clicked() and no menu opens.
    ButtonWithPopUpMenu plain(&window);
    plain.setGeometry(40, 100, 120, 30);
    plain.show();
    QSignalSpy clicked(&plain, &QPushButton::clicked);
    QTest::mouseClick(&plain, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(plain.openMenu(), nullptr);
}

} // namespace
