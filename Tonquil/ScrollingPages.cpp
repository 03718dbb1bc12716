/*
 * Puts each tab page in a scroll area, then keeps the sizes right through one event filter. A pane
 * resize stretches the tab widget; showing or hiding a page's direct child resets that page's
 * minimum size, below which the scroll area scrolls instead of shrinking it.
 */
#include "ScrollingPages.h"

#include <QEvent>
#include <QScrollArea>
#include <QTabWidget>

namespace {

// The room the page's shown controls take; hide rules change it as they go.
QSize extentOf(const QWidget *page)
{
    // Starts empty, with right and bottom at -1, so a page without shown controls gives 0 by 0.
    QRect extent;
    for (const QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Not isVisible(), which is false for every control on a tab that is not in front.
        if (!child->isHidden())
            extent |= child->geometry();
    }
    return {extent.right() + 1, extent.bottom() + 1};
}

QScrollArea *scrollingPage(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

} // namespace

ScrollingPages::ScrollingPages(QTabWidget *pages, QWidget *pane) : QObject(pane), pages_(pages), pane_(pane)
{
    // Taking tabs out and back in moves the current index, so it is restored after the loop.
    const int current = pages_->currentIndex();
    for (int index = 0; index < pages_->count(); ++index) {
        QWidget *page = pages_->widget(index);
        const QString title = pages_->tabText(index);
        pages_->removeTab(index);
        pages_->insertTab(index, scrollingPage(page), title);
        fitPageToControls(page);
        for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            control->installEventFilter(this);
    }
    pages_->setCurrentIndex(current);
    pane_->installEventFilter(this);
    fitPagesToPane();
}

bool ScrollingPages::eventFilter(QObject *watched, QEvent *event)
{
    // ShowToParent and HideToParent arrive even while the page itself is not on screen.
    if (watched == pane_ && event->type() == QEvent::Resize)
        fitPagesToPane();
    else if (watched != pane_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        fitPageToControls(static_cast<QWidget *>(watched)->parentWidget());
    return QObject::eventFilter(watched, event);
}

void ScrollingPages::fitPageToControls(QWidget *page)
{
    if (page)
        page->setMinimumSize(extentOf(page));
}

void ScrollingPages::fitPagesToPane()
{
    const int top = pages_->y();
    // A pane of height 30 with top at 40 gives height 0, not -10.
    pages_->setGeometry(pages_->x(), top, pane_->width() - pages_->x(), qMax(0, pane_->height() - top));
}
