#pragma once

#include <QString>

class QAction;
class QWidget;

// Finding and retitling menu items; the application localizes its menus with it. A menu is a
// QMenu or a QMenuBar (its items are its actions, separators included). An item's action is
// named by the QAction's objectName: the menus are built with an objectName on every action
// that a handler answers. Main thread only.
class MenuUtil {
public:
    MenuUtil() = delete;

    // Sets the title of the item at the index and, when it has a submenu, the submenu's title;
    // nothing when there is no item there.
    static void setMenuItemTitleAtIndex(QWidget *menu, int index, const QString &title);
    // Retitles the item that findMenuItemWithTitle finds.
    static void setMenuItemTitleWithTitle(QWidget *menu, const QString &title, const QString &dstTitle);
    // Depth-first: the items in order, each submenu searched before the next item; nullptr when
    // nothing has that title.
    static QAction *findMenuItemWithTitle(QWidget *menu, const QString &title);
    // Retitles the item that findMenuItemWithAction finds.
    static void setMenuItemTitleWithAction(QWidget *menu, const QString &action, const QString &title);
    // The same search by action name; an empty name finds nothing.
    static QAction *findMenuItemWithAction(QWidget *menu, const QString &action);
};
