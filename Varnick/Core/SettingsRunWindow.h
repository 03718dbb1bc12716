#pragma once

#include <QStringList>

class PlistDictionary;
class SettingsWindowHost;

// What the application delegate asks of the settings window (`OptionWinController`).
class SettingsRunWindow {
public:
    virtual ~SettingsRunWindow() = default;
    // Whether the window is loaded and visible (asking does not load it).
    virtual bool isShown() const = 0;
    // Starts a run with a copy of the drop list: the window takes out a launcher hand-over file,
    // keeps the rest as the run's documents, and hands them back through the host's
    // removePathObjects when the jobs are queued or the window closes. Documents that arrive
    // meanwhile stay in the drop list for the next run.
    virtual void startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList) = 0;
    // Keeps a copy of the "drop files" arguments for the next run.
    virtual void loadAppleScriptArguments(const PlistDictionary &arguments) = 0;
};
