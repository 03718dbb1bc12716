/*
 * Turns each public request into a call of its protected counterpart inside
 * MainThread::invokeAndWait, so an implementation overrides only the protected methods and needs
 * no thread switching of its own. Requests with an answer pass through onMainThread; the others
 * call invokeAndWait directly.
 */
#include "Presenter.h"

#include "MainThread.h"
#include "ProcessObjectSlot.h"

namespace {
ProcessObjectSlot<Presenter> &presenterSlot()
{
    static ProcessObjectSlot<Presenter> slot("presenter");
    return slot;
}

// Runs a presenter request on the main thread and hands its answer back to the caller's thread.
template <typename T>
T onMainThread(const std::function<T()> &request)
{
    // The request writes into this local by reference, which holds only because the call waits for
    // it to finish. T must be default-constructible.
    T answer{};
    MainThread::invokeAndWait([&] { answer = request(); });
    return answer;
}
}

Presenter::~Presenter() = default;

Presenter &Presenter::instance()
{
    return presenterSlot().get();
}

std::shared_ptr<Presenter> Presenter::install(std::shared_ptr<Presenter> presenter)
{
    return presenterSlot().exchange(std::move(presenter));
}

int Presenter::runAlert(const AlertSpec &alert)
{
    // The type is spelled out because it cannot be deduced from a lambda through std::function.
    return onMainThread<int>([&] { return doRunAlert(alert); });
}

void Presenter::beginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done)
{
    // The wait covers only the start of the sheet. The alert is borrowed for that long, so an
    // implementation needing it afterwards must copy it.
    MainThread::invokeAndWait([&] { doBeginAlertSheet(window, alert, std::move(done)); });
}

int Presenter::runModal(QDialog *dialog)
{
    return onMainThread<int>([&] { return doRunModal(dialog); });
}

void Presenter::beginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done)
{
    MainThread::invokeAndWait([&] { doBeginSheet(sheet, window, std::move(done)); });
}

QStringList Presenter::runOpenPanel(const OpenPanelSpec &panel)
{
    return onMainThread<QStringList>([&] { return doRunOpenPanel(panel); });
}

std::optional<QString> Presenter::runSavePanel(const SavePanelSpec &panel)
{
    return onMainThread<std::optional<QString>>([&] { return doRunSavePanel(panel); });
}

void Presenter::beep()
{
    MainThread::invokeAndWait([&] { doBeep(); });
}
