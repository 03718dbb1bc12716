/*
 * Builds warning alerts, runs them on the main thread and returns the presenter's answer to the
 * calling thread. The making of an alert is passed down as a function, so the lookup of localized
 * texts happens on the main thread too.
 */
#include "AlertUtil.h"

#include "StringUtil.h"

#include "Bundle.h"
#include "Failure.h"
#include "MainThread.h"

namespace {

int runOnMainThread(const std::function<AlertSpec()> &makeAlert)
{
    int answer = AlertAnswer::Failed;
    // Capturing by reference works because the call returns after the alert has ended.
    MainThread::invokeAndWait([&] { answer = Presenter::instance().runAlert(makeAlert()); });
    return answer;
}

AlertSpec alertOf(const QString &title, const QString &message)
{
    AlertSpec alert;
    alert.title = title;
    alert.message = message;
    alert.style = AlertStyle::Warning;
    return alert;
}

} // namespace

AlertSpec SimpleAlertObject(const QString &informativeText, const QString &messageText)
{
    // The arguments change places: the message text becomes the title.
    return alertOf(messageText, informativeText);
}

int SimpleAlert(const QString &title, const QString &message)
{
    if (message.isNull())
        return AlertAnswer::Failed;
    return runOnMainThread([&] { return alertOf(title, message); });
}

int ExceptionAlert(const Failure &failure)
{
    return runOnMainThread([&] {
        const Bundle &bundle = Bundle::mainBundle();
        const QString message = fillPlaceholders(bundle.localizedString(QStringLiteral("Exception: %@")),
                                                 {bundle.localizedString(failure.reason())});
        return alertOf(failure.name(), message);
    });
}

void RunShowingFailure(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        // Must be called inside the handler, while the exception is still the current one.
        ExceptionAlert(Failure::fromCurrentException());
    }
}

int WarningAlert(const QString &message)
{
    if (message.isNull())
        return AlertAnswer::Failed;
    return runOnMainThread([&] { return alertOf(QString(), message); });
}
