#pragma once

#include "ui_OrlickWindow.h"

#include <QMainWindow>

class QMenuBar;

// The launcher's application object: it loads the main interface file (the launcher window with
// its outlets and the main menu) and carries the window for the life of the launcher. The menu
// items are named by their actions (objectName "chooseFiles", "terminate", ...) and titled with
// placeholders until the controller localizes them; each starts disabled, and the controller
// enables the ones it handles. Main thread.
class OrlickAppDelegate {
public:
    OrlickAppDelegate();

    QMainWindow *window() { return &window_; }
    const Ui::OrlickWindow &outlets() const { return outlets_; }
    QMenuBar *mainMenu() { return window_.menuBar(); }

private:
    void buildMainMenu();

    QMainWindow window_;
    Ui::OrlickWindow outlets_;
};
