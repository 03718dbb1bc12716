#pragma once

#include <memory>

class QWidget;
namespace Ui {
class SimpleProgressWindow;
}

// The "Please wait" window with a progress bar, shown while the settings window and its panes
// are built for the first run: the settings window sets the maximum and shows it, the pane
// manager advances it once per pane, and the settings window closes it. Main thread only.
class SimpleProgressWinController {
public:
    // The one wait window of the application, as start-up registered it (see ProcessObjectSlot.h).
    static SimpleProgressWinController &sharedInstance();
    static std::shared_ptr<SimpleProgressWinController> install(std::shared_ptr<SimpleProgressWinController> controller);

    // Loads nothing yet: the window comes from the interface file "SimpleProgress" when first
    // needed.
    SimpleProgressWinController();
    ~SimpleProgressWinController();

    // The window, loaded now if needed.
    QWidget *window();
    bool isWindowLoaded() const { return _window != nullptr; }
    // Loads the window if needed; the bar runs from 0 to the maximum and stands at 0.
    void setMaxValue(double maximum);
    // Only when the window is loaded: advances the bar and redraws the window at once, since the
    // panes are built without returning to the event loop.
    void incrementValue(double amount);

private:
    void windowDidLoad();

    std::unique_ptr<Ui::SimpleProgressWindow> _ui;
    std::unique_ptr<QWidget> _window;
    double _value = 0;
};
