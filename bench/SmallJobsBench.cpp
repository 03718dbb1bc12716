// The cost of a small job: 100 documents of 1 KiB sent as 100 jobs by the job queue (job
// protocol, four exchanges a job, each job on a worker thread of its own) to the print-server
// simulator on loopback, against one `curl` process making the same 400 HTTP/1.0 exchanges, with
// the job protocol's own bodies and header fields, in the same run, to the same simulator.
//
// Usage: SmallJobsBench [rounds] (default 3). The documents and the simulator's jobs folder are
// in the temporary folder ($TMPDIR). The medians of the rounds are compared; the last line gives
// the wall-time ratio.
#include "JobBenchSupport.h"
#include "ProgressWinController.h"
#include "SendFileTaskByHttp.h"
#include "taskInfo.h"

#include "VarnickHttpCmdExtensionMethods.h"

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

const PrintOptions &jobOptions()
{
    static const PrintOptions options{{QStringLiteral("JobName"), QStringLiteral("small job")}, {QStringLiteral("Copies"), QStringLiteral("1")}};
    return options;
}

double sendWithQueue(ProgressWinController &queue, const QStringList &paths, const DestinationInfo &destination)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : paths)
        queue.addJobInfo(path, &destination, jobOptions(), false, false);
    QEventLoop loop;
    QObject target;
    queue.startJobs(&target, [&loop](ProgressWinController *) { loop.quit(); });
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

// A body file of the curl side, in the folder; its path, or an empty text when it cannot be written.
QString writeBody(const QString &folder, const QString &name, const QByteArray &body)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size() ? path : QString();
}

// One transfer of a curl configuration: a POST over HTTP/1.0 of the body file with the job
// protocol's header fields (curl sets "Content-Length" from the file).
QByteArray curlTransfer(const QString &url, const QString &bodyPath)
{
    QByteArray text = "url = \"" + url.toUtf8() + "\"\nhttp1.0\ndata-binary = \"@" + bodyPath.toUtf8() + "\"\n";
    for (const char *field : {"Content-Type: application/x-www-form-urlencoded", "Pragma: No-cache", "X-ZOVA-Language: Japanese"})
        text += QByteArray("header = \"") + field + "\"\n";
    return text + "output = \"/dev/null\"\n";
}

// The four exchanges of each job as the HTTP task makes them: "VN_ISSTART", "VN_START" with the
// job's ticket, one "VN_IMAGE" with the whole document, "VN_END". The simulator numbers its
// sessions from 1 in the order they are opened, FIRSTSESSION being this run's first.
QString writeCurlConfig(const QString &folder, const QStringList &paths, const DestinationInfo &destination, const QString &url,
                        int firstSession)
{
    using Cmd = VarnickHttpCmdExtensionMethods;
    const QString printer = destination.nbpObject();
    const QString isStart = writeBody(folder, QStringLiteral("isstart"), Cmd::isStartCommand(printer).toUtf8());
    QByteArrayList transfers;
    for (int i = 0; i < paths.size(); ++i) {
        taskInfo job;
        job.copyFromParam(paths[i], &destination, jobOptions(), false, false);
        const QString ticket = QString::fromUtf8(job.buildPrintOptionChars(QStringLiteral("&"), QString(), Cmd::serverEncoding()));
        QFile document(paths[i]);
        if (!document.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = document.readAll();
        const int session = firstSession + i;
        const QString n = QString::number(i);
        const QString bodies[] = {
            isStart,
            writeBody(folder, QStringLiteral("start") + n, Cmd::startCommand(printer, SendFileTaskByHttp::_osVersion(), ticket).toUtf8()),
            writeBody(folder, QStringLiteral("image") + n, Cmd::imageCommandHead(session, 0, qint32(bytes.size())) + bytes),
            writeBody(folder, QStringLiteral("end") + n, Cmd::endCommand(session).toUtf8())};
        for (const QString &body : bodies) {
            if (body.isEmpty())
                return QString();
            transfers.append(curlTransfer(url, body));
        }
    }
    return writeBody(folder, QStringLiteral("curl.config"), "silent\nshow-error\n" + transfers.join("next\n"));
}

double sendWithCurl(const QString &config, bool *ok)
{
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("--config"), config});
    *ok = curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!*ok)
        std::fprintf(stderr, "##### curl: %s\n", curl.readAllStandardError().constData());
    return seconds;
}

// The jobs the simulator finished; they go before the next round.
int takeReceived(const PrintServerProcess &server)
{
    QDir folder(server.jobsFolder());
    int count = 0;
    for (const QString &name : folder.entryList({QStringLiteral("job-*")}, QDir::Dirs))
        count += QDir(folder.filePath(name)).removeRecursively();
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

    const QString url = QStringLiteral("http://%1:%2%3").arg(server.host()).arg(server.port()).arg(VarnickHttpCmdExtensionMethods::cgiPath);
    QTemporaryDir bodies;
    std::vector<double> jobs, curl;
    int sessions = 0;
    for (int round = 1; round <= rounds; ++round) {
        jobs.push_back(sendWithQueue(queue, paths, destination));
        sessions += documentCount;
        const int jobsArrived = takeReceived(server);
        const QString config = writeCurlConfig(bodies.path(), paths, destination, url, sessions + 1);
        bool curlOk = false;
        curl.push_back(config.isEmpty() ? 0 : sendWithCurl(config, &curlOk));
        sessions += documentCount;
        const int curlArrived = takeReceived(server);
        if (jobsArrived != documentCount || !curlOk || curlArrived != documentCount) {
            std::fprintf(stderr, "##### round %d: %d jobs by the queue and %d by curl arrived of %d\n", round, jobsArrived,
                         curlArrived, documentCount);
            return 1;
        }
        std::printf("round %d: job queue %.1f ms (%.2f ms a job), curl %.1f ms\n", round, jobs.back() * 1e3,
                    jobs.back() * 1e3 / documentCount, curl.back() * 1e3);
        std::fflush(stdout);
    }
    const double t = BenchFigures::median(jobs) * 1e3;
    const double c = BenchFigures::median(curl) * 1e3;
    std::printf("100 small jobs: %.0f ms, the same exchanges by curl: %.0f ms, ratio: %.2f\n", t, c, t / c);
    return 0;
}
