#include "ButtonWithPopUpMenu.h"

#include <QMenu>
#include <QMouseEvent>

ButtonWithPopUpMenu::ButtonWithPopUpMenu(QWidget *parent) : QPushButton(parent)
{
}

QPoint ButtonWithPopUpMenu::menuPosition() const
{
    return mapToGlobal(QPoint(6, height() - 3));
}

QMenu *ButtonWithPopUpMenu::openMenu() const
{
    return menu_ && menu_->isVisible() ? menu_ : nullptr;
}

void ButtonWithPopUpMenu::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || actions().isEmpty()) {
        QPushButton::mousePressEvent(event);
        return;
    }
    if (!menu_) {
        menu_ = new QMenu(this);
        connect(menu_, &QMenu::aboutToHide, this, [this] { setDown(false); });
    }
    menu_->clear();
    menu_->addActions(actions());
    setDown(true);
    // Opened without a nested event loop: the press returns at once, and the highlight goes when
    // the menu closes.
    menu_->popup(menuPosition());
    event->accept();
}
