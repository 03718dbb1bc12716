/*
 * Writes an alert to the console and answers it with the default code, either as the return value
 * or through the callback from the event loop. Which presenter is created depends on the platform
 * name, known only once the QGuiApplication exists.
 */
#include "ConsolePresenter.h"

#include "Console.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Platforms that show nothing anyone could click.
bool nobodyCanAnswer()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// One line whatever the texts hold: their line ends become spaces.
QString oneLine(QString text)
{
    // Pairs go first, so that a CR LF becomes one space and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void writeAlert(const AlertSpec &alert)
{
    const QString button = alert.buttons.isEmpty() ? QStringLiteral("OK") : alert.buttons.first();
    // One arg call with all three texts fills the places in a single pass, so a "%2" inside a
    // title stays as written.
    Console::line(QStringLiteral("### alert \"%1\": %2 (answered \"%3\")")
                      .arg(oneLine(alert.title), oneLine(alert.message), oneLine(button)));
}

} // namespace

std::unique_ptr<Presenter> ConsolePresenter::forThisPlatform()
{
    if (nobodyCanAnswer())
        return std::make_unique<ConsolePresenter>();
    return std::make_unique<QtPresenter>();
}

int ConsolePresenter::doRunAlert(const AlertSpec &alert)
{
    writeAlert(alert);
    return AlertAnswer::Default;
}

void ConsolePresenter::doBeginAlertSheet(QWidget *, const AlertSpec &alert, std::function<void(int)> done)
{
    writeAlert(alert);
    // Deferred so that the caller has returned before its callback runs; with an empty callback
    // the alert is only written.
    if (done)
        QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(AlertAnswer::Default); });
}
