#pragma once

#include <QPushButton>

class QMenu;

// A push button that opens its menu when pressed, at the button's lower left corner rather than
// under the mouse; the settings window's Save button is one. Its menu holds the actions attached
// to the button (in the interface file, or with addAction); choosing one triggers that action as
// usual.
class ButtonWithPopUpMenu : public QPushButton {
public:
    explicit ButtonWithPopUpMenu(QWidget *parent = nullptr);

    // Where the menu opens, in global coordinates: 6 points right of and 3 points above the
    // button's lower left corner.
    QPoint menuPosition() const;
    // The menu while it is open; null otherwise.
    QMenu *openMenu() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QMenu *menu_ = nullptr;
};
