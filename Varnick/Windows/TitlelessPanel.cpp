/*
 * Keeps a frameless dialog's stay-on-top flag in step with whether the application is active. The
 * constructor reads the current state, and once awakeFromNib has run, the activation notifications
 * update it. Both notifications and each show go through display(), which applies the flag and
 * requests a repaint.
 */
#include "TitlelessPanel.h"

#include "NotificationNames.h"
#include "NotifyUnit.h"

#include <QGuiApplication>
#include <QWindow>

TitlelessPanel::TitlelessPanel(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , isApplicationActive_(QGuiApplication::applicationState() == Qt::ApplicationActive)
{
    setFocusPolicy(Qt::StrongFocus);
    display();
}

TitlelessPanel::~TitlelessPanel()
{
    // The observers added in awakeFromNib capture this, so they must not outlive the panel.
    NotifyUnit::removeObserver(this);
}

void TitlelessPanel::awakeFromNib()
{
    NotifyUnit::addObserver(this, [this](const Notification &) { applicationDidBecomeMainNotified(); },
                            NotificationNames::applicationDidBecomeActive, nullptr);
    NotifyUnit::addObserver(this, [this](const Notification &) { applicationDidResignMainNotified(); },
                            NotificationNames::applicationDidResignActive, nullptr);
}

bool TitlelessPanel::isAtMainMenuLevel() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TitlelessPanel::showEvent(QShowEvent *event)
{
    display();
    QDialog::showEvent(event);
}

void TitlelessPanel::applicationDidBecomeMainNotified()
{
    isApplicationActive_ = true;
    display();
}

void TitlelessPanel::applicationDidResignMainNotified()
{
    isApplicationActive_ = false;
    display();
}

// Takes the level for the application's state, then draws again. A shown panel changes its
// level in place: setting the widget's flags would hide it and end its modal run.
void TitlelessPanel::display()
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, isApplicationActive_);
    if (flags != windowFlags()) {
        if (QWindow *window = windowHandle(); window && isVisible()) {
            // Records the flags in the widget only, so that isAtMainMenuLevel() and the next
            // comparison see them; the QWindow call then changes the real window.
            overrideWindowFlags(flags);
            window->setFlags(flags);
        } else {
            // The panel is not on screen here, so the hiding that setWindowFlags does costs
            // nothing.
            setWindowFlags(flags);
        }
    }
    update();
}
