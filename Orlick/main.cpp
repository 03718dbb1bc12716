// The launcher's entry: it loads the launcher window and runs the event loop.
#include "OrlickAppDelegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    OrlickAppDelegate appDelegate;
    appDelegate.window()->show();
    return app.exec();
}
