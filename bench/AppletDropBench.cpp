// From starting a saved applet's program with one document to the running Varnick's run console
// line, median of 10, beside `Varnick --drop-files` with the same terms started directly (each
// handing its command to the running instance). The
// applet is built by the applet maker; its run sends the document to the print-server simulator
// without a dialog, so that each run ends before the next begins.
#include "AppletScriptWriter.h"
#include "BenchFigures.h"
#include "PrintServerProcess.h"
#include "StringUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int timeoutMs = 30000;
const QString buildDir = QStringLiteral(VARNICK_BUILD_DIR);
const QByteArray runLine = "### run of 1 documents";

QString varnickProgram() { return buildDir + QStringLiteral("/Varnick.app/Contents/MacOS/Varnick"); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The running instance and what it has written so far.
class Instance {
public:
    Instance(const QProcessEnvironment &environment, const QString &socket)
    {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(varnickProgram(), {});
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(socket) && clock.elapsed() < timeoutMs)
            QThread::msleep(10);
    }
    ~Instance()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QByteArray &output() const { return output_; }
    qsizetype runs()
    {
        process_.waitForReadyRead(1);
        output_ += process_.readAll();
        return output_.count(runLine);
    }

private:
    QProcess process_;
    QByteArray output_;
};

// Milliseconds from starting the program until a fresh instance on a channel folder of its own
// writes its run line; negative when it never does. Then waits for the run's job to reach the
// server. (An instance that has not lost the focus since its launch takes a command as its launch's
// and quits after the jobs: each sample has its own.)
double msUntilRun(const PrintServerProcess &server, QProcessEnvironment environment, const QString &channel,
                  const QString &program, const QStringList &arguments)
{
    environment.insert("VARNICK_CHANNEL_DIR", channel);
    Instance instance(environment, channel + QStringLiteral("/com.norvel.varnick.socket"));
    const qsizetype jobsBefore = server.finishedSessions().size();
    QProcess start;
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    start.start(program, arguments);
    double elapsed = -1;
    while (clock.elapsed() < timeoutMs) {
        if (instance.runs() > 0) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    start.waitForFinished(timeoutMs);
    if (elapsed < 0)
        std::printf("%s did not reach the instance: %s\n%s\n", qPrintable(program), start.readAll().constData(),
                    instance.output().constData());
    while (server.finishedSessions().size() <= jobsBefore && clock.elapsed() < 2 * timeoutMs)
        QThread::msleep(5);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Each line as it is made: a sample can take seconds.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir folder;
    PrintServerProcess server;
    if (!server.start(buildDir)) {
        std::printf("the print-server simulator did not start\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", folder.filePath("data"));
    environment.insert("VARNICK_DEFAULTS_DIR", folder.filePath("defaults"));
    environment.insert("VARNICK_SERVER_HTTP_PORT", QString::number(server.port()));
    environment.remove("http_proxy");

    const QString printer = server.host() + QStringLiteral("\thttp\tPX100-Press1\t13\t0\t");
    AppletScriptWriter::Terms terms;
    terms.printer = printer;
    terms.option = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict/>\n</plist>\n");
    terms.application = toClassicPath(buildDir + QStringLiteral("/Varnick.app"));
    terms.direct = true;
    const QString applet = folder.filePath("Bench.app");
    const QString document = folder.filePath("Sample.pdf");
    if (!writeFile(folder.filePath("path.txt"), applet.toUtf8())
        || !writeFile(folder.filePath("Script.txt"), AppletScriptWriter::script(terms).toUtf8())
        || !writeFile(document, "%PDF-1.4\n%%EOF\n"))
        return 1;
    QProcess maker;
    maker.setProcessEnvironment(environment);
    maker.start(buildDir + QStringLiteral("/Varnick.app/Contents/Resources/KWWBZ_Quellin.app/Contents/MacOS/KWWBZ_Quellin"),
                {folder.filePath("path.txt"), folder.filePath("Script.txt")});
    if (!maker.waitForFinished(timeoutMs) || maker.exitCode() != 0) {
        std::printf("the applet maker failed: %s\n", maker.readAllStandardError().constData());
        return 1;
    }

    std::vector<double> droplet;
    std::vector<double> direct;
    const QStringList directArguments{"--drop-files", "--printer", printer, "--option", terms.option, "--profile", "",
                                      "--currentTab", "0", "--direct", "--", document};
    for (int i = 0; i < samples; ++i) {
        const QString channel = folder.filePath(QStringLiteral("channel-%1").arg(i));
        droplet.push_back(msUntilRun(server, environment, channel + "-droplet", applet + "/Contents/MacOS/Bench", {document}));
        direct.push_back(msUntilRun(server, environment, channel + "-direct", varnickProgram(), directArguments));
        std::printf("sample %d: droplet %.1f ms, direct start %.1f ms\n", i + 1, droplet.back(), direct.back());
    }
    if (std::any_of(droplet.begin(), droplet.end(), [](double ms) { return ms < 0; })
        || std::any_of(direct.begin(), direct.end(), [](double ms) { return ms < 0; })) {
        std::printf("a start never reached the running instance\n");
        return 1;
    }
    const double t = BenchFigures::median(droplet);
    const double d = BenchFigures::median(direct);
    std::printf("droplet to run: %.0f ms, direct start: %.0f ms, ratio: %.2f\n", t, d, t / d);
    return 0;
}
