#include "ProgressWinController.h"

#include "taskInfo.h"
#include "ui_Progress.h"

#include "Bundle.h"
#include "Failure.h"
#include "Presenter.h"
#include "ProcessObjectSlot.h"
#include "UserDefaults.h"
#include "Console.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Pause between the end of one job and the next step of the run. No fixed time: the steps are
// still queued to the event loop, after every report the task sent before its end, but a run of
// many small documents is not held up by a tenth of a second twice per document.
constexpr int betweenJobsMs = 0;
// The progress bar works in steps of this many parts of its maximum.
constexpr int barResolution = 10000;
const QString frameKey = QStringLiteral("NSWindow Frame ProgressWindow");

// While the window is shown, what the task reports goes into it at most this often: a run of
// small documents changes the captions and the bar many times a millisecond, and laying out and
// drawing each state cost more than sending the document. The last state before a pause reaches
// the window when the interval is over, so that a stalled send shows how far it got.
constexpr int displayIntervalMs = 50;

QString localized(const QString &key)
{
    return Bundle::mainBundle().localizedString(key);
}

bool isAbort(int answer)
{
    return answer == AlertAnswer::Default || answer == AlertAnswer::Failed;
}

} // namespace

namespace {
ProcessObjectSlot<ProgressWinController> &queueSlot()
{
    static ProcessObjectSlot<ProgressWinController> slot("job queue");
    return slot;
}
}

ProgressWinController *ProgressWinController::sharedInstance()
{
    return &queueSlot().get();
}

std::shared_ptr<ProgressWinController> ProgressWinController::install(std::shared_ptr<ProgressWinController> queue)
{
    return queueSlot().exchange(std::move(queue));
}

ProgressWinController::ProgressWinController()
{
    _displayTimer.setSingleShot(true);
    _displayTimer.setInterval(displayIntervalMs);
    QObject::connect(&_displayTimer, &QTimer::timeout, this, [this] { _flushDisplay(); });
}

ProgressWinController::~ProgressWinController() = default;

void ProgressWinController::setTaskClass(TaskKind kind, TaskClass taskClass)
{
    _taskClasses[kind] = std::move(taskClass);
}

QWidget *ProgressWinController::window()
{
    if (!_window) {
        _window = std::make_unique<QWidget>();
        _ui = std::make_unique<Ui::ProgressWindow>();
        _ui->setupUi(_window.get());
        windowDidLoad();
    }
    return _window.get();
}

void ProgressWinController::windowDidLoad()
{
    _setStringValueTo(_ui->_titleFileName, QStringLiteral("File"));
    _setStringValueTo(_ui->_titleSize, QStringLiteral("Size"));
    _setStringValueTo(_ui->_titleStatus, QStringLiteral("Status"));
    _ui->_cancelButton->setText(localized(QStringLiteral("Cancel")));
    QObject::connect(_ui->_cancelButton, &QPushButton::clicked, this, [this] { cancelButton(); });
    const QByteArray frame = UserDefaults::standard().objectForKey(frameKey).toData();
    if (!frame.isEmpty())
        _window->restoreGeometry(frame);
}

void ProgressWinController::_setStringValueTo(QWidget *field, const QString &key)
{
    static_cast<QLabel *>(field)->setText(localized(key) + QStringLiteral(": "));
}

void ProgressWinController::_saveFrame()
{
    UserDefaults::standard().setObject(frameKey, _window->saveGeometry());
}

bool ProgressWinController::_holdWhileAsking(std::function<void()> report)
{
    if (_openQuestions == 0)
        return false;
    _heldReports.push_back(std::move(report));
    return true;
}

void ProgressWinController::_releaseHeldReports()
{
    while (_openQuestions == 0 && !_heldReports.empty()) {
        std::function<void()> report = std::move(_heldReports.front());
        _heldReports.pop_front();
        report();
    }
}

void ProgressWinController::setProgressAnimation(bool animate)
{
    if (_holdWhileAsking([this, animate] { setProgressAnimation(animate); }))
        return;
    _animating = animate;
    _updateProgressBar();
}

void ProgressWinController::setProgressIndeterminate(bool indeterminate)
{
    if (_holdWhileAsking([this, indeterminate] { setProgressIndeterminate(indeterminate); }))
        return;
    _indeterminate = indeterminate;
    _updateProgressBar();
}

void ProgressWinController::setProgressMax(double maximum)
{
    if (_holdWhileAsking([this, maximum] { setProgressMax(maximum); }))
        return;
    _progressMax = maximum;
    _updateProgressBar();
}

void ProgressWinController::setProgress(double value)
{
    if (_holdWhileAsking([this, value] { setProgress(value); }))
        return;
    _progress = value;
    _updateProgressBar();
}

void ProgressWinController::_updateProgressBar()
{
    _barPending = true;
    _displayLater();
}

void ProgressWinController::_displayLater()
{
    // A hidden window draws nothing: it takes every value at once, and is up to date when shown.
    if (!window()->isVisible()) {
        _flushDisplay();
        return;
    }
    if (!_displayTimer.isActive())
        _displayTimer.start();
}

void ProgressWinController::_flushDisplay()
{
    _displayTimer.stop();
    window();
    if (std::optional<QString> title = std::exchange(_pendingCaptions[CaptionTitle], std::nullopt))
        _window->setWindowTitle(*title);
    const std::pair<int, QLabel *> fields[] = {{CaptionFile, _ui->_fileName}, {CaptionSize, _ui->_size}, {CaptionStatus, _ui->_status}};
    for (const auto &[slot, field] : fields) {
        if (std::optional<QString> text = std::exchange(_pendingCaptions[size_t(slot)], std::nullopt))
            field->setText(*text);
    }
    if (std::exchange(_barPending, false))
        _displayProgressBar();
}

void ProgressWinController::_displayProgressBar()
{
    QProgressBar *bar = _ui->_progressBar;
    if (_indeterminate) {
        // A bar without an end moves by itself; a still one shows as empty.
        bar->setRange(0, _animating ? 0 : 1);
        bar->setValue(0);
        return;
    }
    // Maxima beyond the range of int (files over 2 GiB) are shown in parts of the maximum.
    bar->setRange(0, barResolution);
    const double part = _progressMax > 0 ? qBound(0.0, _progress / _progressMax, 1.0) : 0.0;
    bar->setValue(qRound(part * barResolution));
}

void ProgressWinController::setCaption(const QString &caption, int slot)
{
    if (_holdWhileAsking([this, caption, slot] { setCaption(caption, slot); }))
        return;
    switch (slot) {
    case CaptionTitle:
    case CaptionSize:
    case CaptionStatus:
        _pendingCaptions[size_t(slot)] = caption;
        break;
    case CaptionFile:
        _pendingCaptions[size_t(slot)] = QFileInfo(caption).fileName();
        break;
    default:
        return;
    }
    _displayLater();
}

void ProgressWinController::notifyJobState(int state)
{
    if (_holdWhileAsking([this, state] { notifyJobState(state); }))
        return;
    switch (state) {
    case JobStarted: {
        // Shown once for a run of the queue and kept up until the queue is empty.
        QWidget *w = window();
        if (w->isVisible())
            break;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = w->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            w->move(frame.topLeft());
        }
        w->show();
        w->raise();
        w->activateWindow();
        break;
    }
    case JobEnded:
        QTimer::singleShot(betweenJobsMs, this, [this] {
            if (!_holdWhileAsking([this] { _closeProgressWindow(); }))
                _closeProgressWindow();
        });
        break;
    case JobFailed:
        _freeNextJobs();
        break;
    default:
        break;
    }
}

void ProgressWinController::setServer(std::shared_ptr<TaskMethods> task, int tag)
{
    if (_holdWhileAsking([this, task, tag] { setServer(task, tag); }))
        return;
    if (tag != 0)
        return;
    if (_jobList.empty()) {
        // The queue was emptied while the worker started: nothing for it to do.
        task->exitThread();
        _callTaskEndNotify();
        return;
    }
    _isSending = true;
    _task = std::move(task);
    _task->setJob(_jobList.front());
    _task->start();
}

void ProgressWinController::showFailure(const Failure &failure)
{
    if (_holdWhileAsking([this, failure] { showFailure(failure); }))
        return;
    ++_openQuestions;
    TaskController::showFailure(failure);
    --_openQuestions;
    _releaseHeldReports();
}

int ProgressWinController::showAlertAndCancelIfNeed(const QString &messageKey)
{
    return _askToAbort(messageKey, {});
}

void ProgressWinController::cancelButton()
{
    _askToAbort(QStringLiteral("msgAbortSend"), [this] {
        window();
        _ui->_cancelButton->setEnabled(false);
        _freeNextJobs();
    });
}

int ProgressWinController::_askToAbort(const QString &messageKey, const std::function<void()> &onAbort)
{
    // The question is about this task: whatever the answer, it goes to this one, even when its
    // job ended while the question was open.
    const std::shared_ptr<TaskMethods> asked = _task;
    if (asked)
        asked->pause();
    ++_openQuestions;
    AlertSpec alert;
    alert.message = localized(messageKey);
    alert.buttons = QStringList{localized(QStringLiteral("Abort")), localized(QStringLiteral("Continue"))};
    const int answer = Presenter::instance().runAlert(alert);
    --_openQuestions;
    if (asked) {
        if (isAbort(answer))
            asked->cancel();
        // A cancelled task resumes into its ending steps.
        asked->resume();
    }
    if (isAbort(answer) && onAbort)
        onAbort();
    _releaseHeldReports();
    return answer;
}

void ProgressWinController::freeAllJobs()
{
    _jobList.clear();
}

void ProgressWinController::freeLastWaitingJobs(size_t count)
{
    const size_t running = _isSending ? 1 : 0;
    const size_t waiting = _jobList.size() > running ? _jobList.size() - running : 0;
    _jobList.erase(_jobList.end() - std::ptrdiff_t(std::min(count, waiting)), _jobList.end());
}

void ProgressWinController::_freeNextJobs()
{
    if (_jobList.size() > 1)
        _jobList.erase(_jobList.begin() + 1, _jobList.end());
}

void ProgressWinController::addJobInfo(const QString &srcFilePath, const DestinationInfo *destination,
                                       const PrintOptions &printOption, bool useServerSetting, bool saveToFile)
{
    auto job = std::make_shared<taskInfo>();
    job->copyFromParam(srcFilePath, destination, printOption, useServerSetting, saveToFile);
    _jobList.push_back(std::move(job));
}

void ProgressWinController::startJobs(QObject *target, Selector selector)
{
    if (_isSending)
        return;
    if (target && selector) {
        _targetForNotify = target;
        _selectorForNotify = std::move(selector);
    }
    _startOneTask();
}

void ProgressWinController::_startOneTask()
{
    window();
    _ui->_cancelButton->setEnabled(true);
    if (_jobList.empty()) {
        _callTaskEndNotify();
        return;
    }
    const taskInfo &job = *_jobList.front();
    const TaskKind kind = job.isSaveToFile()                 ? TaskKind::SaveFile
                          : job.destination().isHttpType() ? TaskKind::SendByHttp
                                                           : TaskKind::SendByPap;
    const auto taskClass = _taskClasses.find(kind);
    if (taskClass == _taskClasses.end() || !taskClass->second.makeTask) {
        Console::line(QStringLiteral("### ProgressWinController: no task outputs a job of this kind: ") + job.srcFilePath());
        freeAllJobs();
        _callTaskEndNotify();
        return;
    }
    if (kind == TaskKind::SaveFile && taskClass->second.chooseSaveFile
        && !taskClass->second.chooseSaveFile(job.srcFilePath())) {
        freeAllJobs();
        _callTaskEndNotify();
        return;
    }
    // Sending from here on, so that a second start during the worker's start-up is ignored.
    _isSending = true;
    TaskObject::startWorkThreadWithTag(0, this, taskClass->second.makeTask);
}

void ProgressWinController::_closeProgressWindow()
{
    // Once per job: a second end report, or one with no job running, changes nothing.
    if (!_task)
        return;
    _task->exitThread();
    _task.reset();
    if (!_jobList.empty())
        _jobList.pop_front();
    if (_jobList.empty())
        _hideProgressWindow();
    QTimer::singleShot(betweenJobsMs, this, [this] {
        const auto next = [this] {
            if (_jobList.empty())
                _callTaskEndNotify();
            else
                _startOneTask();
        };
        if (!_holdWhileAsking(next))
            next();
    });
}

void ProgressWinController::_hideProgressWindow()
{
    if (!_window || !_window->isVisible())
        return;
    if (_window->isMinimized())
        _window->showNormal();
    _saveFrame();
    _window->hide();
    _flushDisplay();
}

void ProgressWinController::_callTaskEndNotify()
{
    // A run that ends before its next job starts (its save panel cancelled) still had the window up.
    _hideProgressWindow();
    _isSending = false;
    if (_targetForNotify && _selectorForNotify)
        _selectorForNotify(this);
}
