#pragma once

#include <QDialog>

// A borderless panel (whatever frame it is asked for), keeping the window system's shadow, that
// floats above other windows while the application is active and stands at the normal level
// otherwise. It learns of the change from the application's became-active and resigned-active
// notifications and takes its level before it is drawn again. Main thread only.
class TitlelessPanel : public QDialog {
    Q_OBJECT
public:
    explicit TitlelessPanel(QWidget *parent = nullptr);
    // Stops observing the notifications.
    ~TitlelessPanel() override;

    // Starts observing the application's activation.
    void awakeFromNib();
    // Whether the panel floats above other windows.
    bool isAtMainMenuLevel() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applicationDidBecomeMainNotified();
    void applicationDidResignMainNotified();
    void display();

    bool isApplicationActive_;
};
