#include "ConsoleSettingsWindow.h"

#include "VarnickAppDelegate.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int windowDelayMs = 100;
}

void ConsoleSettingsWindow::startToShowWindow(QStringList &filePathList)
{
    QTimer::singleShot(windowDelayMs, this, [this, &filePathList] { _startToShowWindow(filePathList); });
}

void ConsoleSettingsWindow::loadAppleScriptArguments(const PlistDictionary &arguments)
{
    scriptArguments_ = arguments;
}

void ConsoleSettingsWindow::_startToShowWindow(const QStringList &filePathList)
{
    std::fprintf(stdout, "### run of %d documents\n", int(filePathList.size()));
    for (const QString &path : filePathList)
        std::fprintf(stdout, "### document %s\n", qPrintable(path));
    if (!scriptArguments_.isEmpty())
        std::fprintf(stdout, "### script arguments %s\n", qPrintable(scriptArguments_.keys().join(QLatin1Char(' '))));
    std::fflush(stdout);
    scriptArguments_.clear();
    VarnickAppDelegate::removeAllPathObjects();
    VarnickAppDelegate::quitAppIfNeed();
}
