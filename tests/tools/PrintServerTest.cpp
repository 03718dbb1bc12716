/*
 * Starts a print server simulator as a separate process and checks it from both ends: the replies
 * the client functions get, and the files and request log the server leaves behind. Most tests
 * create a Simulator, check that it started, and then follow a job from its start through its
 * segments to its end. Where a request must be malformed, cut short or held open, RawConnection
 * speaks to the same port over a plain socket. Tables of cases cover refused requests, planned
 * faults and request heads.
 */
#include "KWHTTPRequest.h"
#include "PrintServerProcess.h"
#include "TestEnvironment.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The Y_RESULT expected when a session, an order of fields or a segment is wrong. An unknown
// printer is answered with 3 instead.
constexpr int serverError = 1;
// 0x1400000 is 20,971,520 bytes, or 20 MiB. A segment of exactly this size means that more
// follows; a shorter one, even an empty one, is the last.
constexpr qsizetype segmentSize = 0x1400000;
using Cmd = VarnickHttpCmdExtensionMethods;

// A missing file and an empty one both give an empty array, so only a comparison with non-empty
// bytes also shows that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Folds three outcomes into one number so that a single comparison covers them: the server's own
// result, -1 for a reply without a usable Y_RESULT, and -100 for no reply at all.
int result(const std::optional<HttpReply> &reply)
{
    return reply ? Cmd::replyInteger(*reply, QStringLiteral("Y_RESULT"), -1) : -100;
}

// One simulator per test, on a free port of its own.
class Simulator {
public:
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. A
    // constructor cannot use ASSERT_TRUE, so the outcome is kept in `started` and each test has to
    // check it before it sends anything.
    explicit Simulator(QStringList arguments = {}, QString listen = QStringLiteral("127.0.0.1:0"))
        : server(std::move(arguments), std::move(listen))
    {
        // The simulator is on loopback: a proxy of the machine's environment would stand between.
        qunsetenv("http_proxy");
        // Both spellings are cleared, and for the whole test process: programs started later, such
        // as curl, inherit the environment without them.
        qunsetenv("HTTP_PROXY");
        started = server.start(TestEnvironment::buildDir());
        // Built after the start, because the port actually chosen is known only then.
        url = QUrl(QStringLiteral("http://%1:%2/cgi-bin/varnick.exe").arg(server.host()).arg(server.port()));
    }
    std::optional<HttpReply> send(const QString &command, qint32 *flag = nullptr) const
    {
        return Cmd::sendRequest(command, url, nullptr, flag);
    }
    // A negative `length` announces the true size of the data. Any other value goes into the head
    // as given, which lets a test announce 4 bytes and send 3.
    std::optional<HttpReply> segment(int session, quint64 offset, const QByteArray &data, qint32 length = -1) const
    {
        return Cmd::sendRequestByData(Cmd::imageCommandHead(session, offset, length < 0 ? qint32(data.size()) : length) + data,
                                      url, nullptr);
    }
    // Gives the session number, or -1 when there is no reply or the result is not 0. Callers
    // assert a number above 0, as later commands with -1 would be refused for the wrong reason.
    int startJob(const QString &printer = QStringLiteral("PX100-Press1"), const QString &ticket = QStringLiteral("A=1&JUN=op"))
    {
        const auto reply = send(Cmd::startCommand(printer, QStringLiteral("10.6.8"), ticket));
        return reply && result(reply) == 0 ? Cmd::replyInteger(*reply, QStringLiteral("Y_SESSION"), -1) : -1;
    }

    PrintServerProcess server;
    bool started = false;
    QUrl url;
};

// The program is run directly, not through Simulator, so that its exit code and error text can be
// read. The address is one reserved for documentation.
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
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("PX200-Press2")))), 0);
}

// Takes one job through every step with a document of two segments, then compares what was stored
// and what was logged.
TEST(PrintServerJob, StoresTicketPrinterAndDocumentOfAFinishedJob)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started) << simulator.server.errorText().toStdString();
    const auto list = simulator.send(Cmd::getPrinterListCommand());
    ASSERT_TRUE(list);
    // Slashes separate the names, and the carriage return belongs to the value as it is received.
    EXPECT_EQ(list->value(QStringLiteral("Y_PRINTER")), QStringLiteral("PX100-Press1/PX200-Press2\r"));
    const auto isStart = simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")));
    EXPECT_EQ(result(isStart), 0);
    EXPECT_EQ(Cmd::replyInteger(*isStart, QStringLiteral("Y_ISSTART"), -1), 1);

    const int session = simulator.startJob(QStringLiteral("PX100-Press1"), QStringLiteral("A=x%20y&JJN=doc.pdf&JUN=op"));
    ASSERT_GT(session, 0);
    // The length 19 is given because the bytes begin with a NUL, at which a plain string
    // constructor would stop. The rest looks like a line end and another form field: the server
    // has to take the data by its length, not by searching for separators.
    const QByteArray first(segmentSize, 'a'), second("\0\r\n&X_FILEDATA=tail", 19);
    EXPECT_EQ(result(simulator.segment(session, 0, first)), 0);
    EXPECT_EQ(result(simulator.segment(session, segmentSize, second)), 0);
    // The short segment was the last: nothing comes after it.
    EXPECT_EQ(result(simulator.segment(session, segmentSize + 19, QByteArray())), serverError);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), 0);

    EXPECT_EQ(simulator.server.finishedSessions(), QList<int>{session});
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("document"))), first + second);
    // The ticket is kept as it was sent, with %20 still escaped, whereas the printer's name is
    // stored decoded.
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("ticket"))),
              QByteArray("A=x%20y&JJN=doc.pdf&JUN=op"));
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("printer"))), QByteArray("PX100-Press1"));
    // Three VN_IMAGE entries, though only two were accepted: the refused segment is logged as
    // well.
    EXPECT_EQ(simulator.server.commands(),
              QStringList({"VN_GETPRINTERLIST", "VN_ISSTART", "VN_START", "VN_IMAGE", "VN_IMAGE", "VN_IMAGE", "VN_END"}));
    // Entry 4, counted from 0, is the second segment, at position 20971520 with 19 bytes.
    EXPECT_EQ(simulator.server.requestLog().at(4),
              QStringLiteral("VN_IMAGE\tX_SESSION=%1\tX_FILEPOS=%2\tX_FILESIZE=19").arg(session).arg(segmentSize));
}

TEST(PrintServerJob, PrinterNamesWithEscapedCharactersArriveUnchanged)
{
    // Each of these characters means something in form data: an unescaped & would end the value
    // after "A", % would begin an escape, and a + could come back as a space.
    const QString name = QStringLiteral("A&B%C+D E");
    Simulator simulator({QStringLiteral("--printers"), name});
    ASSERT_TRUE(simulator.started);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(name))), 0);
    const int session = simulator.startJob(name);
    ASSERT_GT(session, 0);
    // One empty segment is a complete document, and without it the end of the job would be
    // refused.
    EXPECT_EQ(result(simulator.segment(session, 0, QByteArray())), 0);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), 0);
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("printer"))), name.toUtf8());
}

// A destination keeps a listed printer's name without its five-character product code.
TEST(PrintServerJob, ListedPrinterIsKnownAlsoWithoutItsProductCode)
{
    Simulator simulator({QStringLiteral("--printers"), QStringLiteral("PX100-Press1/PX20")});
    ASSERT_TRUE(simulator.started);
    // Cutting five characters from "PX100-Press1" leaves "-Press1", which is known. "Press1" has
    // lost six and "X100-Press1" one, so both are unknown. "PX20" has only four characters and is
    // known by its full name alone; the empty name must not pass as its remainder.
    const std::pair<const char *, int> cases[] = {
        {"PX100-Press1", 0}, {"-Press1", 0}, {"Press1", 3}, {"X100-Press1", 3}, {"", 3}, {"PX20", 0}};
    for (const auto &[printer, expected] : cases)
        EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QString::fromLatin1(printer)))), expected) << printer;
    EXPECT_GT(simulator.startJob(QStringLiteral("-Press1")), 0);
}

// A cancelled session is gone at once: ending it is an error, nothing counts as finished, and the
// folder for unfinished jobs is empty again.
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
    // Used as the name of the generated test, so it has to be unique within the table and made of
    // letters and digits.
    const char *name;
    // Called with a running simulator and the number of a job that has started but has no segment
    // yet.
    std::function<std::optional<HttpReply>(Simulator &, int session)> request;
    int expectedResult;
};

class PrintServerRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PrintServerRefusals, AnswerAResultCode)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    // Every case gets an open session, including those about printers that ignore it, so a refusal
    // is never due to a job that failed to start.
    const int session = simulator.startJob();
    ASSERT_GT(session, 0);
    EXPECT_EQ(result(GetParam().request(simulator, session)), GetParam().expectedResult);
    EXPECT_TRUE(simulator.server.finishedSessions().isEmpty());
}

// Two codes are expected: 3 where the printer is not known, and 1 where the session, the order or
// the form of the request is wrong. Cases that need an unknown session use the number after the
// open one, as no other job has been started on this server.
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
        // An empty document still sends its one segment, of length 0.
        RefusalCase{"EndBeforeTheLastSegment", [](Simulator &s, int session) { return s.send(Cmd::endCommand(session)); },
                    serverError},
        RefusalCase{"EndAfterOnlyFullSegments", [](Simulator &s, int session) {
                        // A full segment promises another, so the job cannot end here; a shorter
                        // or empty one would have to follow first.
                        s.segment(session, 0, QByteArray(segmentSize, 'x'));
                        return s.send(Cmd::endCommand(session));
                    }, serverError},
        RefusalCase{"LeadingFieldsOutOfOrder", [](Simulator &s, int session) {
                        return s.send(QStringLiteral("X_COMMAND=VN_END&X_PROTOCOL=140&X_SESSION=%1").arg(session));
                    }, serverError},
        RefusalCase{"SessionBeforeTheCommand", [](Simulator &s, int session) {
                        return s.send(QStringLiteral("X_PROTOCOL=140&X_SESSION=%1&X_COMMAND=VN_END").arg(session));
                    }, serverError},
        RefusalCase{"ClientBeforePrinter", [](Simulator &s, int) {
                        // The printer is a listed one and both fields are present. Only their
                        // order is wrong, which is why the result is 1 and not 3.
                        return s.send(QStringLiteral("X_PROTOCOL=140&X_COMMAND=VN_START&X_CLIENT=MacOS_X/10.6.8&X_PRINTER=PX100-Press1&JUN=op"));
                    }, serverError},
        RefusalCase{"UnknownCommand", [](Simulator &s, int) { return s.send(Cmd::commandString(QStringLiteral("VN_PRINT"), 140)); },
                    serverError},
        RefusalCase{"OtherProtocolVersion", [](Simulator &s, int session) {
                        return s.send(Cmd::commandString(QStringLiteral("VN_END"), 139) + QStringLiteral("X_SESSION=%1").arg(session));
                    }, serverError}),
    [](const auto &p) { return std::string(p.param.name); });

// Faults on request, as the client sees them.
struct FaultCase {
    const char *name;
    // Written as COMMAND:fault, with an optional @N that limits it to the Nth request of that
    // command.
    QString fault;
    QString command;   // the command the fault is for
    int expectedResult;        // -100: no reply
    // What the client reports beside the reply: -1 in the cases that time out, 0 in the others,
    // including those where the connection or the status fails.
    qint32 expectedFlag;
    // A lower bound only, so a slow machine cannot make a case fail.
    std::chrono::milliseconds atLeast;
    // -1 stands for a reply without Y_ISSTART, and is not looked at when there is no reply.
    int expectedIsStart = -1;
};

class PrintServerFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    // Short limits keep the time-out cases quick. They show up in the table: a stalled reply takes
    // at least 1500 ms, a silent server at least 3000 ms.
    void SetUp() override { KWHTTPRequest::setTimeLimits({1500ms, 3000ms}); }
    // The limits are shared by the whole process, so they go back to their defaults before another
    // test runs.
    void TearDown() override { KWHTTPRequest::setTimeLimits({}); }
};

// Starts a server with one planned fault, brings it to the point where the affected command can be
// sent, sends that command once and compares reply, flag and time.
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
        reply = simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")), &flag);
    } else {
        const int session = simulator.startJob();
        ASSERT_GT(session, 0);
        // The clock starts only now, so that starting the server and the job does not count
        // towards the least time.
        clock.start();
        // 4 << 20 is 4,194,304 bytes, less than a full segment, so without the fault this would be
        // accepted as the last one.
        if (c.command == QLatin1String("VN_IMAGE"))
            reply = Cmd::sendRequestByData(Cmd::imageCommandHead(session, 0, 4 << 20) + QByteArray(4 << 20, 'x'),
                                           simulator.url, nullptr, &flag);
        else
            reply = simulator.send(Cmd::endCommand(session), &flag);
    }
    EXPECT_EQ(result(reply), c.expectedResult);
    EXPECT_EQ(flag, c.expectedFlag);
    EXPECT_GE(std::chrono::milliseconds(clock.elapsed()), c.atLeast);
    // In the -100 cases there is no reply to look into.
    if (reply) {
        EXPECT_EQ(Cmd::replyInteger(*reply, QStringLiteral("Y_ISSTART"), -1), c.expectedIsStart);
    }
    EXPECT_TRUE(simulator.server.finishedSessions().isEmpty());
}

// "result=9@2" is aimed at the second VN_ISSTART, but each case sends its command once, so that
// case expects the ordinary answer: result 0 and Y_ISSTART 1. "isstart=0" changes only that field
// and leaves the result at 0.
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
        FaultCase{"OnlyTheNthRequest", "VN_ISSTART:result=9@2", "VN_ISSTART", 0, 0, 0ms, 1},
        // A reply short of its length, then silence: a time-out once the reply has stalled.
        FaultCase{"StallIsATimeOut", "VN_ISSTART:stall", "VN_ISSTART", -100, -1, 1500ms}),
    [](const auto &p) { return std::string(p.param.name); });

// The same plan over three requests gives 0, 9, 0: the fault strikes the second request and is
// then spent.
TEST(PrintServerFaultPlan, CountsRequestsOfEachCommand)
{
    Simulator simulator({QStringLiteral("--fault"), QStringLiteral("VN_ISSTART:result=9@2")});
    ASSERT_TRUE(simulator.started);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")))), 0);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")))), 9);
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")))), 0);
}

// A misspelt fault must stop the start. A server that ran on without it would let fault tests
// check ordinary answers.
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
    // 7 and 256 have no common factor, so the bytes run through all 256 values before they repeat,
    // NUL and line ends among them.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing writes out what is still buffered; curl reads the file from another process.
    file.close();

    QProcess curl;
    // With -T and an address that ends in a slash, curl adds the file's own name, hence
    // "whole.bin" below. -T alone would send a PUT, which -X POST replaces.
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-T"), path,
                                        QStringLiteral("http://127.0.0.1:%1/upload/").arg(simulator.server.port())});
    ASSERT_TRUE(curl.waitForFinished(30000));
    EXPECT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
    EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("Y_RESULT=0\r\n"));
    EXPECT_EQ(fileBytes(simulator.server.jobsFolder() + QStringLiteral("/uploads/whole.bin")), bytes);
}

} // namespace

namespace {

// A connection of the test's own, for requests the client would never send and for peers that
// hold a connection open.
class RawConnection {
public:
    // Connects while being constructed. Failure shows only through connected().
    explicit RawConnection(quint16 port)
    {
        // Without SOCK_CLOEXEC a process started later would inherit the socket, and the
        // connection would stay open after close() here.
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // Bounds each wait for data, so a server that neither answers nor closes makes readAll end
        // instead of hanging the test.
        timeval timeout{20, 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { ::close(socket_); }

    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a connection closed by the server into a failed call; otherwise SIGPIPE
    // would end the whole test program. Bytes sent only in part count as failure too.
    bool send(const QByteArray &bytes) const
    {
        return ::send(socket_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Everything until the server closes (or 20 s pass).
    QByteArray readAll() const
    {
        QByteArray reply;
        char chunk[4096];
        ssize_t n;
        // 0 means that the server has closed, a negative value a time-out or an error. Both end
        // the loop, and what has arrived until then is kept.
        while ((n = ::recv(socket_, chunk, sizeof chunk, 0)) > 0)
            reply.append(chunk, n);
        return reply;
    }
    QByteArray exchange(const QByteArray &request) const { return send(request) ? readAll() : QByteArray(); }

private:
    int socket_ = -1;
    bool connected_ = false;
};

// A request as the protocol sends it, with one header changed: `replace` holds "Name: value"
// lines that take the place of those fields (an empty value drops the field).
QByteArray protocolRequest(const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &replace = {},
                           const QByteArray &requestLine = "POST /cgi-bin/varnick.exe HTTP/1.0")
{
    QList<QPair<QByteArray, QByteArray>> fields = {{"Content-Length", QByteArray::number(body.size())},
                                                  {"Content-Type", "application/x-www-form-urlencoded"},
                                                  {"Pragma", "No-cache"},
                                                  {"X-ZOVA-Language", "Japanese"}};
    // Only the four fields above can be changed, under exactly these spellings; any other name is
    // ignored without notice.
    for (const auto &[name, value] : replace) {
        for (auto &field : fields) {
            if (field.first == name)
                field.second = value;
        }
    }
    QByteArray request = requestLine + "\r\n";
    for (const auto &[name, value] : fields) {
        if (!value.isEmpty())
            request += name + ": " + value + "\r\n";
    }
    return request + "\r\n" + body;
}

// Valid in itself, so whatever refusal a head case gets comes from the head and not from the
// command.
const QByteArray isStartBody = "X_PROTOCOL=140&X_COMMAND=VN_ISSTART&X_PRINTER=PX100-Press1";

struct HeadCase {
    const char *name;
    QByteArray request;
    QByteArray statusLine;
};

class PrintServerHeads : public ::testing::TestWithParam<HeadCase> {};

// What a real server relies on in the request head; anything else is refused with a status.
TEST_P(PrintServerHeads, AreCheckedAsARealServerDoes)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    RawConnection connection(simulator.server.port());
    ASSERT_TRUE(connection.connected());
    const QByteArray reply = connection.exchange(GetParam().request);
    // The added line end makes this a check of the complete status line, not just of its
    // beginning.
    EXPECT_TRUE(reply.startsWith(GetParam().statusLine + "\r\n")) << reply.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Heads, PrintServerHeads,
    ::testing::Values(
        HeadCase{"AsTheProtocolSendsIt", protocolRequest(isStartBody), "HTTP/1.0 200 OK"},
        HeadCase{"Http11", protocolRequest(isStartBody, {}, "POST /cgi-bin/varnick.exe HTTP/1.1"),
                 "HTTP/1.0 505 HTTP Version Not Supported"},
        HeadCase{"Get", protocolRequest(isStartBody, {}, "GET /cgi-bin/varnick.exe HTTP/1.0"), "HTTP/1.0 400 Bad Request"},
        HeadCase{"NoLength", protocolRequest(isStartBody, {{"Content-Length", ""}}), "HTTP/1.0 411 Length Required"},
        HeadCase{"OtherContentType", protocolRequest(isStartBody, {{"Content-Type", "text/plain"}}),
                 "HTTP/1.0 415 Unsupported Media Type"},
        HeadCase{"NoPragma", protocolRequest(isStartBody, {{"Pragma", ""}}), "HTTP/1.0 400 Bad Request"},
        HeadCase{"NoLanguage", protocolRequest(isStartBody, {{"X-ZOVA-Language", ""}}), "HTTP/1.0 400 Bad Request"}),
    [](const auto &p) { return std::string(p.param.name); });

// Two requests of one session at once: the second is refused, and only the first is stored.
TEST(PrintServerSessions, AnOverlappingRequestOfTheSessionIsRefused)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    const int session = simulator.startJob();
    ASSERT_GT(session, 0);
    const QByteArray head = Cmd::imageCommandHead(session, 0, qint32(segmentSize));
    // Two halves of 10,485,760 bytes with different letters, so the stored document shows the
    // order. Subtracting for the second keeps the sum right for an odd size too.
    const QByteArray firstHalf(segmentSize / 2, 'a'), secondHalf(segmentSize - segmentSize / 2, 'b');
    RawConnection slow(simulator.server.port());
    // The head announces the whole segment; half of it comes now, the rest later.
    ASSERT_TRUE(slow.send(protocolRequest(head + firstHalf, {{"Content-Length", QByteArray::number(head.size() + segmentSize)}})));
    // The log then holds VN_START and VN_IMAGE, so the server has taken up the slow segment.
    // Without this wait the next request might arrive first and rightly be accepted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.server.commands().size() == 2; }, 10000));

    // Position and length are valid for a new session, so only the segment still under way can be
    // the reason for the refusal.
    EXPECT_EQ(result(simulator.segment(session, 0, "zzz")), serverError);
    EXPECT_EQ(result(simulator.send(Cmd::cancelCommand(session))), serverError);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), serverError);
    // The refused cancel and end must have left the session intact, or the rest of its segment
    // could not be accepted.
    ASSERT_TRUE(slow.send(secondHalf));
    EXPECT_TRUE(slow.readAll().endsWith("Y_RESULT=0\r\n"));

    // The slow segment was a full one, so an empty one has to close the document.
    EXPECT_EQ(result(simulator.segment(session, segmentSize, QByteArray())), 0);
    EXPECT_EQ(result(simulator.send(Cmd::endCommand(session))), 0);
    EXPECT_EQ(fileBytes(simulator.server.finishedJobPath(session, QStringLiteral("document"))), firstHalf + secondHalf);
}

TEST(PrintServerSessions, AnAbandonedSessionExpiresWithItsFiles)
{
    Simulator simulator({QStringLiteral("--session-expiry"), QStringLiteral("1")});
    ASSERT_TRUE(simulator.started);
    const int session = simulator.startJob();
    ASSERT_GT(session, 0);
    const QString incoming = simulator.server.jobsFolder() + QStringLiteral("/.incoming/%1").arg(session);
    // Shows that the folder was there to begin with; otherwise the wait below would succeed at
    // once and prove nothing.
    ASSERT_TRUE(QFileInfo::exists(incoming));
    // Expired sessions go when the server next looks at its sessions.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Asks for a session that does not exist: this makes the server look at its sessions
        // without using the one that is meant to expire.
        simulator.send(Cmd::endCommand(session + 1));
        return !QFileInfo::exists(incoming);
    }, 10000));
    EXPECT_EQ(result(simulator.segment(session, 0, QByteArray())), serverError);
}

TEST(PrintServerLog, AnEncodedLineEndCannotForgeALine)
{
    // Decoded, this is a line end, a command and a tab with a field. The request is put together
    // by hand because the client's own command would escape the percent signs.
    const QString forged = QStringLiteral("PX100%0D%0AVN_END\tX_SESSION=1");
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    simulator.send(QStringLiteral("X_PROTOCOL=140&X_COMMAND=VN_ISSTART&X_PRINTER=") + forged);
    // One entry with one field: the line end stays escaped and the raw tab is written as %09, so
    // neither can separate anything in the log.
    EXPECT_EQ(simulator.server.requestLog(), QStringList({"VN_ISSTART\tX_PRINTER=PX100%0D%0AVN_END%09X_SESSION=1"}));
}

TEST(PrintServerUpload, AShortUploadLeavesTheEarlierOneAndNothingElse)
{
    Simulator simulator;
    ASSERT_TRUE(simulator.started);
    const QByteArray whole = "the whole document";
    RawConnection first(simulator.server.port());
    EXPECT_TRUE(first.exchange("POST /upload/doc.pdf HTTP/1.0\r\nContent-Length: " + QByteArray::number(whole.size())
                               + "\r\n\r\n" + whole).startsWith("HTTP/1.0 200"));
    {
        // Announces 1000 bytes and sends 11. The block around it closes the connection at its end,
        // which cuts the upload off.
        RawConnection cut(simulator.server.port());
        ASSERT_TRUE(cut.send("POST /upload/doc.pdf HTTP/1.0\r\nContent-Length: 1000\r\n\r\nonly a part"));
        // Waits until the second upload is in the log; closing earlier could end the connection
        // before the server had begun with it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.server.requestLog().size() == 2; }, 10000));
    }
    const QString uploads = simulator.server.jobsFolder() + QStringLiteral("/uploads");
    // The cut upload has ended once its partial file is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Hidden files are listed too, so a partial file under a dotted name would not be
        // overlooked.
        return QDir(uploads).entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("doc.pdf")};
    }, 10000));
    EXPECT_EQ(fileBytes(uploads + QStringLiteral("/doc.pdf")), whole);
}

TEST(PrintServerConnections, ABoundOnConnectionsServedAtOnce)
{
    Simulator simulator({QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_TRUE(simulator.started);
    // Sends nothing and still takes one of the two places. It is held by pointer so that it can be
    // closed before the test ends.
    auto idle1 = std::make_unique<RawConnection>(simulator.server.port());
    RawConnection idle2(simulator.server.port());
    ASSERT_TRUE(idle1->connected() && idle2.connected());
    // The third waits for no thread: it is refused at once.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Tried again until refused, since the server may not have taken up the two idle
        // connections yet and would then serve this one.
        RawConnection third(simulator.server.port());
        return third.exchange(protocolRequest(isStartBody)).startsWith("HTTP/1.0 503");
    }, 10000));
    idle1.reset();
    // Repeated because the server notices the closed connection, and frees its place, only some
    // time after the reset.
    EXPECT_TRUE(QTest::qWaitFor([&] { return result(simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")))) == 0; },
                                10000));
}

TEST(PrintServerReplies, WithoutContentLengthTheEndOfTheConnectionEndsThem)
{
    Simulator simulator({QStringLiteral("--no-content-length")});
    ASSERT_TRUE(simulator.started);
    RawConnection connection(simulator.server.port());
    const QByteArray reply = connection.exchange(protocolRequest(isStartBody));
    EXPECT_FALSE(reply.toLower().contains("content-length")) << reply.toStdString();
    // The client has to cope as well, taking the closed connection as the end of the reply.
    EXPECT_EQ(result(simulator.send(Cmd::isStartCommand(QStringLiteral("PX100-Press1")))), 0);
}

} // namespace
