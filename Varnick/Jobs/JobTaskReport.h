#pragma once

#include <QString>

#include <atomic>
#include <exception>
#include <functional>

class Failure;
class QFile;
class TaskController;
class TaskObject;

// What every job task reports the same way to its controller: the start of a job, a failure, and
// the throttled progress of its document. Used on the task's worker thread.
class JobTaskReport {
public:
    // The progress caption of one kind of task ("offset/size" and the localized suffix), at most
    // once per interval, shared by every task of that kind in the process.
    JobTaskReport(const char *suffixKey, double interval);

    // The first step: state 1, the document's caption, the other captions empty, the bar at 0 of
    // the maximum, indeterminate and animated.
    static void announceJob(TaskObject &task, TaskController &controller, const QString &srcFilePath, double maximum);
    // The status caption: the localized text of the key.
    static void setStatusCaption(TaskController &controller, const QString &key);
    // The bar follows the document while it is transferred; before and after, it is
    // indeterminate and animated.
    static void showTransferProgress(TaskController &controller, bool transferring);
    // The last step: progress at its maximum (the bar moved there only when the job was not
    // cancelled), then the job ended.
    static void endJob(TaskObject &task, TaskController &controller, bool canceled);
    // The failure in an alert, shown by the controller on the main thread without the worker
    // waiting for it, then state 3.
    static void reportFailure(TaskController &controller, const Failure &failure);

    // The job's document opened for reading, as the send tasks open it: a document the user chose
    // may be a link to one, and a pipe swapped in must not hold the task. Raises "File not found"
    // with "msgFileNotFound" otherwise.
    static void openDocument(QFile &file, const QString &path);
    // One step of a task whose waits an interrupt ends (TaskObject::interruptWork): while
    // `awaitingCancel`, the step waits for the cancel that follows the interrupt and nothing more
    // goes out; a failure raised in the step goes to `fail`, unless the wait that raised it was
    // ended by a cancel or by quitting (`interrupted`), which is no failure of the job.
    static void takeInterruptibleStep(const std::function<bool()> &interrupted, bool awaitingCancel,
                                      const std::function<void()> &step, const std::function<void(const Failure &)> &fail);

    // The bar at the offset and caption 2, when the interval has passed or for the last chunk.
    void reportProgress(TaskObject &task, TaskController &controller, quint64 offset, quint64 size, bool last);

private:
    QString suffixKey_;
    double interval_;
    // When the last caption was sent, in seconds of the steady clock.
    std::atomic<double> lastCaption_{-1e9};
};
