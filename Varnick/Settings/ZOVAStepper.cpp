/*
 * Clicks, including the repeats of a held button, reach step(), which moves the value by the
 * signed increment, clamps it through setValue() and then emits stepped(). Setting the value from
 * code emits nothing.
 */
#include "ZOVAStepper.h"

#include <QToolButton>

#include <algorithm>

ZOVAStepper::ZOVAStepper(QWidget *parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, &ZOVAStepper::stepUp);
    connect(down_, &QToolButton::clicked, this, &ZOVAStepper::stepDown);
}

// Leaves value_ as it is until the next setValue() or step.
void ZOVAStepper::setMinimum(double minimum) { minimum_ = minimum; }
void ZOVAStepper::setMaximum(double maximum) { maximum_ = maximum; }
void ZOVAStepper::setIncrement(double increment) { increment_ = increment; }

void ZOVAStepper::setValue(double value) { value_ = std::min(std::max(value, minimum_), maximum_); }

void ZOVAStepper::step(double by)
{
    // At 59 with the default limits, stepping up gives min(60, 59) = 59, and stepped() is still
    // emitted.
    setValue(value_ + by);
    emit stepped();
}

void ZOVAStepper::stepUp() { step(increment_); }
void ZOVAStepper::stepDown() { step(-increment_); }

void ZOVAStepper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
