#include "KWHTTPRequest.h"
#include "PrintServerProcess.h"
#include "TestEnvironment.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace std::chrono_literals;

namespace {

constexpr int serverError = 1;
using Cmd = VarnickHttpCmdExtensionMethods;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int result(const std::optional<HttpReply> &reply)
{
    return reply ? Cmd::replyInteger(*reply, QStringLiteral("Y_RESULT"), -1) : -100;
}

// One simulator per test, on a free port of its own.
class Simulator {
public:
    explicit Simulator(QStringList arguments = {}, QString listen = QStringLiteral("127.0.0.1:0"))
        : server(std::move(arguments), std::move(listen))
    {
        // The simulator is on loopback: a proxy of the machine's environment would stand between.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        started = server.start(TestEnvironment::buildDir());
        url = QUrl(QStringLiteral("http://%1:%2/cgi-bin/varnick.exe").arg(server.host()).arg(server.port()));
    }
    std::optional<HttpReply> send(const QString &command, qint32 *flag = nullptr) const
    {
        return Cmd::sendRequest(command, url, nullptr, flag);
    }
    std::optional<HttpReply> segment(int session, quint64 offset, const QByteArray &data, qint32 length = -1) const
    {
        return Cmd::sendRequestByData(Cmd::imageCommandHead(session, offset, length < 0 ? qint32(data.size()) : length) + data,
                                      url, nullptr);
    }
    int startJob(const QString &printer = QStringLiteral("VN-Press1"), const QString &ticket = QStringLiteral("A=1&JUN=op"))
    {
        const auto reply = send(Cmd::startCommand(printer, QStringLiteral("10.6.8"), ticket));
        return reply && result(reply) == 0 ? Cmd::replyInteger(*reply, QStringLiteral("Y_SESSION"), -1) : -1;
    }

    PrintServerProcess server;
    bool started = false;
    QUrl url;
};

TEST(PrintServerStart, RefusesAddressesOutsideTheLoopbackRange)
{
    QTemporaryDir jobs;
    QProcess process;
    process.start(PrintServerProcess::executable(TestEnvironment::buildDir()),
                  {QStringLiteral("--listen"), QStringLiteral("192.0.2.1:0"), QStringLiteral("--jobs"), jobs.path()});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("refusing to listen outside the loopback range"));
}

TEST(PrintServerStart, ListensOnAnyLoopbackAddress)
{
    Simulator simulator({}, QStringLiteral("127.0.0.3:0"));
    ASSERT_TRUE(simulator.started) << simulator.server.errorText().toStdString();
    EXPECT_EQ(simulator.server.host(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("VN-Press2")))), 0);
}

TEST(PrintServerJob, StoresTicketPrinterAndDocumentOfAFinishedJob)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started) << simulator.server.errorText().toStdString();
    const auto list = simulator.send(Cmd::getPrinterListCommand());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value(QStringLiteral("Y_PRINTER")), QStringLiteral("VN-Press1/VN-Press2\r"));
    const auto isStart = simulator.send(Cmd::isStartCommand(QStringLiteral("VN-Press1")));
    EXPECT_EQ(result(isStart), 0);
    EXPECT_EQ(Cmd::replyInteger(*isStart, QStringLiteral("Y_ISSTART"), -1), 1);

    const int session = simulator.startJob(QStringLiteral("VN-Press1"), QStringLiteral("A=x%20y&JJN=doc.pdf&JUN=op"));
    ASSERT_GT(session, 0);
    const QByteArray first(3000, 'a'), second("\0\r\n&X_FILEDATA=tail", 19);
    EXPECT_EQ(result(simulator.segment(session, 0, first)), 0);
    EXPECT_EQ(result(simulator.segment(session, 3000, second)), 0);
    EXPECT_EQ(result(simulator.segment(session, 3019, QByteArray())), 0);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), 0);

    EXPECT_EQ(simulator.server.finishedSessions(), QList<int>{session});
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("document"))), first + second);
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("ticket"))),
              QByteArray("A=x%20y&JJN=doc.pdf&JUN=op"));
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("printer"))), QByteArray("VN-Press1"));
    EXPECT_EQ(simulator.server.commands(),
              QStringList({"VN_GETPRINTERLIST", "VN_ISSTART", "VN_START", "VN_IMAGE", "VN_IMAGE", "VN_IMAGE", "VN_END"}));
    EXPECT_EQ(simulator.server.requestLog().at(4),
              QStringLiteral("VN_IMAGE\tX_SESSION=%1\tX_FILEPOS=3000\tX_FILESIZE=19").arg(session));
}

TEST(PrintServerJob, PrinterNamesWithEscapedCharactersArriveUnchanged)
{
    const QString name = QStringLiteral("A&B%C+D E");
    Simulator simulator({QStringLiteral("--printers"), name});
    ASSERT_TRUE(simulator.started);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(name))), 0);
    const int session = simulator.startJob(name);
    ASSERT_GT(session, 0);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), 0);
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("printer"))), name.toUtf8());
}

TEST(PrintServerJob, CancelDropsTheSession)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    const int session = simulator.startJob();
    EXPECT_EQ(result(simulator.segment(session, 0, "abc")), 0);
    EXPECT_EQ(result(simulator.send(Cmd::cancelCommand(session))), 0);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), serverError);
    EXPECT_TRUE(simulator.server.finishedSessions().isEmpty());
    EXPECT_TRUE(QDir(simulator.server.jobsFolder() + QStringLiteral("/.incoming")).isEmpty());
}

// Requests the simulator cannot honour.
struct RefusalCase {
    const char *name;
    std::function<std::optional<HttpReply>(Simulator &, int session)> request;
    int expectedResult;
};

class PrintServerRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PrintServerRefusals, AnswerAResultCode)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    const int session = simulator.startJob();
    ASSERT_GT(session, 0);
    EXPECT_EQ(result(GetParam().request(simulator, session)), GetParam().expectedResult);
    EXPECT_TRUE(simulator.server.finishedSessions().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PrintServerRefusals,
    ::testing::Values(
        RefusalCase{"UnknownPrinterIsInvalid",
                    [](Simulator &s, int) { return s.send(Cmd::isStartCommand(QStringLiteral("Other"))); }, 3},
        RefusalCase{"StartOnUnknownPrinterIsInvalid", [](Simulator &s, int) {
                        return s.send(Cmd::startCommand(QStringLiteral("Other"), QStringLiteral("10.6.8"), QStringLiteral("JUN=op")));
                    }, 3},
        RefusalCase{"SegmentOutOfOrder", [](Simulator &s, int session) { return s.segment(session, 5, "abc"); }, serverError},
        RefusalCase{"SegmentLengthDisagrees", [](Simulator &s, int session) { return s.segment(session, 0, "abc", 4); },
                    serverError},
        RefusalCase{"SegmentLongerThan20MiB",
                    [](Simulator &s, int session) { return s.segment(session, 0, QByteArray(0x1400000 + 1, 'x')); }, serverError},
        RefusalCase{"SegmentOfUnknownSession", [](Simulator &s, int session) { return s.segment(session + 1, 0, "abc"); },
                    serverError},
        RefusalCase{"EndOfUnknownSession", [](Simulator &s, int session) { return s.send(Cmd::endCommand(session + 1)); },
                    serverError},
        RefusalCase{"OtherProtocolVersion", [](Simulator &s, int session) {
                        return s.send(Cmd::commandString(QStringLiteral("VN_END"), 139) + QStringLiteral("X_SESSION=%1").arg(session));
                    }, serverError}),
    [](const auto &p) { return std::string(p.param.name); });

// Faults on request, as the client sees them.
struct FaultCase {
    const char *name;
    QString fault;
    QString command;   // the command the fault is for
    int expectedResult;        // -100: no reply
    qint32 expectedFlag;
    std::chrono::milliseconds atLeast;
    int expectedIsStart = -1;
};

class PrintServerFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { KWHTTPRequest::setTimeLimits({1500ms, 3000ms}); }
    void TearDown() override { KWHTTPRequest::setTimeLimits({}); }
};

TEST_P(PrintServerFaults, ReplaceTheAnswer)
{
    const FaultCase &c = GetParam();
    Simulator simulator({QStringLiteral("--fault"), c.fault});
    ASSERT_TRUE(simulator.started) << simulator.server.errorText().toStdString();
    std::optional<HttpReply> reply;
    qint32 flag = 0;
    QElapsedTimer clock;
    if (c.command == QLatin1String("VN_ISSTART")) {
        clock.start();
        reply = simulator.send(Cmd::isStartCommand(QStringLiteral("VN-Press1")), &flag);
    } else {
        const int session = simulator.startJob();
        ASSERT_GT(session, 0);
        clock.start();
        if (c.command == QLatin1String("VN_IMAGE"))
            reply = Cmd::sendRequestByData(Cmd::imageCommandHead(session, 0, 4 << 20) + QByteArray(4 << 20, 'x'),
                                           simulator.url, nullptr, &flag);
        else
            reply = simulator.send(Cmd::endCommand(session), &flag);
    }
    EXPECT_EQ(result(reply), c.expectedResult);
    EXPECT_EQ(flag, c.expectedFlag);
    EXPECT_GE(std::chrono::milliseconds(clock.elapsed()), c.atLeast);
    if (reply) {
        EXPECT_EQ(Cmd::replyInteger(*reply, QStringLiteral("Y_ISSTART"), -1), c.expectedIsStart);
    }
    EXPECT_TRUE(simulator.server.finishedSessions().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrintServerFaults,
    ::testing::Values(
        FaultCase{"SilentIsATimeOut", "VN_ISSTART:silent", "VN_ISSTART", -100, -1, 3000ms},
        FaultCase{"HttpErrorStatus", "VN_ISSTART:status=503", "VN_ISSTART", -100, 0, 0ms},
        FaultCase{"ResultCode", "VN_END:result=7", "VN_END", 7, 0, 0ms},
        FaultCase{"NotStartable", "VN_ISSTART:isstart=0", "VN_ISSTART", 0, 0, 0ms, 0},
        FaultCase{"ResetMidSegment", "VN_IMAGE:reset", "VN_IMAGE", -100, 0, 0ms},
        FaultCase{"SilentSegment", "VN_IMAGE:silent", "VN_IMAGE", -100, -1, 3000ms},
        FaultCase{"Delay", "VN_ISSTART:delay=300", "VN_ISSTART", 0, 0, 300ms, 1},
        FaultCase{"OnlyTheNthRequest", "VN_ISSTART:result=9@2", "VN_ISSTART", 0, 0, 0ms, 1}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(PrintServerFaultPlan, CountsRequestsOfEachCommand)
{
    Simulator simulator({QStringLiteral("--fault"), QStringLiteral("VN_ISSTART:result=9@2")});
    ASSERT_TRUE(simulator.started);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("VN-Press1")))), 0);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("VN-Press1")))), 9);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("VN-Press1")))), 0);
}

TEST(PrintServerFaultPlan, RefusesAnUnknownFault)
{
    PrintServerProcess server({QStringLiteral("--fault"), QStringLiteral("VN_ISSTART:explode")});
    EXPECT_FALSE(server.start(TestEnvironment::buildDir()));
}

TEST(PrintServerUpload, StoresADocumentPostedWholeByCurl)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("whole.bin"));
    QByteArray bytes(3 << 20, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-T"), path,
                                        QStringLiteral("http://127.0.0.1:%1/upload/").arg(simulator.server.port())});
    ASSERT_TRUE(curl.waitForFinished(30000));
    EXPECT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
    EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("Y_RESULT=0\r\n"));
    EXPECT_EQ(fileBytes(simulator.server.jobsFolder() + QStringLiteral("/uploads/whole.bin")), bytes);
}

} // namespace
