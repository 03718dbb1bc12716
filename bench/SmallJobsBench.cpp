// The cost of a small job: 100 documents of 1 KiB sent as 100 jobs by the job queue (job
// protocol, four exchanges a job, each job on a worker thread of its own) to the print-server
// simulator on loopback, against one `curl` posting the same 100 files to the simulator's upload
// path, in the same run, to the same simulator.
//
// Usage: SmallJobsBench [rounds] (default 3). The documents and the simulator's jobs folder are
// in the temporary folder ($TMPDIR). The medians of the rounds are compared; the last line gives
// the wall-time ratio.
#include "JobBenchSupport.h"
#include "ProgressWinController.h"
#include "SendFileTaskByHttp.h"

#include "SimulatorBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int documentCount = 100;
constexpr qsizetype documentSize = 1024;

QStringList writeDocuments(const QString &folder)
{
    QStringList paths;
    for (int i = 0; i < documentCount; ++i) {
        const QString path = QStringLiteral("%1/doc%2.bin").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(documentSize, char('a' + i % 26))) != documentSize)
            return {};
        paths << path;
    }
    return paths;
}

double sendWithQueue(ProgressWinController &queue, const QStringList &paths, const DestinationInfo &destination)
{
    const PrintOptions options{{QStringLiteral("JobName"), QStringLiteral("small job")}, {QStringLiteral("Copies"), QStringLiteral("1")}};
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : paths)
        queue.addJobInfo(path, &destination, options, false, false);
    QEventLoop loop;
    QObject target;
    queue.startJobs(&target, [&loop](ProgressWinController *) { loop.quit(); });
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

double sendWithCurl(const QStringList &paths, const PrintServerProcess &server, bool *ok)
{
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-T"),
                                        QLatin1Char('{') + paths.join(QLatin1Char(',')) + QLatin1Char('}'),
                                        QStringLiteral("http://%1:%2/upload/").arg(server.host()).arg(server.port())});
    *ok = curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
    return double(clock.nsecsElapsed()) / 1e9;
}

// The simulator keeps what it received; everything goes before the next round.
int takeReceived(const PrintServerProcess &server, const QString &pattern)
{
    QDir folder(server.jobsFolder());
    int count = 0;
    const QStringList received = pattern.startsWith(QLatin1String("uploads"))
        ? QDir(server.jobsFolder() + QStringLiteral("/uploads")).entryList(QDir::Files)
        : folder.entryList({pattern}, QDir::Dirs);
    for (const QString &name : received) {
        const QString path = pattern.startsWith(QLatin1String("uploads")) ? server.jobsFolder() + QStringLiteral("/uploads/") + name
                                                                          : folder.filePath(name);
        count += QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    JobBench::useProductResources();
    const int rounds = JobBench::rounds(argc, argv);

    QTemporaryDir folder;
    const QStringList paths = writeDocuments(folder.path());
    if (!folder.isValid() || paths.size() != documentCount) {
        std::fprintf(stderr, "##### cannot write the documents into %s\n", qPrintable(folder.path()));
        return 1;
    }
    PrintServerProcess server;
    if (!SimulatorBench::start(server))
        return 1;
    const DestinationInfo destination = SimulatorBench::destination(server, QStringLiteral("PX100-Press1"));
    ProgressWinController queue;
    queue.setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});

    std::vector<double> jobs, curl;
    for (int round = 1; round <= rounds; ++round) {
        jobs.push_back(sendWithQueue(queue, paths, destination));
        const int jobsArrived = takeReceived(server, QStringLiteral("job-*"));
        bool curlOk = false;
        curl.push_back(sendWithCurl(paths, server, &curlOk));
        const int uploadsArrived = takeReceived(server, QStringLiteral("uploads"));
        if (jobsArrived != documentCount || !curlOk || uploadsArrived != documentCount) {
            std::fprintf(stderr, "##### round %d: %d jobs and %d uploads arrived of %d\n", round, jobsArrived, uploadsArrived,
                         documentCount);
            return 1;
        }
        std::printf("round %d: job queue %.1f ms (%.2f ms a job), curl %.1f ms\n", round, jobs.back() * 1e3,
                    jobs.back() * 1e3 / documentCount, curl.back() * 1e3);
        std::fflush(stdout);
    }
    std::printf("100 small jobs, median of %d: job queue %.1f ms, curl %.1f ms\n", rounds, BenchFigures::median(jobs) * 1e3, BenchFigures::median(curl) * 1e3);
    std::printf("100 small jobs/curl wall ratio: %.2f\n", BenchFigures::median(jobs) / BenchFigures::median(curl));
    return 0;
}
