#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the launcher is asked to end by a termination signal (SIGTERM from the
// session or a test, SIGINT from a terminal), so that it quits as the Quit item does: windows and
// process-wide objects are destroyed in order before the application object. The signal handler
// only writes a byte into a socket pair; the main thread reads it and quits. One per process, made
// in main after the application object.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    QuitOnSignal();
    ~QuitOnSignal() override;

private:
    void quit();

    QSocketNotifier *notifier_ = nullptr;
};
