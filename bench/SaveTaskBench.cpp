// The save task against cp: a 1 GiB document saved as a job file by the task (on its worker
// thread, with the save panel answered by a scripted presenter) and copied by `cp`, in the same
// run, into the same folder.
//
// Usage: SaveTaskBench [rounds] [folder] (default 3 rounds, in the temporary folder $TMPDIR; the
// folder needs room for two copies of the document). Each round saves and copies the document
// once, alternating which goes first, and removes both results; the medians are compared. The
// last line gives the wall-time ratio and the peak memory of this process (the task runs inside
// it).
#include "JobBenchSupport.h"
#include "JobFile.h"
#include "SaveFileTask.h"
#include "taskInfo.h"

#include "ScriptedPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr qint64 documentSize = qint64(1) << 30;

double saveWithTask(ScriptedPresenter &presenter, const std::shared_ptr<const taskInfo> &job, const QString &target,
                    bool *ok)
{
    QElapsedTimer clock;
    clock.start();
    presenter.answerSavePanel(target);
    bool saved = false;
    const bool chosen = SaveFileTask::chooseSaveFile(job->srcFilePath());
    if (chosen)
        JobBench::runJob(job, SaveFileTask::factory(), &saved);
    *ok = chosen && saved;
    return double(clock.nsecsElapsed()) / 1e9;
}

double copyWithCp(const QString &document, const QString &target, bool *ok)
{
    return JobBench::runTool(QStringLiteral("cp"), {document, target}, ok);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    JobBench::useProductResources();
    auto scripted = std::make_unique<ScriptedPresenter>();
    ScriptedPresenter &presenter = *scripted;
    Presenter::install(std::move(scripted));
    const int rounds = JobBench::rounds(argc, argv);

    QTemporaryDir folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/SaveTaskBench-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/SaveTaskBench-XXXXXX"));
    const QString document = folder.filePath(QStringLiteral("bench.bin"));
    if (!folder.isValid() || !JobBench::writeDocument(document, documentSize)) {
        std::fprintf(stderr, "##### cannot write the document into %s\n", qPrintable(folder.path()));
        return 1;
    }
    auto job = std::make_shared<taskInfo>();
    job->copyFromParam(document, nullptr, PrintOptions{{QStringLiteral("KWCopies"), QStringLiteral("1")}}, false, true);
    const qint64 jobFileSize =
        JobFile::headerBytes(job->buildPrintOptionChars(QStringLiteral("\t\t"), QString(), StringEncoding::UTF8), documentSize).size()
        + documentSize;
    const QString jobFile = folder.filePath(QStringLiteral("bench.jbf"));
    const QString copy = folder.filePath(QStringLiteral("copy.bin"));

    // The peak memory after a small document, to compare with the one after the large one.
    const QString small = folder.filePath(QStringLiteral("small.bin"));
    auto smallJob = std::make_shared<taskInfo>();
    smallJob->copyFromParam(small, nullptr, job->printOption(), false, true);
    bool smallOk = false;
    if (JobBench::writeDocument(small, qint64(1) << 20))
        saveWithTask(presenter, smallJob, jobFile, &smallOk);
    QFile::remove(jobFile);
    QFile::remove(small);
    if (!smallOk) {
        std::fprintf(stderr, "##### the save task did not save a 1 MiB document\n");
        return 1;
    }
    const double smallPeak = BenchFigures::peakMiB();

    std::vector<double> task, cp;
    for (int round = 1; round <= rounds; ++round) {
        bool taskOk = false, cpOk = false;
        const auto saveOnce = [&] {
            task.push_back(saveWithTask(presenter, job, jobFile, &taskOk));
            taskOk = taskOk && JobBench::removeWhole(jobFile, jobFileSize);
        };
        const auto copyOnce = [&] {
            cp.push_back(copyWithCp(document, copy, &cpOk));
            cpOk = cpOk && JobBench::removeWhole(copy, documentSize);
        };
        if (round % 2) {
            saveOnce();
            copyOnce();
        } else {
            copyOnce();
            saveOnce();
        }
        if (!taskOk || !cpOk) {
            std::fprintf(stderr, "##### round %d: %s did not write the whole file\n", round, taskOk ? "cp" : "the save task");
            return 1;
        }
        std::printf("round %d: save task %.3f s, cp %.3f s\n", round, task.back(), cp.back());
        std::fflush(stdout);
    }
    std::printf("1 GiB into %s, median of %d: save task %.3f s (%.0f MiB/s), cp %.3f s (%.0f MiB/s)\n",
                qPrintable(folder.path()), rounds, BenchFigures::median(task), 1024 / BenchFigures::median(task),
                BenchFigures::median(cp), 1024 / BenchFigures::median(cp));
    std::printf("peak memory after a 1 MiB document: %.1f MiB\n", smallPeak);
    std::printf("save/cp wall ratio: %.3f, peak memory: %.1f MiB\n", BenchFigures::median(task) / BenchFigures::median(cp),
                BenchFigures::peakMiB());
    return 0;
}
