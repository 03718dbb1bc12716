/*
 * Answers presenter requests from queues filled beforehand, without showing a window, and records
 * each request for later inspection. Alerts and alert sheets draw on one queue, modals and sheets
 * on another, and the open and save panels have their own. A request is recorded first and then
 * takes the front answer; mutex_ guards the queues and the record.
 */
#include "ScriptedPresenter.h"

#include "MainThread.h"

#include <QDialog>
#include <QTimer>

void ScriptedPresenter::answerAlerts(std::initializer_list<int> codes)
{
    std::lock_guard lock(mutex_);
    alertAnswers_.insert(alertAnswers_.end(), codes);
}

void ScriptedPresenter::answerModals(std::initializer_list<int> codes)
{
    std::lock_guard lock(mutex_);
    modalAnswers_.insert(modalAnswers_.end(), codes);
}

void ScriptedPresenter::answerOpenPanel(const QStringList &paths)
{
    std::lock_guard lock(mutex_);
    openAnswers_.push_back(paths);
}

void ScriptedPresenter::answerSavePanel(const QString &path)
{
    // The null function means that nobody acts on the panel; doRunSavePanel then just answers the
    // path.
    answerSavePanel(path, nullptr);
}

void ScriptedPresenter::answerSavePanel(const QString &path, std::function<void(const SavePanelSpec &)> user)
{
    std::lock_guard lock(mutex_);
    saveAnswers_.push_back({path, std::move(user)});
}

std::vector<ScriptedPresenter::Shown> ScriptedPresenter::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<AlertSpec> ScriptedPresenter::alerts() const
{
    std::vector<AlertSpec> result;
    // shown() answers a copy, so the loop runs without the lock.
    for (const Shown &s : shown())
        if (s.kind == Shown::Kind::Alert || s.kind == Shown::Kind::AlertSheet)
            result.push_back(s.alert);
    return result;
}

int ScriptedPresenter::beeps() const
{
    int n = 0;
    for (const Shown &s : shown())
        n += s.kind == Shown::Kind::Beep;
    return n;
}

void ScriptedPresenter::clear()
{
    std::lock_guard lock(mutex_);
    alertAnswers_.clear();
    modalAnswers_.clear();
    openAnswers_.clear();
    saveAnswers_.clear();
    shown_.clear();
}

// Takes the front code, or answers 1 when the queue is empty, so unscripted alerts and dialogs
// count as accepted.
int ScriptedPresenter::next(std::deque<int> &queue)
{
    std::lock_guard lock(mutex_);
    if (queue.empty())
        return 1;
    const int code = queue.front();
    queue.pop_front();
    return code;
}

void ScriptedPresenter::record(Shown shown)
{
    // Has to be read here, on the thread that made the request.
    shown.onMainThread = MainThread::isCurrent();
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(shown));
}

int ScriptedPresenter::doRunAlert(const AlertSpec &alert)
{
    record({Shown::Kind::Alert, alert, {}});
    return next(alertAnswers_);
}

void ScriptedPresenter::doBeginAlertSheet(QWidget *, const AlertSpec &alert, std::function<void(int)> done)
{
    record({Shown::Kind::AlertSheet, alert, {}});
    // Taken now and not in the timer, so that several sheets begun in a row get their answers in
    // the order they were begun.
    const int code = next(alertAnswers_);
    // Delivers the answer after this method has returned, which needs a running event loop on the
    // calling thread.
    if (done)
        QTimer::singleShot(0, [done = std::move(done), code] { done(code); });
}

int ScriptedPresenter::doRunModal(QDialog *dialog)
{
    record({Shown::Kind::Modal, {}, dialog ? dialog->windowTitle() : QString()});
    return next(modalAnswers_);
}

void ScriptedPresenter::doBeginSheet(QDialog *sheet, QWidget *, std::function<void(int)> done)
{
    record({Shown::Kind::Sheet, {}, sheet ? sheet->windowTitle() : QString()});
    const int code = next(modalAnswers_);
    if (done)
        QTimer::singleShot(0, [done = std::move(done), code] { done(code); });
}

QStringList ScriptedPresenter::doRunOpenPanel(const OpenPanelSpec &panel)
{
    record({Shown::Kind::OpenPanel, {}, panel.title});
    std::lock_guard lock(mutex_);
    // An empty queue counts as a cancelled panel, unlike the alerts' default of 1.
    if (openAnswers_.empty())
        return {};
    QStringList paths = openAnswers_.front();
    openAnswers_.pop_front();
    return paths;
}

std::optional<QString> ScriptedPresenter::doRunSavePanel(const SavePanelSpec &panel)
{
    record({Shown::Kind::SavePanel, {}, panel.title, true, panel});
    // Filled inside the inner block so that the lock is released before the user function runs;
    // that function may then call this presenter itself.
    SaveAnswer answer;
    {
        std::lock_guard lock(mutex_);
        if (saveAnswers_.empty())
            return std::nullopt;
        answer = std::move(saveAnswers_.front());
        saveAnswers_.pop_front();
    }
    // Runs before the path is answered, so it can act on the panel's accessory view as a user
    // would while the panel is open.
    if (answer.user)
        answer.user(panel);
    return answer.path;
}

void ScriptedPresenter::doBeep()
{
    record({Shown::Kind::Beep, {}, {}});
}
