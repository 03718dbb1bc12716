#include "SendFileTaskByHttp.h"

#include "TaskTestSupport.h"
#include "taskInfo.h"

#include "DestinationInfo.h"
#include "KWHTTPRequest.h"
#include "PrintServerProcess.h"
#include "UnacceptingListener.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"
#include "TestEnvironment.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include "Bundle.h"
#include "PrintOptionConverter.h"
#include "ProgressWinController.h"
#include "ScriptedPresenter.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 MiB = 1 << 20;
constexpr qint64 segment = SendFileTaskByHttp::segmentSize;
constexpr int jobTimeoutMs = 60000;

const QString isStart = QStringLiteral("VN_ISSTART");
const QString start = QStringLiteral("VN_START");
const QString image = QStringLiteral("VN_IMAGE");
const QString end = QStringLiteral("VN_END");
const QString cancel = QStringLiteral("VN_CANCEL");

// A document of the size with bytes that differ from segment to segment, written in chunks.
void writeDocument(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray chunk(MiB, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char((written + i) * 131 / 7);
        chunk.truncate(qsizetype(std::min<qint64>(chunk.size(), size - written)));
        ASSERT_EQ(file.write(chunk), chunk.size());
    }
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Options as the settings window hands them over, in the product's option keywords; the convert
// table of the sample product turns them into the ticket below.
PrintOptions ticketOptions()
{
    return PrintOptions{{QStringLiteral("JobName"), QStringLiteral("Brochure & more")},
                        {QStringLiteral("Copies"), QStringLiteral("2")},
                        {QStringLiteral("Duplex"), QStringLiteral("DuplexTumble")},
                        {QStringLiteral("KWDensity"), QStringLiteral("1.5")},
                        {QStringLiteral("PunchHoles"), QStringLiteral("Holes3")},
                        {QStringLiteral("KWUserName"), QStringLiteral("Operator 7")}};
}

// The ticket of those options as the server must receive it: tag keys of the table, values
// url-encoded, "DuplexTumble" as 2, the density times 10, "Holes%d" filled from the keyword.
const QByteArray expectedTicket = "JJN=Brochure%20%26%20more&JCP=2&DP_DUPLEX=2&CL_DENSITY=15&FN_PUNCHHOLE=3&JUN=Operator%207&";

// One job sent by the task on a real worker thread to a simulator of its own.
class HttpSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProductResources();
        // The simulator is on loopback: a proxy of the machine's environment would stand between.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        TestEnvironment::presenter().clear();
        documentPath = folder.filePath(QStringLiteral("Brochure 1.pdf"));
    }
    void TearDown() override
    {
        if (controller.task) {
            controller.task->exitThread();
            EXPECT_TRUE(QTest::qWaitFor([&] { return connection.isNull(); }, 10000));
        }
        KWHTTPRequest::setTimeLimits({});
        qunsetenv(VarnickHttpCmdExtensionMethods::serverPortVariable);
    }

    bool startServer(const QStringList &arguments = {})
    {
        server = std::make_unique<PrintServerProcess>(arguments);
        const bool started = server->start(TestEnvironment::buildDir());
        EXPECT_TRUE(started) << server->errorText().toStdString();
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
        return started;
    }

    // A printer of the simulator as an HTTP destination.
    DestinationInfo simulatorDestination(const QString &printer) const
    {
        DestinationInfo destination;
        destination.setNbpZone(server->host());
        destination.setNbpType(QStringLiteral("http"));
        destination.setNbpObject(printer);
        return destination;
    }

    void makeJob(const QString &host, const QString &printer = QStringLiteral("PX100-Press1"))
    {
        DestinationInfo destination;
        destination.setNbpZone(host);
        destination.setNbpType(QStringLiteral("http"));
        destination.setNbpObject(printer);
        auto record = std::make_shared<taskInfo>();
        record->copyFromParam(documentPath, &destination, ticketOptions(), false, false);
        job = record;
    }

    // Starts the task on a worker thread of its own; it is given the job and started as soon as
    // it announces itself.
    void startTask()
    {
        controller.onServer = [this](RecordingController &c) {
            c.task->setJob(job);
            c.task->start();
        };
        connection = TaskObject::startWorkThreadWithTag<SendFileTaskByHttp>(0, &controller);
    }
    bool waitForJobEnd()
    {
        return QTest::qWaitFor([&] { return controller.reports.contains(QStringLiteral("state 2")); }, jobTimeoutMs);
    }
    bool waitForFirstSegment()
    {
        return QTest::qWaitFor([&] { return server->commands().contains(image); }, jobTimeoutMs);
    }
    bool send()
    {
        startTask();
        return waitForJobEnd();
    }

    QStringList states() const { return controller.reports.filter(QStringLiteral("state ")); }
    QString lastProgress() const
    {
        const QStringList progress = controller.reports.filter(QStringLiteral("progress "));
        return progress.isEmpty() ? QString() : progress.last();
    }

    QTemporaryDir folder;
    QString documentPath;
    std::unique_ptr<PrintServerProcess> server;
    std::shared_ptr<const taskInfo> job;
    RecordingController controller;
    QPointer<TaskConnection> connection;
};

// ---- Whole documents ----

struct DocumentCase {
    const char *name;
    qint64 size;
    QList<QPair<qint64, qint64>> segments;   // offset, length
};

class HttpSendDocument : public HttpSend, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(HttpSendDocument, ArrivesWholeWithItsTicket)
{
    const DocumentCase &c = GetParam();
    writeDocument(documentPath, c.size);
    ASSERT_TRUE(startServer());
    makeJob(server->host());
    ASSERT_TRUE(send());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    const QList<int> sessions = server->finishedSessions();
    ASSERT_EQ(sessions.size(), 1);
    const int session = sessions.first();
    EXPECT_EQ(digest(server->finishedJobPath(session, QStringLiteral("document"))), digest(documentPath));
    EXPECT_EQ(fileBytes(server->finishedJobPath(session, QStringLiteral("ticket"))), expectedTicket);
    EXPECT_EQ(fileBytes(server->finishedJobPath(session, QStringLiteral("printer"))), QByteArray("PX100-Press1"));

    const QStringList log = server->requestLog();
    ASSERT_EQ(log.size(), 3 + c.segments.size());
    EXPECT_EQ(log[0], QStringLiteral("VN_ISSTART\tX_PRINTER=PX100-Press1"));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("VN_START\tX_PRINTER=PX100-Press1\tX_CLIENT=MacOS_X/"))) << log[1].toStdString();
    for (qsizetype i = 0; i < c.segments.size(); ++i)
        EXPECT_EQ(log[2 + i], QStringLiteral("VN_IMAGE\tX_SESSION=%1\tX_FILEPOS=%2\tX_FILESIZE=%3")
                                  .arg(session).arg(c.segments[i].first).arg(c.segments[i].second));
    EXPECT_EQ(log.last(), QStringLiteral("VN_END\tX_SESSION=%1").arg(session));
    // The bar ends full.
    EXPECT_EQ(lastProgress(), QStringLiteral("progress %1").arg(c.size == 0 ? 1 : double(c.size) * 1.01));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HttpSendDocument,
    ::testing::Values(DocumentCase{"Empty", 0, {{0, 0}}},
                      DocumentCase{"ExactlyOneSegment", segment, {{0, segment}, {segment, 0}}},
                      DocumentCase{"TwoAndAQuarterSegments", 45 * MiB, {{0, segment}, {segment, segment}, {2 * segment, 5 * MiB}}}),
    [](const auto &p) { return std::string(p.param.name); });

// ---- Faults of the server ----

struct FaultCase {
    const char *name;
    QStringList faults;
    qint64 documentSize;
    const char *title;
    const char *messageKey;
    QStringList commands;
    // The alert is up within this many milliseconds of the start.
    int alertWithinMs;
};

constexpr auto faultPartialLimit = 1500ms;
constexpr auto faultNoReplyLimit = 3000ms;
// What a loaded machine may add to a limit.
constexpr int slackMs = 1500;
constexpr int prompt = slackMs;
constexpr int afterNoReply = int(faultNoReplyLimit.count()) + slackMs;

// A silent server is given up on after a few seconds instead of a minute.
class HttpSendFault : public HttpSend, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        HttpSend::SetUp();
        KWHTTPRequest::setTimeLimits({faultPartialLimit, faultNoReplyLimit});
    }
};

// The alert shown for the failure and when it came (ms after the start).
struct ShownFailure {
    AlertSpec alert;
    qint64 afterMs = -1;
};

TEST_P(HttpSendFault, FailsTheJobWithItsMessage)
{
    const FaultCase &c = GetParam();
    writeDocument(documentPath, c.documentSize);
    QStringList arguments;
    for (const QString &fault : c.faults)
        arguments << QStringLiteral("--fault") << fault;
    ASSERT_TRUE(startServer(arguments));
    makeJob(server->host());
    QElapsedTimer clock;
    clock.start();
    startTask();
    ASSERT_TRUE(QTest::qWaitFor([] { return !TestEnvironment::presenter().alerts().empty(); }, jobTimeoutMs));
    const qint64 alertAfter = clock.elapsed();
    ASSERT_TRUE(waitForJobEnd());
    // A best-effort cancel may still be on its way when the job has ended.
    if (c.commands.endsWith(cancel)) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->commands().endsWith(cancel); }, jobTimeoutMs));
    }

    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, RLLocalizedString(QString::fromLatin1(c.title)));
    EXPECT_EQ(alerts[0].message, fillPlaceholders(RLLocalizedString(QStringLiteral("Exception: %@")),
                                                  {RLLocalizedString(QString::fromLatin1(c.messageKey))}));
    EXPECT_LT(alertAfter, c.alertWithinMs) << c.messageKey;
    std::cout << "[ fault    ] " << c.name << ": " << c.title << " / " << c.messageKey << " after " << alertAfter << " ms\n";
    EXPECT_EQ(server->commands(), c.commands);
    EXPECT_TRUE(server->finishedSessions().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HttpSendFault,
    ::testing::Values(
        FaultCase{"NoAnswerToIsStart", {"VN_ISSTART:silent"}, 10, "Time Error", "msgTimeOutError", {isStart}, afterNoReply},
        FaultCase{"HttpErrorStatus", {"VN_ISSTART:status=500"}, 10, "Http Error", "msgHttpNetworkError", {isStart}, prompt},
        FaultCase{"InvalidPrinter", {"VN_ISSTART:result=3"}, 10, "Http Error", "msgHttpInvalidPrinter", {isStart}, prompt},
        FaultCase{"ServerErrorOnIsStart", {"VN_ISSTART:result=5"}, 10, "Http Error", "msgHttpServerError", {isStart}, prompt},
        FaultCase{"PrinterUnreachable", {"VN_ISSTART:isstart=0"}, 10, "Http Error", "msgCouldNotConnectToPrinter", {isStart}, prompt},
        // Neither ready nor unreachable: the job fails instead of ending with nothing sent.
        FaultCase{"PrinterStateUnknown", {"VN_ISSTART:isstart=2"}, 10, "Http Error", "msgHttpServerError", {isStart}, prompt},
        FaultCase{"StartRefused", {"VN_START:result=1"}, 10, "Http Error", "msgHttpServerError", {isStart, start}, prompt},
        FaultCase{"NoAnswerToStart", {"VN_START:silent"}, 10, "Time Error", "msgTimeOutError", {isStart, start}, afterNoReply},
        // A reply cut short of its length, then silence: a time-out, never a success.
        FaultCase{"StartReplyStalls", {"VN_START:stall"}, 10, "Time Error", "msgTimeOutError", {isStart, start},
                  int(faultPartialLimit.count()) + slackMs},
        // Once a session exists, a failure closes it on the server.
        FaultCase{"ConnectionClosedMidSegment", {"VN_IMAGE:reset@2"}, 45 * MiB, "Http Error", "msgHttpNetworkError",
                  {isStart, start, image, image, cancel}, 10000},
        FaultCase{"NoAnswerToASegment", {"VN_IMAGE:silent"}, MiB, "Http Error", "msgHttpNetworkError",
                  {isStart, start, image, cancel}, afterNoReply},
        FaultCase{"SegmentRefused", {"VN_IMAGE:result=1"}, MiB, "Http Error", "msgHttpServerError", {isStart, start, image, cancel}, prompt},
        // A hung server does not hold the alert back while the cancel waits for it.
        FaultCase{"SegmentRefusedAndCancelHangs", {"VN_IMAGE:result=1", "VN_CANCEL:silent"}, MiB, "Http Error",
                  "msgHttpServerError", {isStart, start, image, cancel}, prompt},
        // Once "VN_END" has gone out the server may hold the job: no cancel may drop it.
        FaultCase{"EndRefused", {"VN_END:result=1"}, MiB, "Http Error", "msgHttpServerError", {isStart, start, image, end}, prompt},
        FaultCase{"NoAnswerToEnd", {"VN_END:silent"}, MiB, "Http Error", "msgHttpNetworkError", {isStart, start, image, end},
                  afterNoReply}),
    [](const auto &p) { return std::string(p.param.name); });

// The best-effort cancel after a failure has a short limit of its own: with the limits of a real
// run (a minute), a hung server ends the job within seconds.
TEST_F(HttpSend, AHungServerHoldsUpTheFailedJobOnlyBriefly)
{
    writeDocument(documentPath, MiB);
    ASSERT_TRUE(startServer({QStringLiteral("--fault"), QStringLiteral("VN_IMAGE:result=1"), QStringLiteral("--fault"),
                             QStringLiteral("VN_CANCEL:silent")}));
    makeJob(server->host());
    QElapsedTimer clock;
    clock.start();
    startTask();
    ASSERT_TRUE(waitForJobEnd());
    EXPECT_LT(clock.elapsed(), SendFileTaskByHttp::cancelLimit.count() + slackMs);
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_EQ(server->commands().last(), cancel);
}

// A server that never accepts the connection fails as the time-out it is.
TEST_F(HttpSend, AServerThatNeverAcceptsIsATimeOut)
{
    KWHTTPRequest::setTimeLimits({faultPartialLimit, faultNoReplyLimit});
    writeDocument(documentPath, 10);
    UnacceptingListener listener;
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(listener.port()));
    makeJob(QStringLiteral("127.0.0.1"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(send());
    EXPECT_LT(clock.elapsed(), afterNoReply);
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, RLLocalizedString(QStringLiteral("Time Error")));
    EXPECT_EQ(alerts[0].message, fillPlaceholders(RLLocalizedString(QStringLiteral("Exception: %@")),
                                                  {RLLocalizedString(QStringLiteral("msgTimeOutError"))}));
}

TEST_F(HttpSend, ReachesAServerByItsIPv6Address)
{
    writeDocument(documentPath, MiB);
    server = std::make_unique<PrintServerProcess>(QStringList{}, QStringLiteral("[::1]:0"));
    if (!server->start(TestEnvironment::buildDir()))
        GTEST_SKIP() << "no IPv6 loopback here: " << server->errorText().toStdString();
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
    makeJob(QStringLiteral("::1"));
    ASSERT_TRUE(send());
    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    ASSERT_EQ(server->finishedSessions().size(), 1);
    EXPECT_EQ(digest(server->finishedJobPath(server->finishedSessions().first(), QStringLiteral("document"))),
              digest(documentPath));
}

// The job queue with this task for its HTTP destinations: queued documents reach the server one
// after the other, each with its own session.
TEST_F(HttpSend, QueuedDocumentsReachTheServerThroughTheJobQueue)
{
    const QString second = folder.filePath(QStringLiteral("second.ps"));
    writeDocument(documentPath, 3 * MiB);
    writeDocument(second, 21 * MiB);
    ASSERT_TRUE(startServer());
    const DestinationInfo destination = simulatorDestination(QStringLiteral("PX200-Press2"));

    ProgressWinController queue;
    queue.setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
    for (const QString &path : {documentPath, second})
        queue.addJobInfo(path, &destination, PrintOptions{{QStringLiteral("KWCopies"), QStringLiteral("2")}}, false, false);
    QObject target;
    int told = 0;
    queue.startJobs(&target, [&told](ProgressWinController *) { ++told; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1 && !queue.isSending(); }, jobTimeoutMs));

    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    const QList<int> sessions = server->finishedSessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(digest(server->finishedJobPath(sessions[0], QStringLiteral("document"))), digest(documentPath));
    EXPECT_EQ(digest(server->finishedJobPath(sessions[1], QStringLiteral("document"))), digest(second));
    EXPECT_EQ(fileBytes(server->finishedJobPath(sessions[1], QStringLiteral("printer"))), QByteArray("PX200-Press2"));
}

// A server that stalls on the third segment's reply: soon after the pause the progress window
// shows the two segments sent, on its bar and in its size field, and the step's caption.
TEST_F(HttpSend, TheProgressWindowShowsWhereAStalledSendStopped)
{
    KWHTTPRequest::setTimeLimits({faultPartialLimit, faultNoReplyLimit});
    const qint64 size = 3 * segment + MiB;
    writeDocument(documentPath, size);
    ASSERT_TRUE(startServer({QStringLiteral("--fault"), QStringLiteral("VN_IMAGE:stall@3")}));
    const DestinationInfo destination = simulatorDestination(QStringLiteral("PX100-Press1"));
    ProgressWinController queue;
    queue.setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
    queue.addJobInfo(documentPath, &destination, PrintOptions(), false, false);
    QObject target;
    int told = 0;
    queue.startJobs(&target, [&told](ProgressWinController *) { ++told; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return server->commands().count(image) == 3; }, jobTimeoutMs));
    const auto *sizeField = queue.window()->findChild<QLabel *>("_size");
    const auto *status = queue.window()->findChild<QLabel *>("_status");
    const auto *bar = queue.window()->findChild<QProgressBar *>("_progressBar");
    const QString sent = fillPlaceholders(QStringLiteral("%@/%@%@"), {SizeToString(quint64(2 * segment)), SizeToString(quint64(size)),
                                                                      RLLocalizedString(QStringLiteral("strSentBytesSuffix"))});
    const int barValue = qRound(double(2 * segment) / (double(size) * 1.01) * 10000);   // the bar works in 10,000 parts
    EXPECT_TRUE(QTest::qWaitFor([&] { return sizeField->text() == sent && bar->value() == barValue; }, 200))
        << sizeField->text().toStdString() << " " << bar->value();
    EXPECT_EQ(status->text(), RLLocalizedString(QStringLiteral("strSendPrintOption")));
    EXPECT_TRUE(queue.window()->isVisible());

    // The stalled reply fails the job as a time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1 && !queue.isSending(); }, jobTimeoutMs));
}

// Replies without a Content-Length end with the connection: the job goes through the same.
TEST_F(HttpSend, ReachesAServerWhoseRepliesCarryNoLength)
{
    writeDocument(documentPath, segment + 10);
    ASSERT_TRUE(startServer({QStringLiteral("--no-content-length")}));
    makeJob(server->host());
    ASSERT_TRUE(send());
    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    ASSERT_EQ(server->finishedSessions().size(), 1);
    EXPECT_EQ(digest(server->finishedJobPath(server->finishedSessions().first(), QStringLiteral("document"))),
              digest(documentPath));
}

TEST_F(HttpSend, AMissingDocumentFailsBeforeAnyRequest)
{
    ASSERT_TRUE(startServer());
    makeJob(server->host());
    ASSERT_TRUE(send());
    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("File not found"));
    EXPECT_TRUE(server->requestLog().isEmpty());
}

// The document is opened without waiting on what is at its path: a pipe fails the job at once.
TEST_F(HttpSend, APipeInPlaceOfTheDocumentFailsBeforeAnyRequest)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(documentPath).constData(), 0600), 0);
    ASSERT_TRUE(startServer());
    makeJob(server->host());
    ASSERT_TRUE(send());
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("File not found"));
    EXPECT_TRUE(server->requestLog().isEmpty());
}

TEST_F(HttpSend, AHostThatFormsNoUrlFailsBeforeAnyRequest)
{
    writeDocument(documentPath, 10);
    ASSERT_TRUE(startServer());
    makeJob(QStringLiteral("127.0.0.1/x?"));
    ASSERT_TRUE(send());
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, fillPlaceholders(RLLocalizedString(QStringLiteral("Exception: %@")),
                                                  {RLLocalizedString(QStringLiteral("msgHttpNetworkError"))}));
    EXPECT_TRUE(server->requestLog().isEmpty());
}

TEST_F(HttpSend, ADocumentThatShrinksFailsAndClosesTheSession)
{
    writeDocument(documentPath, 45 * MiB);
    // The first segment's answer waits, so the document can shrink before the second is sent.
    ASSERT_TRUE(startServer({QStringLiteral("--fault"), QStringLiteral("VN_IMAGE:delay=1000@1")}));
    makeJob(server->host());
    startTask();
    ASSERT_TRUE(waitForFirstSegment());
    ASSERT_TRUE(QFile::resize(documentPath, 30 * MiB));
    ASSERT_TRUE(waitForJobEnd());
    QTest::qWait(200);

    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_EQ(TestEnvironment::presenter().alerts()[0].title, QStringLiteral("File Error"));
    // The second segment is abandoned part-way, when the document runs out.
    EXPECT_EQ(server->commands(), QStringList({isStart, start, image, image, cancel}));
    EXPECT_TRUE(server->finishedSessions().isEmpty());
}

TEST_F(HttpSend, CancelDuringTheSegmentsSendsOneCancelAndNoEnd)
{
    writeDocument(documentPath, 100 * MiB);
    ASSERT_TRUE(startServer({QStringLiteral("--fault"), QStringLiteral("VN_IMAGE:delay=300")}));
    makeJob(server->host());
    startTask();
    ASSERT_TRUE(waitForFirstSegment());
    controller.task->cancel();
    controller.task->resume();
    ASSERT_TRUE(waitForJobEnd());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    const QStringList commands = server->commands();
    EXPECT_EQ(commands.count(cancel), 1);
    EXPECT_EQ(commands.count(end), 0);
    EXPECT_EQ(commands.last(), cancel);
    EXPECT_LT(commands.count(image), 5);
    // The first session of a fresh simulator.
    EXPECT_EQ(server->requestLog().last(), QStringLiteral("VN_CANCEL\tX_SESSION=1"));
    // The bar stays where the last segment left it.
    EXPECT_TRUE(lastProgress().startsWith(QStringLiteral("progress ")));
    EXPECT_NE(lastProgress(), QStringLiteral("progress %1").arg(double(100 * MiB) * 1.01));
    EXPECT_TRUE(server->finishedSessions().isEmpty());
}

// ---- Ending a job in the middle of a transfer ----

// The server reads nothing of the segment for a long while: the upload is stuck half-way.
TEST_F(HttpSend, CancelInTheMiddleOfASegmentEndsTheJobWithinASecond)
{
    writeDocument(documentPath, segment);
    ASSERT_TRUE(startServer({QStringLiteral("--fault"), QStringLiteral("VN_IMAGE:delay=30000")}));
    makeJob(server->host());
    startTask();
    ASSERT_TRUE(waitForFirstSegment());
    QElapsedTimer clock;
    clock.start();
    controller.task->cancel();
    controller.task->resume();
    ASSERT_TRUE(waitForJobEnd());
    const qint64 elapsed = clock.elapsed();
    std::cout << "[ cancel   ] job ended " << elapsed << " ms after the cancel\n";
    EXPECT_LT(elapsed, 1000);
    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->commands().endsWith(cancel); }, jobTimeoutMs));
}

// What the application does when it quits during a run: the quit question (answered Abort),
// then the queue goes before the application object. With a silent server and the limits of a
// real run, neither waits for the transfer to give up by itself.
TEST_F(HttpSend, QuittingInTheMiddleOfALargeUploadToASilentServerEndsWithinTwoSeconds)
{
    struct QuitCase {
        const char *name;
        bool askFirst;
    };
    for (const QuitCase &c : {QuitCase{"question answered Abort", true}, QuitCase{"no question", false}}) {
        SCOPED_TRACE(c.name);
        writeDocument(documentPath, 3 * segment);
        ASSERT_TRUE(startServer({QStringLiteral("--fault"), QStringLiteral("VN_IMAGE:silent")}));
        DestinationInfo destination;
        destination.setNbpZone(server->host());
        destination.setNbpType(QStringLiteral("http"));
        destination.setNbpObject(QStringLiteral("PX100-Press1"));
        auto queue = std::make_unique<ProgressWinController>();
        queue->setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
        queue->addJobInfo(documentPath, &destination, PrintOptions{}, false, false);
        queue->startJobs(nullptr, {});
        ASSERT_TRUE(waitForFirstSegment());

        QElapsedTimer clock;
        clock.start();
        if (c.askFirst) {
            TestEnvironment::presenter().answerAlerts({AlertAnswer::Default});
            EXPECT_EQ(queue->showAlertAndCancelIfNeed(QStringLiteral("msgAbortJobAndQuit")), AlertAnswer::Default);
        }
        queue.reset();
        const qint64 elapsed = clock.elapsed();
        std::cout << "[ quit     ] " << c.name << ": the queue was gone " << elapsed << " ms after the quit\n";
        EXPECT_LT(elapsed, 2000);
        TestEnvironment::presenter().clear();
    }
}

} // namespace
