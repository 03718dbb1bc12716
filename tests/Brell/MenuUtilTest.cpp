/*
 * Exercises menu lookup and retitling on a small tree of Qt menus. The fixture keeps pointers to
 * the actions it builds, and lookups must return exactly those pointers or null. Titles changed
 * afterwards are read back through the same pointers, which shows whether the right one of two
 * items with the same title was changed.
 */
#include "MenuUtil.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gmock/gmock.h>

namespace {

// File > (Open, Print), then Print at the top, a separator, and Quit.
class MenuUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = menu.addMenu("File");
        file->addAction("Open")->setObjectName("openDocument");
        nestedPrint = file->addAction("Print");
        nestedPrint->setObjectName("printDocument");
        topPrint = menu.addAction("Print");
        menu.addSeparator();
        quit = menu.addAction("Quit");
        quit->setObjectName("terminate");
    }

    QMenu menu;
    QMenu *file = nullptr;
    QAction *nestedPrint = nullptr;
    QAction *topPrint = nullptr;
    QAction *quit = nullptr;
};

TEST_F(MenuUtilTest, SearchGoesIntoASubmenuBeforeLaterItems)
{
    // Two items are titled Print. The nested one is found because File, at index 0, is searched
    // through before the top level's index 1.
    EXPECT_EQ(MenuUtil::findMenuItemWithTitle(&menu, "Print"), nestedPrint);
    EXPECT_EQ(MenuUtil::findMenuItemWithTitle(&menu, "Quit"), quit);
    EXPECT_EQ(MenuUtil::findMenuItemWithTitle(&menu, "Missing"), nullptr);
    EXPECT_EQ(MenuUtil::findMenuItemWithAction(&menu, "printDocument"), nestedPrint);
    EXPECT_EQ(MenuUtil::findMenuItemWithAction(&menu, ""), nullptr);
}

TEST_F(MenuUtilTest, RetitlesByIndexTitleAndAction)
{
    MenuUtil::setMenuItemTitleAtIndex(&menu, 0, "Datei");
    EXPECT_EQ(file->title(), "Datei");
    EXPECT_EQ(menu.actions().at(0)->text(), "Datei");

    // The separator counts as an entry, so valid indexes run from 0 to 3. Both 4 and -1 must be
    // ignored, and the list compared at the end shows that they were.
    MenuUtil::setMenuItemTitleAtIndex(&menu, 4, "Beyond");
    MenuUtil::setMenuItemTitleAtIndex(&menu, -1, "Before");
    MenuUtil::setMenuItemTitleWithTitle(&menu, "Missing", "Nothing");

    MenuUtil::setMenuItemTitleWithTitle(&menu, "Print", "Drucken");
    EXPECT_EQ(nestedPrint->text(), "Drucken");
    EXPECT_EQ(topPrint->text(), "Print");

    MenuUtil::setMenuItemTitleWithAction(&menu, "terminate", "Beenden");
    EXPECT_EQ(quit->text(), "Beenden");

    QStringList titles;
    for (const QAction *item : menu.actions())
        titles << item->text();
    EXPECT_EQ(titles, QStringList({"Datei", "Print", "", "Beenden"}));
}

TEST(MenuUtilMenuBar, MainMenuBarIsSearchedToo)
{
    QMenuBar bar;
    QMenu *edit = bar.addMenu("Edit");
    QAction *undo = edit->addAction("Undo");
    undo->setObjectName("undo");
    EXPECT_EQ(MenuUtil::findMenuItemWithAction(&bar, "undo"), undo);
    MenuUtil::setMenuItemTitleAtIndex(&bar, 0, "Bearbeiten");
    EXPECT_EQ(edit->title(), "Bearbeiten");
}

} // namespace
