#pragma once

#include "VarnickSettingsExport.h"

#include <QCalendarWidget>
#include <QDateTime>

// The calendar of a date control: it shows the day of its date and keeps the date's time of day,
// so that all pickers of the control hold one and the same date.
class VARNICK_SETTINGS_EXPORT ZOVACalendarPicker : public QCalendarWidget {
    Q_OBJECT

public:
    explicit ZOVACalendarPicker(QWidget *parent = nullptr);

    QDateTime dateTime() const { return dateTime_; }
    void setDateTime(const QDateTime &dateTime);
    void setMinimumDateTime(const QDateTime &minimum);
    void setMaximumDateTime(const QDateTime &maximum);

signals:
    // The user picked a day.
    void dateTimeChanged(const QDateTime &dateTime);

private:
    QDateTime dateTime_;
};
