#pragma once

#include "QtPresenter.h"

// The presenter where nobody can answer an alert (the offscreen platform, a start without a
// display): each alert is written to the console as one line and answered with its default
// button at once, instead of waiting for ever in a dialog nobody sees. Sheets report their
// answer from the event loop, as a shown sheet would. Modal windows and panels stay Qt's.
class PLATFORM_EXPORT ConsolePresenter : public QtPresenter {
public:
    // The presenter for the platform the program runs on: this one where nobody can answer,
    // the Qt one elsewhere.
    static std::unique_ptr<Presenter> forThisPlatform();

protected:
    int doRunAlert(const AlertSpec &alert) override;
    void doBeginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done) override;
};
