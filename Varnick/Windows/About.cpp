/*
 * Builds the about window on first use, keeps it for later calls and shows it without a modal run.
 */
#include "About.h"

#include "AboutPanelController.h"
#include "TitlelessPanel.h"
#include "ui_About.h"

About::About(const Bundle &mainBundle, const Bundle *principalBundle)
    : mainBundle_(mainBundle), principalBundle_(principalBundle)
{
}

About::~About()
{
    delete window_.data();
}

TitlelessPanel *About::window()
{
    // window_ is a QPointer, so a panel deleted elsewhere reads as null and is built anew.
    if (!window_) {
        window_ = new TitlelessPanel;
        ui_ = std::make_unique<Ui::AboutContents>();
        ui_->setupUi(window_);
        AboutPanelController::fillPanel(*ui_, mainBundle_, principalBundle_);
        window_->awakeFromNib();
    }
    return window_;
}

void About::showWindow()
{
    TitlelessPanel *panel = window();
    panel->show();
    panel->raise();
}
