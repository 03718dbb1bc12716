#pragma once

#include <QStringList>

// What the settings window asks of the application delegate that starts its runs. The window is
// handed this interface with each run and reaches the delegate only through it. Main thread.
class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;
    // Takes the run's documents out of the drop list (after the run's jobs are queued, or when the
    // window closes); documents that arrived since the run started stay for the next run.
    virtual void removePathObjects(const QStringList &runDocuments) = 0;
    // Quits when the run was started by the documents the application was opened with.
    virtual void quitAppIfNeed() = 0;
};
