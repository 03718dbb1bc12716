/*
 * Translates the course of a job into calls on its task and controller: announceJob() opens it,
 * captions and progress follow, and endJob() or reportFailure() passes on the outcome. Only
 * reportProgress() needs an object, which remembers when the last caption went out; the other
 * methods keep no state.
 */
#include "JobTaskReport.h"

#include "TaskController.h"
#include "TaskObject.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Failure.h"
#include "PlainFile.h"

#include <QFile>

#include <chrono>

namespace {

double secondsNow()
{
    // The steady clock does not jump when the system time is changed. Its start is arbitrary, so
    // only differences between two readings mean something.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

JobTaskReport::JobTaskReport(const char *suffixKey, double interval)
    : suffixKey_(QString::fromLatin1(suffixKey)), interval_(interval)
{
}

void JobTaskReport::announceJob(TaskObject &task, TaskController &controller, const QString &srcFilePath, double maximum)
{
    controller.notifyJobState(TaskController::JobStarted);
    controller.setCaption(srcFilePath, TaskController::CaptionFile);
    controller.setCaption(QString(), TaskController::CaptionSize);
    controller.setCaption(QString(), TaskController::CaptionStatus);
    task.setCurProgress(0, true);
    task.setMaxProgress(maximum);
    controller.setProgressIndeterminate(true);
    controller.setProgressAnimation(true);
}

void JobTaskReport::setStatusCaption(TaskController &controller, const QString &key)
{
    controller.setCaption(RLLocalizedString(key), TaskController::CaptionStatus);
}

void JobTaskReport::showTransferProgress(TaskController &controller, bool transferring)
{
    if (transferring) {
        controller.setProgressAnimation(false);
        controller.setProgressIndeterminate(false);
    } else {
        controller.setProgressIndeterminate(true);
        controller.setProgressAnimation(true);
    }
}

void JobTaskReport::endJob(TaskObject &task, TaskController &controller, bool canceled)
{
    task.setCurProgress(task.maxProgress(), !canceled);
    controller.notifyJobState(TaskController::JobEnded);
}

void JobTaskReport::reportFailure(TaskController &controller, const Failure &failure)
{
    controller.showFailure(failure);
    controller.notifyJobState(TaskController::JobFailed);
}

void JobTaskReport::reportProgress(TaskObject &task, TaskController &controller, quint64 offset, quint64 size, bool last)
{
    const double now = secondsNow();
    // With an interval of 0.5 and a caption sent at 10.0, a call at 10.3 returns and one at 10.6
    // goes through. A call held back leaves the bar alone too. The very low starting value lets
    // the first call pass.
    if (now - lastCaption_.load() <= interval_ && !last)
        return;
    lastCaption_ = now;
    task.setCurProgress(double(offset), true);
    controller.setCaption(fillPlaceholders(QStringLiteral("%@/%@%@"),
                                           {SizeToString(offset), SizeToString(size), RLLocalizedString(suffixKey_)}),
                          TaskController::CaptionSize);
}

void JobTaskReport::openDocument(QFile &file, const QString &path)
{
    file.setFileName(path);
    if (!PlainFile::openForReading(file, PlainFile::Links::Follow))
        throw Failure(RLLocalizedString(QStringLiteral("File not found")),
                      fillPlaceholders(RLLocalizedString(QStringLiteral("msgFileNotFound")), {path}));
}

void JobTaskReport::takeInterruptibleStep(const std::function<bool()> &interrupted, bool awaitingCancel,
                                          const std::function<void()> &step, const std::function<void(const Failure &)> &fail)
{
    // Both conditions count: while awaiting a cancel but not yet interrupted, the step still runs.
    if (awaitingCancel && interrupted())
        return;
    try {
        step();
    } catch (...) {
        // Asked after the step has failed, so an interrupt that came during it counts. The failure
        // is then dropped; otherwise it reaches the caller through `fail` alone, as nothing is
        // rethrown. The conversion has to happen inside this handler, where the exception is still
        // current.
        if (!interrupted())
            fail(Failure::fromCurrentException());
    }
}
