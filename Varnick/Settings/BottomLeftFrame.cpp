/*
 * Mirrors frames between bottom-left and top-left origins: in a view 100 high, y 10 with height 20
 * becomes 70, and back.
 */
#include "BottomLeftFrame.h"

#include <cmath>

QRect BottomLeftFrame::toQt(const QRectF &frame, qreal viewHeight)
{
    return QRect(int(std::lround(frame.x())), int(std::lround(viewHeight - frame.y() - frame.height())),
                 int(std::lround(frame.width())), int(std::lround(frame.height())));
}

QRectF BottomLeftFrame::fromQt(const QRect &frame, qreal viewHeight)
{
    return QRectF(frame.x(), viewHeight - frame.y() - frame.height(), frame.width(), frame.height());
}
