// The HTTP send task against curl: a 1 GiB document sent to the print-server simulator on
// loopback, by the task (job protocol, 20 MiB segments, on its worker thread) and by
// `curl -X POST -T FILE URL` in one streamed request, in the same run, to the same simulator.
//
// Usage: SendTaskBench [rounds] (default 3). The document and the simulator's jobs folder are
// in the temporary folder ($TMPDIR) and removed at the end. Each round sends the document once
// each way; the medians are compared. The last line gives the wall-time ratio and the peak
// memory of this process (the task runs inside it).
#include "SendFileTaskByHttp.h"
#include "TaskController.h"
#include "TaskMethods.h"
#include "taskInfo.h"

#include "Bundle.h"
#include "DestinationInfo.h"
#include "PrintOptionConverter.h"
#include "PrintServerProcess.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 documentSize = qint64(1) << 30;
const QString printer = QStringLiteral("PX100-Press1");

// Every byte on disk, differing from chunk to chunk, written in 1 MiB chunks.
bool writeDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < documentSize; written += chunk.size()) {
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

double sendWithTask(const std::shared_ptr<const taskInfo> &job, bool *ok)
{
    BenchController controller;
    controller.job = job;
    QElapsedTimer clock;
    clock.start();
    TaskObject::startWorkThreadWithTag<SendFileTaskByHttp>(0, &controller);
    controller.loop.exec();
    *ok = !controller.failed;
    return double(clock.nsecsElapsed()) / 1e9;
}

double sendWithCurl(const QString &path, const PrintServerProcess &server, bool *ok)
{
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-T"), path,
                                        QStringLiteral("http://%1:%2/upload/").arg(server.host()).arg(server.port())});
    *ok = curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// The simulator keeps what it received; both copies go before the next round.
bool receivedWhole(const PrintServerProcess &server, const QString &relativePath)
{
    const QString path = server.jobsFolder() + QLatin1Char('/') + relativePath;
    const bool whole = QFileInfo(path).size() == documentSize;
    QFile::remove(path);
    return whole;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The product's resources (the convert table the job ticket is built with).
    Bundle::setMainBundle(QStringLiteral(VARNICK_BUILD_DIR "/Varnick.app"));
    PrintOptionConverter::setSharedTableNameSource([] { return QStringLiteral("ConvertTable"); });
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("bench.bin"));
    if (!folder.isValid() || !writeDocument(document)) {
        std::fprintf(stderr, "##### cannot write the document into %s\n", qPrintable(folder.path()));
        return 1;
    }
    PrintServerProcess server;
    if (!server.start(QStringLiteral(VARNICK_BUILD_DIR))) {
        std::fprintf(stderr, "##### %s\n", qPrintable(server.errorText()));
        return 1;
    }
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server.port()));
    // Both sides go straight to the simulator on loopback, never through a proxy of the environment.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");

    DestinationInfo destination;
    destination.setNbpZone(server.host());
    destination.setNbpType(QStringLiteral("http"));
    destination.setNbpObject(printer);
    auto job = std::make_shared<taskInfo>();
    job->copyFromParam(document, &destination, PrintOptions{{QStringLiteral("KWCopies"), QStringLiteral("1")}}, false, false);

    std::vector<double> task, curl;
    for (int round = 1; round <= rounds; ++round) {
        bool taskOk = false, curlOk = false;
        task.push_back(sendWithTask(job, &taskOk));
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
                median(task), 1024 / median(task), median(curl), 1024 / median(curl));
    std::printf("send/curl wall ratio: %.3f, peak memory: %.1f MiB\n", median(task) / median(curl), peakMiB());
    return 0;
}
