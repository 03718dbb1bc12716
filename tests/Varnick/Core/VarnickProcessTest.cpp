// Real Varnick processes: the first start is the instance, later starts hand their requests to
// it over the command channel and end.

#include "ByteNamedFile.h"
#include "PrintServerProcess.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "CommandChannelFrame.h"
#include "RawChannelPeer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 20000;

class VarnickProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(program())) << program().toStdString();
        for (const char *name : {"a.pdf", "b c.ps"}) {
            documents.append(scratch.path() + "/" + name);
            QFile(documents.last()).open(QIODevice::WriteOnly);
        }
        QDir().mkpath(scratch.path() + "/folder");
    }

    void TearDown() override
    {
        for (const std::unique_ptr<QProcess> &process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    static QString program() { return QStringLiteral(VARNICK_PROGRAM); }
    // Set by a test that measures the instance's memory, before it starts the instance.
    bool measuresMemory = false;
    QString socketPath() const { return scratch.path() + "/channel/com.norvel.varnick.socket"; }

    enum class Display { Offscreen, None };

    QProcess &start(const QStringList &arguments, Display display = Display::Offscreen)
    {
        return launch(program(), arguments, display);
    }

    // QProcess hands its arguments over as UTF-8: a document name of other bytes is made by the
    // shell (printf's octal escapes), then given after the arguments.
    QProcess &startNamingDocument(const QByteArray &name, const QStringList &arguments)
    {
        QString escaped;
        for (const char byte : name)
            escaped += QString::asprintf("\\%03o", unsigned(static_cast<unsigned char>(byte)));
        return launch("/bin/sh", QStringList{"-c", R"(document=$(printf "$1"); shift; exec "$@" "$document")", "sh", escaped,
                                             program()} + arguments,
                      Display::Offscreen);
    }

    QProcess &launch(const QString &executable, const QStringList &arguments, Display display)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (display == Display::Offscreen)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        else
            environment.remove("QT_QPA_PLATFORM");
        environment.insert("VARNICK_CHANNEL_DIR", scratch.path() + "/channel");
        environment.insert("VARNICK_DEFAULTS_DIR", scratch.path() + "/defaults");
        environment.remove("VARNICK_MAIN_BUNDLE");
        environment.insert("VARNICK_HANDOVER_DIR", scratch.path());
        environment.insert("VARNICK_SERVER_HTTP_PORT", QString::number(server ? server->port() : 0));
        environment.remove("http_proxy");
        environment.remove("HTTP_PROXY");
        // Under AddressSanitizer freed memory is held back in quarantine, which a test of the
        // instance's memory would read as growth.
        if (measuresMemory) {
            const QString options = environment.value("ASAN_OPTIONS");
            environment.insert("ASAN_OPTIONS", options + (options.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
        }
        process->setProcessEnvironment(environment);
        // The console lines go to the error stream.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(scratch.path());
        process->start(executable, arguments);
        EXPECT_TRUE(process->waitForStarted(startTimeoutMs));
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // Starts the instance and waits until it listens.
    QProcess &startInstance(const QStringList &arguments = {})
    {
        QProcess &instance = start(arguments);
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(socketPath()) && clock.elapsed() < startTimeoutMs)
            QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(socketPath()));
        return instance;
    }

    // Collects what the process writes (both streams, merged) until the text appears (or time is up).
    static QString outputUntil(QProcess &process, const QString &text, QString *collected)
    {
        QElapsedTimer clock;
        clock.start();
        while (!collected->contains(text) && clock.elapsed() < startTimeoutMs) {
            process.waitForReadyRead(100);
            *collected += QString::fromLocal8Bit(process.readAllStandardOutput());
        }
        return *collected;
    }

    // The reason of the channel's reply to raw bytes.
    QString refusalOf(const QByteArray &bytes) const
    {
        CommandChannelFrame::Reader reader;
        reader.append(RawChannelPeer::exchange(socketPath(), bytes));
        const std::optional<Result<PlistDictionary>> reply = reader.next();
        if (!reply || !*reply)
            return QStringLiteral("(no reply)");
        return reply->value().value("accepted").boolValue() ? QStringLiteral("(accepted)")
                                                           : reply->value().value("reason").toString();
    }

    // The most memory the process ever held, in kB.
    static qint64 peakMemoryKb(const QProcess &process)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

    static void expectForwarded(QProcess &later)
    {
        ASSERT_TRUE(later.waitForFinished(startTimeoutMs));
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
    }

    QTemporaryDir scratch;
    std::unique_ptr<PrintServerProcess> server;
    QStringList documents;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(VarnickProcess, SecondStartForwardsItsPathsToTheRunningInstanceAndExits)
{
    QProcess &instance = startInstance();
    // Relative to the second start's folder; handing over needs no display.
    expectForwarded(start({"a.pdf", "b c.ps"}, Display::None));

    QString output;
    outputUntil(instance, documents[1], &output);
    EXPECT_TRUE(output.contains("### run of 2 documents\n### document " + documents[0] + "\n### document " + documents[1] + "\n"))
        << output.toStdString();
    // Opened on an already running application: it does not quit after the run.
    EXPECT_FALSE(instance.waitForFinished(500));
}

TEST_F(VarnickProcess, DropCommandIsForwardedWithItsArguments)
{
    QProcess &instance = startInstance();
    expectForwarded(start({"--drop-files", "--printer", "1\t10.0.0.5\tPress", "--applyToAllFiles", "--currentTab", "0", "a.pdf"}));

    QString output;
    outputUntil(instance, "### settings window shown", &output);
    EXPECT_TRUE(output.contains("### document " + documents[0] + "\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("### script arguments filePathList toPrinter isSameSettingForNext\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("### destination 1 10.0.0.5 Press\n")) << output.toStdString();
    // The dialog waits for the user.
    EXPECT_FALSE(instance.waitForFinished(500));
}

// The instance shows the folder alert (and waits in it); a later start's documents still arrive
// and make a run of their own: nothing of the refused command joined it.
TEST_F(VarnickProcess, DropCommandWithAFolderAsItsSecondPathChangesNothingButTheAlert)
{
    QProcess &instance = startInstance();
    expectForwarded(start({"--drop-files", "--printer", "1\t10.0.0.5\tPress", "--profile", "Gloss", "a.pdf", "folder"}));
    QThread::msleep(300);
    expectForwarded(start({"b c.ps"}));

    QString output;
    outputUntil(instance, documents[1] + "\n", &output);
    EXPECT_TRUE(output.contains("### run of 1 documents\n### document " + documents[1] + "\n")) << output.toStdString();
    EXPECT_FALSE(output.contains(documents[0])) << output.toStdString();
    EXPECT_FALSE(output.contains("### script arguments")) << output.toStdString();
}

// The scripted direct run: the document lands in the print server and the instance quits.
TEST_F(VarnickProcess, DirectDropCommandAtLaunchSendsTheDocumentAndQuits)
{
    server = std::make_unique<PrintServerProcess>();
    ASSERT_TRUE(server->start(TestEnvironment::buildDir())) << server->errorText().toStdString();
    QFile pdf(documents[0]);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n% direct\n");
    pdf.close();
    QProcess &instance = start({"--drop-files", "--direct", "--printer", server->host() + "\thttp\tPX100-Press1\t13\t0", "a.pdf"});
    ASSERT_TRUE(instance.waitForFinished(startTimeoutMs)) << instance.readAll().toStdString();
    EXPECT_EQ(instance.exitCode(), 0);
    ASSERT_EQ(server->finishedSessions().size(), 1) << instance.readAll().toStdString();
    QFile sent(server->finishedJobPath(server->finishedSessions().first(), "document"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), QByteArray("%PDF-1.4\n% direct\n"));
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
}

// A document name that is not UTF-8 is the system's bytes all the way to the open: given at launch,
// and forwarded by a second start to a running instance, it lands as a job holding the document.
TEST_F(VarnickProcess, DirectRunSendsADocumentWhoseNameIsNotUtf8)
{
    server = std::make_unique<PrintServerProcess>();
    ASSERT_TRUE(server->start(TestEnvironment::buildDir())) << server->errorText().toStdString();
    const QByteArray name = "caf\xe9.pdf";
    const QByteArray content = "%PDF-1.4\n% caf\xe9\n";
    const ByteNamedFile document(scratch.path(), name, content);
    const QStringList direct = {"--drop-files", "--direct", "--printer", server->host() + "\thttp\tPX100-Press1\t13\t0"};
    const auto expectLastJobHoldsTheDocument = [&](qsizetype jobs, QProcess &instance) {
        QElapsedTimer clock;
        clock.start();
        while (server->finishedSessions().size() < jobs && clock.elapsed() < startTimeoutMs)
            QThread::msleep(50);
        ASSERT_EQ(server->finishedSessions().size(), jobs) << instance.readAll().toStdString();
        QFile sent(server->finishedJobPath(server->finishedSessions().last(), "document"));
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_EQ(sent.readAll(), content);
    };

    QProcess &atLaunch = startNamingDocument(name, direct);
    ASSERT_TRUE(atLaunch.waitForFinished(startTimeoutMs)) << atLaunch.readAll().toStdString();
    EXPECT_EQ(atLaunch.exitCode(), 0);
    expectLastJobHoldsTheDocument(1, atLaunch);

    QProcess &instance = startInstance();
    expectForwarded(startNamingDocument(name, direct));
    expectLastJobHoldsTheDocument(2, instance);
}

// A direct run with nothing to send (here: no destination) ends as one that sent: the
// application quits, so a script waiting for it is not left hanging.
TEST_F(VarnickProcess, DirectRunThatQueuesNothingQuits)
{
    const QString line = QStringLiteral("127.0.0.1\thttp\tPX100-Press1\t13\t0\tP");
    const std::vector<QStringList> runs = {{"--drop-files", "--direct", "a.pdf"},
                                           {"--drop-files", "--direct", "--printer", line, "folder"},
                                           {"--drop-files", "--direct", "--printer", line, "gone.pdf"}};
    for (const QStringList &arguments : runs) {
        QProcess &instance = start(arguments);
        ASSERT_TRUE(instance.waitForFinished(startTimeoutMs)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(instance.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(instance.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(socketPath()));
    }
}

// A logout's SIGTERM (or a terminal's SIGINT) quits through the Quit path: the settings are
// written and the channel is closed, with the settings window open.
TEST_F(VarnickProcess, TerminationSignalsQuitAsTheQuitItemDoes)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        QDir(scratch.path() + "/defaults").removeRecursively();
        QProcess &instance = startInstance({"a.pdf"});
        QString output;
        ASSERT_TRUE(outputUntil(instance, "### settings window shown", &output).contains("### settings window shown"))
            << output.toStdString();
        ::kill(pid_t(instance.processId()), signalNumber);
        ASSERT_TRUE(instance.waitForFinished(startTimeoutMs));
        EXPECT_EQ(instance.exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(instance.exitCode(), 0) << signalNumber;
        EXPECT_FALSE(QFileInfo::exists(socketPath())) << signalNumber;
        EXPECT_TRUE(QFileInfo::exists(scratch.path() + "/defaults/com.norvel.varnick.plist")) << "the settings were written";
    }
}

TEST_F(VarnickProcess, BadArgumentsAreRefusedWithStatusTwo)
{
    QProcess &bad = start({"--printer", "P", "a.pdf"});
    ASSERT_TRUE(bad.waitForFinished(startTimeoutMs));
    EXPECT_EQ(bad.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(bad.readAll());
    EXPECT_TRUE(error.contains("Varnick: --printer belongs to --drop-files\nusage: Varnick")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + "/channel"));   // no instance was started
}

TEST_F(VarnickProcess, OfTwoStartsAtOnceOneBecomesTheInstance)
{
    QProcess &first = start({});
    QProcess &second = start({});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < startTimeoutMs && !first.waitForFinished(10) && !second.waitForFinished(10)) {
    }
    QProcess &forwarder = first.state() == QProcess::NotRunning ? first : second;
    QProcess &instance = &forwarder == &first ? second : first;
    EXPECT_EQ(forwarder.exitCode(), 0) << forwarder.readAll().toStdString();
    EXPECT_FALSE(instance.waitForFinished(500));
}

// One frame that once killed the instance in the property-list library (a NUL character in a
// string), one nested 2 MB deep: each is refused with its reason, and the instance goes on to
// serve a good request.
TEST_F(VarnickProcess, HostileFramesAreRefusedAndTheInstanceServesOn)
{
    QProcess &instance = startInstance();
    const QByteArray nul("<plist><dict><key>command</key><string>op\0en</string></dict></plist>", 68);
    EXPECT_TRUE(refusalOf(RawChannelPeer::frameOf(nul)).contains("NUL character"));
    const QByteArray nested = "<plist>" + QByteArray("<array>").repeated(150000) + QByteArray("</array>").repeated(150000) + "</plist>";
    EXPECT_TRUE(refusalOf(RawChannelPeer::frameOf(nested)).contains("nested deeper than"));

    expectForwarded(start({"a.pdf"}, Display::None));
    QString output;
    outputUntil(instance, documents[0] + "\n", &output);
    EXPECT_TRUE(output.contains("### run of 1 documents\n### document " + documents[0] + "\n")) << output.toStdString();
}

// Sixty programs each send most of a message of the largest size and never finish it: the
// instance's memory grows by far less than those 240 MB, and a later start is still served.
TEST_F(VarnickProcess, AFloodOfUnfinishedFramesStaysWithinTheMemoryBound)
{
    measuresMemory = true;
    QProcess &instance = startInstance();
    const qint64 peakBefore = peakMemoryKb(instance);
    ASSERT_GT(peakBefore, 0);
    const QByteArray unfinished = RawChannelPeer::frameOf(QByteArray(CommandChannelFrame::maximumMessageSize, 'x')).chopped(1);
    const std::vector<int> peers = RawChannelPeer::flood(socketPath(), 60, unfinished);
    const qint64 peakDuring = peakMemoryKb(instance);
    for (int peer : peers)
        close(peer);
    EXPECT_LT(peakDuring - peakBefore, 64 * 1024) << "peak memory grew from " << peakBefore << " kB to " << peakDuring << " kB";

    expectForwarded(start({"a.pdf"}, Display::None));
    QString output;
    outputUntil(instance, documents[0] + "\n", &output);
    EXPECT_TRUE(output.contains("### document " + documents[0] + "\n")) << output.toStdString();
}

struct RefusedFolder {
    const char *name;
    std::function<void(const QString &channel, const QString &scratch)> prepare;
    const char *reason;
};

void PrintTo(const RefusedFolder &row, std::ostream *os)
{
    *os << row.name;
}

class VarnickRefusedChannelFolder : public VarnickProcess, public ::testing::WithParamInterface<RefusedFolder> {};

// The instance runs without a channel, and says why.
TEST_P(VarnickRefusedChannelFolder, IsReportedWithItsReason)
{
    GetParam().prepare(scratch.path() + "/channel", scratch.path());
    QProcess &instance = start({});
    QString errors;
    outputUntil(instance, "later starts cannot reach this instance", &errors);
    outputUntil(instance, "\n", &errors);
    EXPECT_TRUE(errors.contains(GetParam().reason)) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    All, VarnickRefusedChannelFolder,
    ::testing::Values(
        RefusedFolder{"OpenToEveryone",
                      [](const QString &channel, const QString &) {
                          QDir().mkpath(channel);
                          chmod(QFile::encodeName(channel).constData(), 0777);
                      },
                      "is open to other users (mode 0777)"},
        RefusedFolder{"Link",
                      [](const QString &channel, const QString &scratch) {
                          QDir().mkpath(scratch + "/elsewhere");
                          chmod(QFile::encodeName(scratch + "/elsewhere").constData(), 0700);
                          QFile::link(scratch + "/elsewhere", channel);
                      },
                      "is not a folder"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
