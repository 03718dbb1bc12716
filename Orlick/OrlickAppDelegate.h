#pragma once

#include "ui_OrlickWindow.h"

#include <QMainWindow>

// The launcher's application object: it loads the main interface file (the launcher window with
// its outlets) and carries the window for the life of the launcher. Main thread.
class OrlickAppDelegate {
public:
    OrlickAppDelegate();

    QMainWindow *window() { return &window_; }
    const Ui::OrlickWindow &outlets() const { return outlets_; }

private:
    QMainWindow window_;
    Ui::OrlickWindow outlets_;
};
