#pragma once

#include <QObject>

class QTabWidget;
class QWidget;

// Makes the pages of a pane's tab widget scroll when the pane is shown smaller than they are
// laid out: each page goes into a scroll area of its own, and the tab widget keeps filling the
// pane below its top edge as the pane is resized. Run once the pane's option controls have been
// found (the host looks for them in the tab widget's pages themselves). A page scrolls as far
// as its shown controls reach, following the hide rules. The helper belongs to the pane's view.
class ScrollingPages final : public QObject {
    Q_OBJECT
public:
    ScrollingPages(QTabWidget *pages, QWidget *pane);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitPagesToPane();
    // The page scrolls as far as its shown controls reach.
    void fitPageToControls(QWidget *page);

    QTabWidget *pages_;
    QWidget *pane_;
};
