// The HTTP send task against curl: a 1 GiB document sent to the print-server simulator on
// loopback, by the task (job protocol, 20 MiB segments, on its worker thread) and by
// `curl -X POST -T FILE URL` in one streamed request, in the same run, to the same simulator.
//
// Usage: SendTaskBench [rounds] (default 3). The document and the simulator's jobs folder are
// in the temporary folder ($TMPDIR) and removed at the end. Each round sends the document once
// each way; the medians are compared. The last line gives the wall-time ratio and the peak
// memory of this process (the task runs inside it).
#include "JobBenchSupport.h"
#include "SendFileTaskByHttp.h"
#include "taskInfo.h"

#include "SimulatorBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 documentSize = qint64(1) << 30;
const QString printer = QStringLiteral("PX100-Press1");

double sendWithCurl(const QString &path, const PrintServerProcess &server, bool *ok)
{
    return JobBench::runTool(QStringLiteral("curl"),
                             {QStringLiteral("-sS"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-T"), path,
                              QStringLiteral("http://%1:%2/upload/").arg(server.host()).arg(server.port())},
                             ok);
}

// The simulator keeps what it received; both copies go before the next round.
bool receivedWhole(const PrintServerProcess &server, const QString &relativePath)
{
    return JobBench::removeWhole(server.jobsFolder() + QLatin1Char('/') + relativePath, documentSize);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    JobBench::useProductResources();
    const int rounds = JobBench::rounds(argc, argv);

    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("bench.bin"));
    if (!folder.isValid() || !JobBench::writeDocument(document, documentSize)) {
        std::fprintf(stderr, "##### cannot write the document into %s\n", qPrintable(folder.path()));
        return 1;
    }
    PrintServerProcess server;
    if (!SimulatorBench::start(server))
        return 1;
    const DestinationInfo destination = SimulatorBench::destination(server, printer);
    auto job = std::make_shared<taskInfo>();
    job->copyFromParam(document, &destination, PrintOptions{{QStringLiteral("KWCopies"), QStringLiteral("1")}}, false, false);

    std::vector<double> task, curl;
    for (int round = 1; round <= rounds; ++round) {
        bool taskOk = false, curlOk = false;
        task.push_back(JobBench::runJob(job, SendFileTaskByHttp::factory(), &taskOk));
        const QList<int> sessions = server.finishedSessions();
        taskOk = taskOk && !sessions.isEmpty()
            && receivedWhole(server, QStringLiteral("job-%1/document").arg(sessions.last()));
        curl.push_back(sendWithCurl(document, server, &curlOk));
        curlOk = curlOk && receivedWhole(server, QStringLiteral("uploads/bench.bin"));
        if (!taskOk || !curlOk) {
            std::fprintf(stderr, "##### round %d: the document did not arrive whole (%s)\n", round,
                         taskOk ? "curl" : "send task");
            return 1;
        }
        std::printf("round %d: send task %.3f s, curl %.3f s\n", round, task.back(), curl.back());
        std::fflush(stdout);
    }
    std::printf("1 GiB over loopback, median of %d: send task %.3f s (%.0f MiB/s), curl %.3f s (%.0f MiB/s)\n", rounds,
                BenchFigures::median(task), 1024 / BenchFigures::median(task), BenchFigures::median(curl), 1024 / BenchFigures::median(curl));
    std::printf("send/curl wall ratio: %.3f, peak memory: %.1f MiB\n", BenchFigures::median(task) / BenchFigures::median(curl), BenchFigures::peakMiB());
    return 0;
}
