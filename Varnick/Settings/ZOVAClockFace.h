#pragma once

#include "VarnickSettingsExport.h"

#include <QDateTime>
#include <QWidget>

// The clock of a date control: a round face with hour and minute hands showing the time of its
// date. A click on the face moves the minute hand there (keeping the hour); the date is held
// between a minimum and a maximum.
class VARNICK_SETTINGS_EXPORT ZOVAClockFace : public QWidget {
    Q_OBJECT

public:
    explicit ZOVAClockFace(QWidget *parent = nullptr);

    QDateTime dateTime() const { return dateTime_; }
    void setDateTime(const QDateTime &dateTime);
    void setMinimumDateTime(const QDateTime &minimum);
    void setMaximumDateTime(const QDateTime &maximum);

signals:
    // The user moved a hand.
    void dateTimeChanged(const QDateTime &dateTime);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QDateTime dateTime_;
    QDateTime minimum_;
    QDateTime maximum_;
};
