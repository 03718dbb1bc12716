#pragma once

// What the job-task benchmarks share: the document, a controller that runs one job to its end,
// and the figures of the closing line.

#include "BenchFigures.h"
#include "BenchProcess.h"
#include "TaskController.h"
#include "TaskMethods.h"
#include "TaskObject.h"
#include "taskInfo.h"

#include "Bundle.h"
#include "PrintOptionConverter.h"
#include "SystemInfo.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace JobBench {

// The product's resources of the build tree (the convert table job tickets are built with) and
// the process-wide objects the program's start-up registers and the job tasks use.
inline void useProductResources()
{
    Bundle::setMainBundle(QStringLiteral(VARNICK_BUILD_DIR "/Varnick.app"));
    BenchProcess::registerScratchDefaults();
    SystemInfo::install(std::make_shared<SystemInfo>());
    PrintOptionConverter::install(
        std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("ConvertTable")));
}

// Every byte on disk, differing from MiB to MiB, written in 1 MiB chunks.
inline bool writeDocument(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        std::fill(chunk.begin(), chunk.end(), char(written >> 20));
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return file.flush();
}

// Starts the job as soon as the task announces itself and ends the event loop with the job.
class BenchController : public TaskController {
public:
    std::shared_ptr<const taskInfo> job;
    QEventLoop loop;
    bool failed = false;

    void setProgressAnimation(bool) override {}
    void setProgressIndeterminate(bool) override {}
    void setProgressMax(double) override {}
    void setProgress(double) override {}
    void setCaption(const QString &, int) override {}
    void notifyJobState(int state) override
    {
        failed = failed || state == JobFailed;
        if (state == JobEnded) {
            task->exitThread();
            loop.quit();
        }
    }
    void setServer(std::shared_ptr<TaskMethods> server, int) override
    {
        task = std::move(server);
        task->setJob(job);
        task->start();
    }

private:
    std::shared_ptr<TaskMethods> task;
};

// Runs the job with a task of the factory on a worker thread; answers the wall time in seconds.
inline double runJob(const std::shared_ptr<const taskInfo> &job, const TaskObject::Factory &makeTask, bool *ok)
{
    BenchController controller;
    controller.job = job;
    QElapsedTimer clock;
    clock.start();
    TaskObject::startWorkThreadWithTag(0, &controller, makeTask);
    controller.loop.exec();
    *ok = !controller.failed;
    return double(clock.nsecsElapsed()) / 1e9;
}

// Runs the yardstick tool to its end; answers the wall time in seconds. *ok tells whether it
// exited with status 0 within ten minutes.
inline double runTool(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess tool;
    QElapsedTimer clock;
    clock.start();
    tool.start(program, arguments);
    *ok = tool.waitForFinished(600000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return double(clock.nsecsElapsed()) / 1e9;
}

// The rounds asked for by the first argument, 3 without one.
inline int rounds(int argc, char **argv)
{
    return argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
}

// Whether the file has the size; it is removed either way, so that the next round starts clean.
inline bool removeWhole(const QString &path, qint64 size)
{
    const bool whole = QFileInfo(path).size() == size;
    QFile::remove(path);
    return whole;
}

} // namespace JobBench
