/*
 * A run takes two steps: the start only arms a single-shot timer, and the timer's handler prints
 * the run and hands control back to the host. The host is captured by reference, so it must still
 * exist when the timer fires.
 */
#include "ConsoleSettingsWindow.h"

#include "SettingsWindowHost.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int windowDelayMs = 100;
}

void ConsoleSettingsWindow::startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList)
{
    if (starting_)
        return;
    starting_ = true;
    QTimer::singleShot(windowDelayMs, this, [this, &host, filePathList] { _startToShowWindow(host, filePathList); });
}

void ConsoleSettingsWindow::loadAppleScriptArguments(const PlistDictionary &arguments)
{
    scriptArguments_ = arguments;
}

void ConsoleSettingsWindow::_startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList)
{
    // Cleared before the host is called, so a run requested from within those calls is accepted.
    starting_ = false;
    std::fprintf(stdout, "### run of %d documents\n", int(filePathList.size()));
    for (const QString &path : filePathList)
        std::fprintf(stdout, "### document %s\n", qPrintable(path));
    if (!scriptArguments_.isEmpty())
        std::fprintf(stdout, "### script arguments %s\n", qPrintable(scriptArguments_.keys().join(QLatin1Char(' '))));
    std::fflush(stdout);
    scriptArguments_.clear();
    host.removePathObjects(filePathList);
    host.quitAppIfNeed();
}
