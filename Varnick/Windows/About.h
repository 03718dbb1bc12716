#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class Bundle;
class TitlelessPanel;
namespace Ui {
class AboutContents;
}

// The contents of the about panel in a window that stays open beside the others until it is
// closed (the About command runs AboutPanelController instead). The window comes from the
// interface file "About". Main thread only.
class About : public QObject {
    Q_OBJECT
public:
    About(const Bundle &mainBundle, const Bundle *principalBundle);
    ~About() override;

    void showWindow();
    TitlelessPanel *window();

private:
    const Bundle &mainBundle_;
    const Bundle *principalBundle_;
    QPointer<TitlelessPanel> window_;
    std::unique_ptr<Ui::AboutContents> ui_;
};
