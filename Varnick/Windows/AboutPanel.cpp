/*
 * Takes input events before the panel's usual handling: those that end the panel call done(),
 * other input is accepted and dropped, and the remaining events go on to TitlelessPanel.
 */
#include "AboutPanel.h"

#include <QMouseEvent>

namespace {

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

bool endsThePanel(const QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return true;
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const Qt::MouseButton button = static_cast<const QMouseEvent *>(event)->button();
    return button == Qt::LeftButton || button == Qt::RightButton;
}

} // namespace

bool AboutPanel::event(QEvent *event)
{
    // Asked first, because isInputEvent() also covers key and mouse presses and would only swallow
    // them.
    if (endsThePanel(event)) {
        done(endedByUser);
        return true;
    }
    if (isInputEvent(event->type())) {
        // An accepted ShortcutOverride makes Qt deliver the key as a KeyPress rather than a
        // shortcut, so the key ends the panel.
        event->accept();
        return true;
    }
    return TitlelessPanel::event(event);
}
