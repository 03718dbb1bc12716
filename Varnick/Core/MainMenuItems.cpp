/*
 * Each title change first locates a QAction, by its position in the menu bar or by a search with a
 * text or selector test, then passes it to one shared retitling step. A search that finds nothing
 * yields null, which that step ignores, so callers need no check of their own.
 */
#include "MainMenuItems.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

QAction *findDepthFirst(QWidget *menu, const std::function<bool(const QAction *)> &matches)
{
    if (!menu)
        return nullptr;
    // An item is tested before its submenu is entered, so a submenu's own entry wins over an equal
    // match inside it. A plain item has no menu, and the null ends that branch.
    for (QAction *item : menu->actions()) {
        if (matches(item))
            return item;
        if (QAction *inner = findDepthFirst(item->menu(), matches))
            return inner;
    }
    return nullptr;
}

void retitle(QAction *item, const QString &title)
{
    if (!item)
        return;
    item->setText(title);
    if (item->menu())
        item->menu()->setTitle(title);
}

} // namespace

void MainMenuItems::setMenuItemTitleAtIndex(QMenuBar *menu, int index, const QString &title)
{
    if (menu && index >= 0 && index < menu->actions().size())
        retitle(menu->actions().at(index), title);
}

void MainMenuItems::setMenuItemTitleWithTitle(QWidget *menu, const QString &title, const QString &dstTitle)
{
    retitle(findMenuItemWithTitle(menu, title), dstTitle);
}

void MainMenuItems::setMenuItemTitleWithAction(QWidget *menu, const QString &selector, const QString &title)
{
    retitle(findMenuItemWithAction(menu, selector), title);
}

QAction *MainMenuItems::findMenuItemWithTitle(QWidget *menu, const QString &title)
{
    return findDepthFirst(menu, [&title](const QAction *item) { return item->text() == title; });
}

QAction *MainMenuItems::findMenuItemWithAction(QWidget *menu, const QString &selector)
{
    return findDepthFirst(menu, [&selector](const QAction *item) { return selectorOf(item) == selector; });
}

QString MainMenuItems::selectorOf(const QAction *item)
{
    // Gives an empty string for an item without the property, so searching for an empty selector
    // matches the first such item.
    return item ? item->property(selectorProperty).toString() : QString();
}
