#include "EndEditingGuard.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// Set while a guard puts the focus back into its field: the widget that had it for a moment is
// not being left by the user, so its own guard must not refuse (two empty required fields would
// otherwise pull the focus back and forth for ever).
bool takingFocusBack = false;

bool isUserLeaving(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;   // another window, a popup or the menu bar: the field keeps its place
    }
}

} // namespace

EndEditingGuard::EndEditingGuard(QLineEdit *field, std::function<bool()> shouldEnd, QObject *owner)
    : QObject(owner), field_(field), shouldEnd_(std::move(shouldEnd))
{
    field_->installEventFilter(this);
    if (field_->isVisible())
        makeButtonsTabFocusOnly();
}

bool EndEditingGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != field_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isLeavingKey(event) && !mayEnd()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (!takingFocusBack && isUserLeaving(static_cast<QFocusEvent *>(event)->reason()) && !mayEnd())
            QTimer::singleShot(0, this, [this] { takeFocusBack(); });
        break;
    case QEvent::Show:
        makeButtonsTabFocusOnly();
        break;
    default:
        break;
    }
    return false;
}

bool EndEditingGuard::isLeavingKey(const QEvent *event) const
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool EndEditingGuard::mayEnd()
{
    if (!field_->isEnabled() || !field_->isVisible() || !field_->window()->isVisible())
        return true;
    return !shouldEnd_ || shouldEnd_();
}

void EndEditingGuard::takeFocusBack()
{
    if (!field_->isEnabled() || !field_->isVisible())
        return;
    takingFocusBack = true;
    field_->setFocus(Qt::OtherFocusReason);
    takingFocusBack = false;
}

void EndEditingGuard::makeButtonsTabFocusOnly()
{
    for (QAbstractButton *button : field_->window()->findChildren<QAbstractButton *>()) {
        if (button->focusPolicy() & Qt::ClickFocus)
            button->setFocusPolicy(Qt::TabFocus);
    }
}
