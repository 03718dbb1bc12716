#pragma once

#include "PlistValue.h"
#include "SettingsRunWindow.h"

#include <QObject>

// Stands in for the settings window until it is built: 0.1 seconds after a run starts (as the
// settings window opens), it writes the run's documents and the names of its script arguments
// to the console, ends the run at once (the drop list is emptied) and lets the application quit
// when the run was started by its documents. Option values are never written out.
class ConsoleSettingsWindow : public QObject, public SettingsRunWindow {
public:
    bool isShown() const override { return false; }
    // A run asked for while one is starting is left out: the documents wait in the drop list, and
    // the end of the starting run asks again for them.
    void startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList) override;
    void loadAppleScriptArguments(const PlistDictionary &arguments) override;

private:
    void _startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList);

    PlistDictionary scriptArguments_;
    bool starting_ = false;
};
