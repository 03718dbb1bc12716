#pragma once

#include "VarnickSettingsExport.h"

#include <QWidget>

class QToolButton;

// The stepper beside a number field: two small arrow buttons that move a number by its increment
// between a minimum and a maximum, without wrapping, repeating while held. Its action
// (stepped) runs after every step.
class VARNICK_SETTINGS_EXPORT ZOVAStepper : public QWidget {
    Q_OBJECT

public:
    explicit ZOVAStepper(QWidget *parent = nullptr);

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double increment() const { return increment_; }
    double value() const { return value_; }
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setIncrement(double increment);
    // Held between the minimum and the maximum.
    void setValue(double value);

    void stepUp();
    void stepDown();

signals:
    void stepped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(double by);

    QToolButton *up_;
    QToolButton *down_;
    double minimum_ = 0;
    double maximum_ = 59;
    double increment_ = 1;
    double value_ = 0;
};
