#pragma once

#include "TaskController.h"
#include "TaskObject.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DestinationInfo;
class PrintOptions;
class QWidget;
class taskInfo;
namespace Ui {
class ProgressWindow;
}

// The job queue of the application and the controller of its progress window. The settings
// window adds one job per document and starts the queue; the queue runs the jobs strictly one at
// a time, each as a task on a worker thread of its own, shows the task's captions and progress,
// lets the user abort, drops the remaining jobs when a job fails or is aborted, and tells its
// target when a run has ended.
//
// Main thread only; the task's reports arrive here through the TaskController operations. The
// window comes from the interface file "Progress" when first needed.
class ProgressWinController : public TaskController {
public:
    // Which task outputs a job.
    enum class TaskKind { SaveFile, SendByHttp, SendByPap };
    struct TaskClass {
        TaskObject::Factory makeTask;
        // Save-to-file jobs: asks for the job file before the task starts (the document path is
        // given); NO when the user cancelled. Not needed by the other kinds.
        std::function<bool(const QString &srcFilePath)> chooseSaveFile;
    };
    // The operation the target of a run is sent when the run has ended.
    using Selector = std::function<void(ProgressWinController *queue)>;

    // The one queue of the application, as start-up registered it (see ProcessObjectSlot.h); its
    // destruction, before the application object's, ends and joins a worker still running.
    static ProgressWinController *sharedInstance();
    static std::shared_ptr<ProgressWinController> install(std::shared_ptr<ProgressWinController> queue);

    ProgressWinController();
    ~ProgressWinController() override;

    // The task class for a kind of job (the send and save tasks register themselves at start-up).
    void setTaskClass(TaskKind kind, TaskClass taskClass);

    // TaskController.
    void setProgressAnimation(bool animate) override;
    void setProgressIndeterminate(bool indeterminate) override;
    void setProgressMax(double maximum) override;
    void setProgress(double value) override;
    // Slot 0 the window title, 1 the file field (the display name of the path), 2 the size field,
    // 3 the status field; other slots are ignored.
    void setCaption(const QString &caption, int slot) override;
    void notifyJobState(int state) override;
    void setServer(std::shared_ptr<TaskMethods> task, int tag) override;
    // Reports that arrive while the alert is open wait until it is answered.
    void showFailure(const Failure &failure) override;

    // Pauses the running task and asks whether to abort it, with the localized text of the key;
    // Abort (or an alert that failed) cancels the task that was asked about. The task resumes in
    // every case. Reports that arrive while the question is open wait until it is answered.
    // Answers the alert's result.
    int showAlertAndCancelIfNeed(const QString &messageKey);
    bool isSending() const { return _isSending; }
    void freeAllJobs();
    // Drops up to COUNT jobs from the end of the queue, never the one being sent.
    void freeLastWaitingJobs(size_t count);
    // Appends a job with copies of the values.
    void addJobInfo(const QString &srcFilePath, const DestinationInfo *destination,
                    const PrintOptions &printOption, bool useServerSetting, bool saveToFile);
    // Starts a run of the queue, unless one is in progress. A target and selector given replace
    // the remembered ones; the target is sent the selector when the run ends (also a run of an
    // empty queue, or one whose save panel was cancelled).
    void startJobs(QObject *target, Selector selector);
    // The cancel button: asks "msgAbortSend"; on Abort the button is disabled and the jobs after
    // the running one are dropped.
    void cancelButton();

    // The progress window, loaded now if needed.
    QWidget *window();
    bool isWindowLoaded() const { return _window != nullptr; }
    // The jobs waiting or running, element 0 the running one.
    size_t jobCount() const { return _jobList.size(); }

private:
    void windowDidLoad();
    int _askToAbort(const QString &messageKey, const std::function<void()> &onAbort);
    bool _holdWhileAsking(std::function<void()> report);
    void _releaseHeldReports();
    void _freeNextJobs();
    void _closeProgressWindow();
    void _callTaskEndNotify();
    void _startOneTask();
    void _setStringValueTo(QWidget *field, const QString &key);
    void _updateProgressBar();
    void _displayLater();
    void _flushDisplay();
    void _displayProgressBar();
    void _hideProgressWindow();
    void _saveFrame();

    std::unique_ptr<Ui::ProgressWindow> _ui;
    std::unique_ptr<QWidget> _window;
    std::shared_ptr<TaskMethods> _task;
    std::deque<std::shared_ptr<const taskInfo>> _jobList;
    bool _isSending = false;
    QPointer<QObject> _targetForNotify;
    Selector _selectorForNotify;
    std::map<TaskKind, TaskClass> _taskClasses;

    int _openQuestions = 0;
    std::deque<std::function<void()>> _heldReports;

    double _progressMax = 0;
    double _progress = 0;
    bool _indeterminate = false;
    bool _animating = false;
    // What the window has yet to show: captions by slot, and whether the bar has changed.
    std::array<std::optional<QString>, 4> _pendingCaptions;
    bool _barPending = false;
    QTimer _displayTimer;
};
