/*
 * Paints a framed box filled with a colour that can be changed at any time, each change asking for
 * a repaint.
 */
#include "ColorReplaceBox.h"

#include <QPainter>

ColorReplaceBox::ColorReplaceBox(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
}

void ColorReplaceBox::setFillColor(const QColor &color)
{
    fillColor_ = color;
    update();
}

void ColorReplaceBox::paintEvent(QPaintEvent *event)
{
    if (fillColor_.isValid()) {
        QPainter painter(this);
        painter.fillRect(contentsRect(), fillColor_);
    }
    // Comes last so that the frame is drawn over the fill.
    QFrame::paintEvent(event);
}
