#include "NestedTabLooks.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

void NestedTabLooks::hideTabsAndBorder(QTabWidget *view)
{
    view->tabBar()->hide();
    view->setDocumentMode(true);
}

void NestedTabLooks::take(QTabWidget *view)
{
    if (!view)
        return;
    if (!isTaken(view))
        taken_.push_back({view, !view->tabBar()->isHidden(), view->documentMode()});
    hideTabsAndBorder(view);
}

void NestedTabLooks::giveBackAll()
{
    for (const Look &look : taken_) {
        if (!look.view)
            continue;
        look.view->tabBar()->setVisible(look.tabBarShown);
        look.view->setDocumentMode(look.documentMode);
    }
    taken_.clear();
}

bool NestedTabLooks::isTaken(const QTabWidget *view) const
{
    return std::any_of(taken_.begin(), taken_.end(), [view](const Look &look) { return look.view == view; });
}
