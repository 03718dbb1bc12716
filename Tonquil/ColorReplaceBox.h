#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

// The swatch of a side's replacement colour: a framed box filled with the colour, or left
// unfilled when there is none (a colour space the pane does not know).
class ColorReplaceBox : public QFrame {
    Q_OBJECT

public:
    explicit ColorReplaceBox(QWidget *parent = nullptr);

    void setFillColor(const std::optional<QColor> &color);
    const std::optional<QColor> &fillColor() const { return fillColor_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> fillColor_;
};
