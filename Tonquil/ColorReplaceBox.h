#pragma once

#include <QColor>
#include <QFrame>

// The swatch of a side's replacement colour: a box filled with the colour, or left unfilled
// when the colour is invalid (a colour space the pane does not know).
class ColorReplaceBox : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)

public:
    explicit ColorReplaceBox(QWidget *parent = nullptr);

    void setFillColor(const QColor &color);
    QColor fillColor() const { return fillColor_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fillColor_;
};
