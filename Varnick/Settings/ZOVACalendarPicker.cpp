/*
 * Keeps a full date and time behind a calendar that itself knows only days.
 */
#include "ZOVACalendarPicker.h"

ZOVACalendarPicker::ZOVACalendarPicker(QWidget *parent) : QCalendarWidget(parent), dateTime_(QDateTime::fromSecsSinceEpoch(0))
{
    connect(this, &QCalendarWidget::clicked, this, [this](QDate day) {
        // Only the day is replaced, so 14:30 stays 14:30.
        dateTime_.setDate(day);
        emit dateTimeChanged(dateTime_);
    });
}

void ZOVACalendarPicker::setDateTime(const QDateTime &dateTime)
{
    dateTime_ = dateTime;
    // Selecting by code does not emit clicked, so dateTimeChanged stays silent.
    setSelectedDate(dateTime.date());
}

void ZOVACalendarPicker::setMinimumDateTime(const QDateTime &minimum) { setMinimumDate(minimum.date()); }
void ZOVACalendarPicker::setMaximumDateTime(const QDateTime &maximum) { setMaximumDate(maximum.date()); }
