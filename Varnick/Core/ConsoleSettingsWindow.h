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
    void startToShowWindow(QStringList &filePathList) override;
    void loadAppleScriptArguments(const PlistDictionary &arguments) override;

private:
    void _startToShowWindow(const QStringList &filePathList);

    PlistDictionary scriptArguments_;
};
