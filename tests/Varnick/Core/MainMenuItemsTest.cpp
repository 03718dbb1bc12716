/*
 * Builds small menu trees and checks how items are found by title or by selector and how they are
 * renamed. The selector is a dynamic property on each action, so both searches walk the same tree
 * and differ only in what they compare. A last test covers the check of whether a window is on
 * screen.
 */
#include "MainMenuItems.h"
#include "VarnickExtensionMethods.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QAction *addItem(QMenu *menu, const QString &title, const QString &selector)
{
    QAction *item = menu->addAction(title);
    // A search by action reads this property; an item without it could be found by title only.
    item->setProperty(MainMenuItems::selectorProperty, selector);
    return item;
}

// The first top menu holds a submenu with the item that matches; a later top menu holds another.
struct NestedMenu {
    // The bar must stay the first member, because the initialisers below build on it in order of
    // declaration.
    QMenuBar bar;
    QMenu *first = bar.addMenu("First");
    QMenu *inner = first->addMenu("Inner");
    QAction *innerMatch = addItem(inner, "Open", "open:");
    QMenu *second = bar.addMenu("Second");
    QAction *laterMatch = addItem(second, "Open", "open:");
};

TEST(MainMenuItems, SearchesDepthFirstSoASubmenuOfTheFirstItemComesBeforeALaterItem)
{
    NestedMenu menu;
    EXPECT_EQ(MainMenuItems::findMenuItemWithTitle(&menu.bar, "Open"), menu.innerMatch);
    EXPECT_EQ(MainMenuItems::findMenuItemWithAction(&menu.bar, "open:"), menu.innerMatch);
    EXPECT_EQ(MainMenuItems::findMenuItemWithTitle(&menu.bar, "Absent"), nullptr);
    EXPECT_EQ(MainMenuItems::findMenuItemWithAction(&menu.bar, "absent:"), nullptr);
}

TEST(MainMenuItems, RetitlesAnItemAndItsSubmenuTogether)
{
    NestedMenu menu;
    MainMenuItems::setMenuItemTitleAtIndex(&menu.bar, 0, "Erste");
    EXPECT_EQ(menu.first->title(), "Erste");
    // In Qt a top menu's title is the text of its action in the bar, so both must show the new
    // name.
    EXPECT_EQ(menu.bar.actions().at(0)->text(), "Erste");
    MainMenuItems::setMenuItemTitleAtIndex(&menu.bar, 7, "Nothing there");   // no item: nothing changes
    MainMenuItems::setMenuItemTitleWithTitle(&menu.bar, "Inner", "Innen");
    EXPECT_EQ(menu.inner->title(), "Innen");
    MainMenuItems::setMenuItemTitleWithAction(&menu.bar, "open:", "Öffnen");
    EXPECT_EQ(menu.innerMatch->text(), "Öffnen");
    // Renaming stops at the first match in search order, so the later item with the same selector
    // keeps its title.
    EXPECT_EQ(menu.laterMatch->text(), "Open");
}

TEST(VarnickExtensionMethods, AWindowIsShownOnlyWhenLoadedAndVisible)
{
    EXPECT_FALSE(VarnickExtensionMethods::isShown(nullptr));   // never loaded
    QWidget window;
    // A window that exists but was never shown counts as not shown, just like a null pointer.
    EXPECT_FALSE(VarnickExtensionMethods::isShown(&window));
    window.show();
    EXPECT_TRUE(VarnickExtensionMethods::isShown(&window));
    window.hide();
    EXPECT_FALSE(VarnickExtensionMethods::isShown(&window));
}

} // namespace
