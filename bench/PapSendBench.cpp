// The AppleTalk send task against dd: a 64 MiB document sent by the task (on its worker thread,
// in 4096-byte chunks, each answered by the tool) to the stand-in AppleTalk tool, which stores it
// in its sessions folder, and copied by `dd bs=4096` into the same folder, in the same run.
//
// Usage: PapSendBench [rounds] (default 3). The document and the tool's network and sessions
// folder are in the temporary folder ($TMPDIR) and removed at the end. Each round sends and
// copies the document once, alternating which goes first, and removes both results; the medians
// are compared. The last line gives the wall-time ratio and the peak memory of this process (the
// task runs inside it).
#include "JobBenchSupport.h"
#include "SendFileTask.h"
#include "taskInfo.h"

#include "DestinationInfo.h"

#include "PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr qint64 documentSize = qint64(64) << 20;
constexpr SendFileTask::Delays noDelays{0, 0, 0};

bool writeNetwork(const QString &path)
{
    const PlistDictionary printer{{QStringLiteral("object"), QStringLiteral("Press1")},
                                  {QStringLiteral("type"), QStringLiteral("LaserWriter")},
                                  {QStringLiteral("zone"), QStringLiteral("Press Room")}};
    const PlistDictionary network{{QStringLiteral("myZone"), QStringLiteral("Press Room")},
                                  {QStringLiteral("printers"), PlistArray{printer}}};
    return bool(PropertyList::writeFile(path, network));
}

double copyWithDd(const QString &document, const QString &target, bool *ok)
{
    return JobBench::runTool(QStringLiteral("dd"), {QStringLiteral("if=") + document, QStringLiteral("of=") + target,
                                                   QStringLiteral("bs=4096"), QStringLiteral("status=none")},
                             ok);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    JobBench::useProductResources();
    const int rounds = JobBench::rounds(argc, argv);

    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("bench.bin"));
    const QString network = folder.filePath(QStringLiteral("network.plist"));
    const QString sessions = folder.filePath(QStringLiteral("sessions"));
    if (!folder.isValid() || !JobBench::writeDocument(document, documentSize) || !writeNetwork(network)) {
        std::fprintf(stderr, "##### cannot write the document and the network into %s\n", qPrintable(folder.path()));
        return 1;
    }
    qputenv("VARNICK_APPLETALK_NETWORK", QFile::encodeName(network));
    DestinationInfo destination;
    destination.setNbpObject(QStringLiteral("Press1"));
    destination.setNbpType(QStringLiteral("LaserWriter"));
    destination.setNbpZone(QStringLiteral("Press Room"));
    auto job = std::make_shared<taskInfo>();
    job->copyFromParam(document, &destination, PrintOptions{{QStringLiteral("KWCopies"), QStringLiteral("1")}}, false, false);
    const TaskObject::Factory makeTask = SendFileTask::factory(noDelays);

    // The peak memory after a small document, to compare with the one after the large one.
    const QString small = folder.filePath(QStringLiteral("small.bin"));
    auto smallJob = std::make_shared<taskInfo>();
    smallJob->copyFromParam(small, &destination, job->printOption(), false, false);
    bool smallOk = false;
    if (JobBench::writeDocument(small, qint64(1) << 20))
        JobBench::runJob(smallJob, makeTask, &smallOk);
    if (!smallOk || !JobBench::removeWhole(sessions + QStringLiteral("/session-1/document"), qint64(1) << 20)) {
        std::fprintf(stderr, "##### the PAP task did not send a 1 MiB document\n");
        return 1;
    }
    const double smallPeak = BenchFigures::peakMiB();

    std::vector<double> task, dd;
    for (int round = 1; round <= rounds; ++round) {
        bool taskOk = false, ddOk = false;
        const auto sendOnce = [&] {
            task.push_back(JobBench::runJob(job, makeTask, &taskOk));
            taskOk = taskOk && JobBench::removeWhole(sessions + QStringLiteral("/session-%1/document").arg(round + 1), documentSize);
        };
        const auto copyOnce = [&] {
            dd.push_back(copyWithDd(document, sessions + QStringLiteral("/copy.bin"), &ddOk));
            ddOk = ddOk && JobBench::removeWhole(sessions + QStringLiteral("/copy.bin"), documentSize);
        };
        if (round % 2) {
            sendOnce();
            copyOnce();
        } else {
            copyOnce();
            sendOnce();
        }
        if (!taskOk || !ddOk) {
            std::fprintf(stderr, "##### round %d: %s did not write the whole document\n", round, taskOk ? "dd" : "the PAP task");
            return 1;
        }
        std::printf("round %d: PAP task %.3f s, dd %.3f s\n", round, task.back(), dd.back());
        std::fflush(stdout);
    }
    std::printf("64 MiB in 4096-byte chunks, median of %d: PAP task %.3f s (%.0f MiB/s), dd %.3f s (%.0f MiB/s)\n", rounds,
                BenchFigures::median(task), 64 / BenchFigures::median(task), BenchFigures::median(dd),
                64 / BenchFigures::median(dd));
    std::printf("peak memory after a 1 MiB document: %.1f MiB\n", smallPeak);
    std::printf("pap/dd wall ratio: %.3f, peak memory: %.1f MiB\n", BenchFigures::median(task) / BenchFigures::median(dd),
                BenchFigures::peakMiB());
    return 0;
}
