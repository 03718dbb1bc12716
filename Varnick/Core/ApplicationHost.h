#pragma once

class QMenuBar;
class QString;

// What the application delegate asks of the application object it serves.
class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    // The main menu of the main interface file.
    virtual QMenuBar *mainMenu() = 0;
    // Brings the application's windows to the front, whatever program is active.
    virtual void activateIgnoringOtherApps() = 0;
    // Asks to quit: the delegate's quit guard decides, then the defaults are written.
    virtual void terminate() = 0;
    // Opens a file-viewer window rooted at the folder, with nothing selected.
    virtual void openFolderInFileViewer(const QString &folder) = 0;
};
