/*
 * Draws a clock from a held date and turns a click into a new minute. Every change passes through
 * setDateTime, which applies the bounds and repaints; only a click emits the signal.
 */
#include "ZOVAClockFace.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

ZOVAClockFace::ZOVAClockFace(QWidget *parent) : QWidget(parent), dateTime_(QDateTime::fromSecsSinceEpoch(0)) {}

void ZOVAClockFace::setDateTime(const QDateTime &dateTime)
{
    QDateTime held = dateTime;
    // An invalid bound means no limit on that side.
    if (minimum_.isValid() && held < minimum_)
        held = minimum_;
    if (maximum_.isValid() && held > maximum_)
        held = maximum_;
    dateTime_ = held;
    update();
}

// Setting the held date again pulls it inside the new bound.
void ZOVAClockFace::setMinimumDateTime(const QDateTime &minimum) { minimum_ = minimum; setDateTime(dateTime_); }
void ZOVAClockFace::setMaximumDateTime(const QDateTime &maximum) { maximum_ = maximum; setDateTime(dateTime_); }

void ZOVAClockFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // Drawing uses a 200-unit square around the centre, whatever the widget's size.
    painter.scale(side / 200.0, side / 200.0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawEllipse(QPointF(0, 0), 95, 95);
    for (int hour = 0; hour < 12; ++hour) {
        painter.drawLine(QPointF(0, -85), QPointF(0, -93));
        // Twelve turns of 30 degrees end at the top again, where the hands start.
        painter.rotate(30);
    }
    const QTime time = dateTime_.time();
    painter.save();
    // At 3:30 this is 90 + 15 = 105 degrees.
    painter.rotate(30.0 * (time.hour() % 12) + time.minute() / 2.0);
    painter.drawLine(QPointF(0, 0), QPointF(0, -50));
    painter.restore();
    painter.rotate(6.0 * time.minute());
    painter.drawLine(QPointF(0, 0), QPointF(0, -80));
}

void ZOVAClockFace::mousePressEvent(QMouseEvent *event)
{
    const QPointF fromCentre = event->position() - QPointF(width() / 2.0, height() / 2.0);
    // Measured clockwise from the top: a click straight right gives 90 degrees, minute 15.
    double degrees = std::atan2(fromCentre.x(), -fromCentre.y()) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360;
    // 358 degrees rounds to 60, which wraps to 0.
    const int minute = int(std::lround(degrees / 6.0)) % 60;
    const QTime time = dateTime_.time();
    setDateTime(dateTime_.addSecs(qint64(minute - time.minute()) * 60));
    emit dateTimeChanged(dateTime_);
}
