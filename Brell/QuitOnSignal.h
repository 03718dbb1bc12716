#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Quits the application through its own quit path when it is asked to end by a termination
// signal (SIGTERM from a desktop logout or a test, SIGINT from a terminal), so that it quits
// as the Quit item does: what quitting saves is saved, and windows and process-wide objects are
// destroyed in order before the application object. The signal handler only writes a byte into a
// socket pair; the main thread reads it and calls the quit path. One per process, made in main
// after the application object.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    // quitPath: the application's Quit (by default the event loop's end).
    explicit QuitOnSignal(std::function<void()> quitPath = {});
    ~QuitOnSignal() override;

private:
    void quit();

    QSocketNotifier *notifier_ = nullptr;
    std::function<void()> quitPath_;
};
