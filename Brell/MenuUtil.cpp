/*
 * Finds menu items by title or action name with one recursive search, and retitles what it finds.
 * The retitling calls do nothing when the search comes back empty.
 */
#include "MenuUtil.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

QAction *findDepthFirst(const QWidget *menu, const std::function<bool(const QAction *)> &matches)
{
    // An item without a submenu passes nullptr here, which ends the recursion.
    if (!menu)
        return nullptr;
    for (QAction *item : menu->actions()) {
        // The item is tested before its submenu, so a parent wins over a child that also matches.
        if (matches(item))
            return item;
        if (QAction *found = findDepthFirst(item->menu(), matches))
            return found;
    }
    return nullptr;
}

void retitle(QAction *item, const QString &title)
{
    if (!item)
        return;
    item->setText(title);
    if (QMenu *submenu = item->menu())
        submenu->setTitle(title);
}

} // namespace

void MenuUtil::setMenuItemTitleAtIndex(QWidget *menu, int index, const QString &title)
{
    if (!menu || index < 0 || index >= menu->actions().size())
        return;
    retitle(menu->actions().at(index), title);
}

void MenuUtil::setMenuItemTitleWithTitle(QWidget *menu, const QString &title, const QString &dstTitle)
{
    retitle(findMenuItemWithTitle(menu, title), dstTitle);
}

QAction *MenuUtil::findMenuItemWithTitle(QWidget *menu, const QString &title)
{
    // An exact comparison with the action's text, so any "&" mnemonic marker in it must be part of
    // the title.
    return findDepthFirst(menu, [&](const QAction *item) { return item->text() == title; });
}

void MenuUtil::setMenuItemTitleWithAction(QWidget *menu, const QString &action, const QString &title)
{
    retitle(findMenuItemWithAction(menu, action), title);
}

QAction *MenuUtil::findMenuItemWithAction(QWidget *menu, const QString &action)
{
    // Actions have an empty objectName by default, so an empty name would match the first unnamed
    // item.
    if (action.isEmpty())
        return nullptr;
    return findDepthFirst(menu, [&](const QAction *item) { return item->objectName() == action; });
}
