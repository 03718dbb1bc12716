#pragma once

#include <QString>

class QAction;
class QMenuBar;
class QWidget;

// Finding and retitling the items of the main menu. An item is a QAction; its action is the
// selector name it carries in the property "selector" ("chooseFiles:"), the name the strings
// tables and the menu validation know it by. Searches go depth first: the items of a menu in
// order, each item's submenu before the next item.
class MainMenuItems {
public:
    static constexpr const char *selectorProperty = "selector";

    // Sets the title of the item at the index and, for a submenu, the submenu's title with it;
    // nothing when there is no item there.
    static void setMenuItemTitleAtIndex(QMenuBar *menu, int index, const QString &title);
    static void setMenuItemTitleWithTitle(QWidget *menu, const QString &title, const QString &dstTitle);
    static void setMenuItemTitleWithAction(QWidget *menu, const QString &selector, const QString &title);
    static QAction *findMenuItemWithTitle(QWidget *menu, const QString &title);
    static QAction *findMenuItemWithAction(QWidget *menu, const QString &selector);
    static QString selectorOf(const QAction *item);
};
