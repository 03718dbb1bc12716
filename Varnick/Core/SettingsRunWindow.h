#pragma once

class PlistDictionary;
#include <QStringList>

// What the application delegate asks of the settings window (`OptionWinController`).
class SettingsRunWindow {
public:
    virtual ~SettingsRunWindow() = default;
    // Whether the window is loaded and visible (asking does not load it).
    virtual bool isShown() const = 0;
    // Starts a run with the drop list itself: the window shares the list, takes out a launcher
    // hand-over file, copies the rest as the run's documents, and has the list emptied through
    // `VarnickAppDelegate::removeAllPathObjects` when the jobs are queued or the window closes.
    virtual void startToShowWindow(QStringList &filePathList) = 0;
    // Keeps a copy of the "drop files" arguments for the next run.
    virtual void loadAppleScriptArguments(const PlistDictionary &arguments) = 0;
};
