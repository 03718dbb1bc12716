/*
 * Runs the AppleTalk send task from end to end on a worker thread against a scripted tool and
 * checks what each side saw. A test first builds the network with one printer and its scripted
 * behaviour, then writes the document, then starts the task directly or through the job queue. The
 * task's reports come back to the main thread while the test spins the event loop, and the tool
 * leaves its commands, ticket, document and process id in files per session. Tests wait for the
 * final state report, or for a command in those files when they have to act in mid-transfer, and
 * compare afterwards.
 */
#include "SendFileTask.h"

#include "TaskTestSupport.h"
#include "taskInfo.h"

#include "AppleTalkNetwork.h"
#include "ConsoleLines.h"
#include "DestinationInfo.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"
#include "TestEnvironment.h"

#include "ProgressWinController.h"
#include "ScriptedPresenter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// An upper bound, not a delay: the waits return as soon as their condition holds, so the full time
// passes only when a test fails.
constexpr int jobTimeoutMs = 60000;
const QString pressRoom = QStringLiteral("Press Room");
const QString laserWriter = QStringLiteral("LaserWriter");
const QString press1 = QStringLiteral("Press1");

// Every delay of the task at zero: the steps follow one another as fast as the tool answers.
constexpr SendFileTask::Delays noDelays{0, 0, 0};

// Options of the sample product that make a ticket of two pairs and nothing added.
PrintOptions twoOptions()
{
    return PrintOptions{{QStringLiteral("JobName"), QStringLiteral("Brochure")},
                        {QStringLiteral("KWUserName"), QStringLiteral("Operator 7")}};
}
// The ticket is 30 bytes long, 14 for the first pair and 16 for the second with their tabs, which
// is the number in the "option 30" command that the tests expect.
const QByteArray twoOptionTicket = "JJN=Brochure\t\tJUN=Operator 7\t\t";

// Bytes that differ from one position to the next, so a chunk out of place shows.
QByteArray documentBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The cast keeps the low eight bits, so the bytes run 0, 18, 37, 56 and so on. The pattern
    // repeats after 1792 bytes, which does not divide 4096: the second chunk starts with 109 where
    // the first starts with 0.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 131 / 7);
    return bytes;
}

PlistDictionary networkWith(PlistDictionary printer)
{
    return PlistDictionary{{QStringLiteral("myZone"), pressRoom}, {QStringLiteral("printers"), PlistArray{printer}}};
}

PlistDictionary pressPrinter()
{
    return AppleTalkNetwork::printer(press1, laserWriter, pressRoom);
}

// Changes one entry of the ordinary printer, so that a test states just the behaviour it scripts:
// its status answers, its replies or its refused connections.
PlistDictionary pressPrinterWith(const QString &key, PlistValue value)
{
    PlistDictionary printer = pressPrinter();
    printer.set(key, std::move(value));
    return printer;
}

// Object, type and zone have to be those of the scripted printer, since they reach the tool as its
// -o, -t and -z arguments.
DestinationInfo pressDestination()
{
    DestinationInfo destination;
    destination.setNbpObject(press1);
    destination.setNbpType(laserWriter);
    destination.setNbpZone(pressRoom);
    return destination;
}

// Two lookups: the key gives the text of the failure, and that text fills the placeholder of the
// localized "Exception" sentence.
QString exceptionText(const char *key)
{
    return fillPlaceholders(RLLocalizedString(QStringLiteral("Exception: %@")), {RLLocalizedString(QString::fromLatin1(key))});
}

// One job sent by the task on a real worker thread to the stand-in tool.
class PapSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is shared by the whole test program, so alerts of an earlier test would
        // spoil the counts unless they are cleared. The document gets a path here but no file; the
        // missing-document test relies on that.
        useProductResources();
        TestEnvironment::presenter().clear();
        documentPath = folder.filePath(QStringLiteral("Brochure.pdf"));
    }
    void TearDown() override
    {
        // The task is unset when a test never started one through this controller. Otherwise the
        // worker has to be joined here, before the controller and the folder it uses are
        // destroyed; the connection turning null is the sign that this has happened.
        if (controller.task) {
            controller.task->exitThread();
            EXPECT_TRUE(QTest::qWaitFor([&] { return connection.isNull(); }, 10000));
        }
    }

    void writeDocument(const QByteArray &bytes)
    {
        QFile file(documentPath);
        // A failed assertion leaves this helper but not the test that called it. The file is
        // closed on return, so the bytes are complete on disk before a task is started.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void startTask(const PrintOptions &options = twoOptions())
    {
        const DestinationInfo destination = pressDestination();
        auto record = std::make_shared<taskInfo>();
        record->copyFromParam(documentPath, &destination, options, false, false);
        // The handler is in place before the worker starts, so the task's announcement finds it.
        // It hands over the job before calling start, because the first step already needs it; the
        // captured pointer keeps the record alive until then.
        controller.onServer = [record](RecordingController &c) {
            c.task->setJob(record);
            c.task->start();
        };
        connection = TaskObject::startWorkThreadWithTag(0, &controller, SendFileTask::factory(noDelays));
    }
    bool waitForJobEnd()
    {
        // Failed and cancelled jobs end with state 2 as well, so true means that the job is over,
        // not that it succeeded. The states and the alerts tell the outcomes apart.
        return QTest::qWaitFor([&] { return controller.reports.contains(QStringLiteral("state 2")); }, jobTimeoutMs);
    }
    bool send()
    {
        startTask();
        return waitForJobEnd();
    }
    // Waits until the first session has recorded the command.
    bool waitForCommand(const AppleTalkNetwork &network, const QByteArray &command)
    {
        // Reads the file again on each poll. The command may appear before the tool has answered
        // it, so the task can still be waiting for that reply when this returns.
        return QTest::qWaitFor([&] { return network.sessionFile(1, QStringLiteral("commands")).contains(command); }, jobTimeoutMs);
    }

    QStringList states() const { return controller.reports.filter(QStringLiteral("state ")); }
    QString lastProgress() const
    {
        const QStringList progress = controller.reports.filter(QStringLiteral("progress "));
        // A job that fails early may have reported no progress at all, and last() must not be
        // called on an empty list.
        return progress.isEmpty() ? QString() : progress.last();
    }
    QStringList statusCaptions() const { return controller.reports.filter(QStringLiteral("caption 3 ")); }
    void expectOneAlert(const char *title, const char *messageKey)
    {
        const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
        // Stops here on any other count, because the lines below read the first alert.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, RLLocalizedString(QString::fromLatin1(title)));
        EXPECT_EQ(alerts[0].message, exceptionText(messageKey));
    }

    QTemporaryDir folder;
    QString documentPath;
    RecordingController controller;
    // Does not own the connection; the pointer becomes null by itself when the connection is
    // destroyed, which is what TearDown waits for.
    QPointer<TaskConnection> connection;
};

// ---- Whole documents ----

// The whole conversation for a 10-byte document and a ticket of two options: the status check,
// then one session with every command, length line and byte.
TEST_F(PapSend, GoldenTranscript)
{
    AppleTalkNetwork network(networkWith(pressPrinter()));
    writeDocument("0123456789");
    ASSERT_TRUE(send());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    // One entry per start of the tool, in order, with tabs between the arguments. The status check
    // is a run of its own, and the session is a second run with the same address.
    EXPECT_EQ(network.runs(), QStringList({"papstatus\t--papstatus\t-o\tPress1\t-t\tLaserWriter\t-z\tPress Room",
                                           "interactive\t--interactive\t-o\tPress1\t-t\tLaserWriter\t-z\tPress Room"}));
    ASSERT_EQ(network.sessionCount(), 1);
    // The number after option is the ticket's length, after rawtag the length of the whole
    // document, and after rawdata that of one chunk. Ten bytes fit in a single short chunk, so no
    // empty chunk follows.
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("commands")),
              QByteArray("connect\nheader\noption 30\nrawtag 10\nrawdata 10\nlasttag\nclose\n"));
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("ticket")), twoOptionTicket);
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("document")), QByteArray("0123456789"));
    // A finished transfer ends at 1.01 times the byte count, here 10.1.
    EXPECT_EQ(lastProgress(), QStringLiteral("progress %1").arg(10 * 1.01));
    // The window is titled with the printer, and the statuses follow the steps.
    EXPECT_TRUE(controller.reports.contains(
        QStringLiteral("caption 0 ") + fillPlaceholders(RLLocalizedString(QStringLiteral("strProgressWinTitleSuffix")), {press1})));
    QStringList expectedStatuses;
    for (const char *key : {"strJobStart", "strExaminePAPStataus", "strConnectPAP", "strSendHeader", "strSendPrintOption",
                            "strSendRawDataTag", "strSendRawData", "strAttemptQuitJob", "strJobEnd"})
        expectedStatuses << QStringLiteral("caption 3 ") + RLLocalizedString(QString::fromLatin1(key));
    // The first status caption comes before the job's own steps and is skipped. The rest must
    // match in number and order, so a step added to the task needs its key in this list.
    EXPECT_EQ(statusCaptions().mid(1), expectedStatuses);
}

struct DocumentCase {
    const char *name;
    qint64 size;
    // The expected rawdata lines, between rawtag and lasttag. A chunk shorter than 4096 bytes
    // marks the end of the document, so a length that is a multiple of 4096 needs an empty chunk
    // after the full ones.
    QByteArray chunkCommands;
};

class PapSendDocument : public PapSend, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(PapSendDocument, GoesInChunksOf4096Bytes)
{
    const DocumentCase &c = GetParam();
    AppleTalkNetwork network(networkWith(pressPrinter()));
    const QByteArray document = documentBytes(c.size);
    writeDocument(document);
    ASSERT_TRUE(send());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("commands")),
              "connect\nheader\noption 30\nrawtag " + QByteArray::number(c.size) + "\n" + c.chunkCommands + "lasttag\nclose\n");
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("document")), document);
    // An empty document would give 0 by the usual formula, but the job reports 1 for it. For 8192
    // bytes the value is 8273.92.
    EXPECT_EQ(lastProgress(), QStringLiteral("progress %1").arg(c.size == 0 ? 1 : double(c.size) * 1.01));
}

// The sizes sit on the edges of the chunk rule: nothing to send, an exact multiple that needs the
// closing empty chunk, and one byte more than a chunk, where the last chunk of 1 byte ends the
// document itself.
INSTANTIATE_TEST_SUITE_P(Sizes, PapSendDocument,
                         ::testing::Values(DocumentCase{"Empty", 0, "rawdata 0\n"},
                                           DocumentCase{"ExactlyTwoChunks", 8192, "rawdata 4096\nrawdata 4096\nrawdata 0\n"},
                                           DocumentCase{"OneByteOverAChunk", 4097, "rawdata 4096\nrawdata 1\n"}),
                         test_support::CaseName());

// ---- The printer's status ----

struct StatusCase {
    const char *name;
    // One entry for each papstatus run, used in order: a text is what the run answers, a number is
    // the code it exits with.
    PlistArray statuses;
    int busyCaptions;
};

class PapSendStatus : public PapSend, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PapSendStatus, IsCheckedAgainUntilThePrinterIsIdle)
{
    const StatusCase &c = GetParam();
    AppleTalkNetwork network(networkWith(pressPrinterWith(QStringLiteral("statuses"), c.statuses)));
    writeDocument("0123456789");
    ASSERT_TRUE(send());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    // As many runs as scripted answers means that the task asked again after each answer but the
    // last, and stopped asking at the first idle one.
    EXPECT_EQ(network.runsOf(QStringLiteral("papstatus")), int(c.statuses.size()));
    EXPECT_EQ(statusCaptions().filter(RLLocalizedString(QStringLiteral("strPrinterIsBusy"))).size(), c.busyCaptions);
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("document")), QByteArray("0123456789"));
}

// Two busy answers and an idle one make three runs and two busy captions. Two failed runs also
// lead to a third one, but leave no caption. The capital in "Idle" must not cause a second run.
INSTANTIATE_TEST_SUITE_P(
    Statuses, PapSendStatus,
    ::testing::Values(StatusCase{"BusyTwiceThenIdle", {"status: busy; printing", "status: busy; printing", "status: idle"}, 2},
                      StatusCase{"IdleWithACapital", {"status: Idle"}, 0},
                      // A status run that fails says nothing of the printer: no busy text.
                      StatusCase{"RunsThatExit1", {1, 1, "status: idle"}, 0}),
    test_support::CaseName());

// ---- Failures ----

struct FailureCase {
    const char *name;
    // In a scripted reply the number picks the occurrence of the command that gets it: 0 stands
    // for all of them, 1 for the first, 2 for the second.
    PlistArray replies;
    qint64 documentSize;
    const char *title;
    const char *messageKey;
    // The complete command log of the session. It also shows how the job was given up: a tool that
    // still answers is sent cancel and close, one that has gone receives nothing more.
    QByteArray commands;
    // Null when the case expects no particular line on the console; the test then skips that
    // check.
    const char *consoleLine = nullptr;
};

class PapSendFailure : public PapSend, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PapSendFailure, FailsTheJobAndDropsTheSession)
{
    const FailureCase &c = GetParam();
    AppleTalkNetwork network(networkWith(pressPrinterWith(QStringLiteral("replies"), c.replies)));
    writeDocument(documentBytes(c.documentSize));
    // Has to exist before the job starts, since the refused chunk is logged while the job runs.
    ConsoleLines console;
    ASSERT_TRUE(send());

    // A failure is reported as state 3 and is still followed by the final state 2, which is why
    // waiting for the end works for failed jobs too.
    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    expectOneAlert(c.title, c.messageKey);
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("commands")), c.commands);
    if (c.consoleLine) {
        EXPECT_TRUE(console.lines().contains(QString::fromLatin1(c.consoleLine)));
    }
}

// In CloseRefused the ordinary close is turned down, and giving up then sends cancel and a second
// close. The refusal is scripted for the first close alone, so the second one goes through.
INSTANTIATE_TEST_SUITE_P(
    Replies, PapSendFailure,
    ::testing::Values(
        FailureCase{"HeaderRefused", {AppleTalkNetwork::reply("header", 0, "ERR")}, 10, "AppleTalk Error", "msgPrinterRefusedHeader",
                    "connect\nheader\ncancel\nclose\n"},
        FailureCase{"OptionRefused", {AppleTalkNetwork::reply("option", 0, "NO\n")}, 10, "AppleTalk Error", "msgPrinterRefusedOption",
                    "connect\nheader\noption 30\ncancel\nclose\n"},
        FailureCase{"RawTagRefused", {AppleTalkNetwork::reply("rawtag", 0, "ERR")}, 10, "AppleTalk Error", "msgPrinterRefusedRawTag",
                    "connect\nheader\noption 30\nrawtag 10\ncancel\nclose\n"},
        // The refused chunk is logged and the next one follows; the job fails when all are sent.
        FailureCase{"ChunkRefused", {AppleTalkNetwork::reply("rawdata", 1, "ERR")}, 8192, "AppleTalk Error", "msgPrinterRefusedData",
                    "connect\nheader\noption 30\nrawtag 8192\nrawdata 4096\nrawdata 4096\nrawdata 0\ncancel\nclose\n",
                    "##### Error ERR while sending segment"},
        // A reply cut short because the tool ended is no success.
        FailureCase{"ToolEndsInItsHeaderReply", {AppleTalkNetwork::reply("header", 0, "O", "exit")}, 10, "AppleTalk Error",
                    "msgAppleTalkSessionLost", "connect\nheader\n"},
        // The next chunk goes to a tool that has gone: the write fails, and no SIGPIPE ends this
        // process.
        FailureCase{"ToolExitsAfterAChunk", {AppleTalkNetwork::reply("rawdata", 1, "OK\n", "exit")}, 8192, "AppleTalk Error",
                    "msgAppleTalkSessionLost", "connect\nheader\noption 30\nrawtag 8192\nrawdata 4096\n"},
        FailureCase{"ToolEndsInsteadOfClosing", {AppleTalkNetwork::reply("close", 0, "", "exit")}, 10, "AppleTalk Error",
                    "msgAppleTalkSessionLost", "connect\nheader\noption 30\nrawtag 10\nrawdata 10\nlasttag\nclose\n"},
        FailureCase{"CloseRefused", {AppleTalkNetwork::reply("close", 1, "ERR")}, 10, "AppleTalk Error", "msgPrinterRefusedClose",
                    "connect\nheader\noption 30\nrawtag 10\nrawdata 10\nlasttag\nclose\ncancel\nclose\n"}),
    test_support::CaseName());

TEST_F(PapSend, AMissingDocumentFailsBeforeTheToolRuns)
{
    AppleTalkNetwork network(networkWith(pressPrinter()));
    // No document was written, so the path leads nowhere. The wait still succeeds, because a
    // failed job reaches state 2.
    ASSERT_TRUE(send());
    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, RLLocalizedString(QStringLiteral("File not found")));
    EXPECT_EQ(alerts[0].message, fillPlaceholders(RLLocalizedString(QStringLiteral("Exception: %@")),
                                                  {fillPlaceholders(RLLocalizedString(QStringLiteral("msgFileNotFound")), {documentPath})}));
    // Not even the status check was made: the file is looked for before the printer is contacted.
    EXPECT_TRUE(network.runs().isEmpty());
}

// ---- In the middle of the transfer ----

// Every chunk is answered late, so that the test acts while chunks are being sent.
PlistDictionary slowChunks()
{
    return networkWith(pressPrinterWith(QStringLiteral("replies"), PlistArray{AppleTalkNetwork::reply("rawdata", 0, "OK\n", "continue", 5)}));
}

TEST_F(PapSend, CancelDuringTheTransferCancelsAndClosesTheSession)
{
    AppleTalkNetwork network(slowChunks());
    // One mebibyte makes 256 full chunks, which leaves the transfer far from its end when the test
    // steps in after the second.
    writeDocument(documentBytes(1 << 20));
    startTask();
    ASSERT_TRUE(waitForCommand(network, "rawdata 4096\nrawdata 4096\n"));
    controller.task->cancel();
    controller.task->resume();
    ASSERT_TRUE(waitForJobEnd());

    // A cancel is not a failure: there is no state 3 and no alert.
    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    const QByteArray commands = network.sessionFile(1, QStringLiteral("commands"));
    // The chunk under way is completed before the cancel goes out, so the log never breaks off
    // inside a chunk. The message prints the last 80 bytes because the whole log can be long.
    EXPECT_TRUE(commands.endsWith("rawdata 4096\ncancel\nclose\n")) << commands.right(80).toStdString();
    EXPECT_FALSE(commands.contains("lasttag"));
    // The bar stays where the transfer left it.
    EXPECT_NE(lastProgress(), QStringLiteral("progress %1").arg(double(1 << 20) * 1.01));
}

// A tool that stops answering holds up a cancel only for the cancel's own short limit.
TEST_F(PapSend, CancelReachesATaskWaitingForAToolThatHangs)
{
    // The tool takes the second chunk and never answers it. Once that command is in the log, the
    // task is held up in its wait for the reply, which is where the cancel has to reach it.
    AppleTalkNetwork network(networkWith(pressPrinterWith(
        QStringLiteral("replies"), PlistArray{AppleTalkNetwork::reply("rawdata", 2, "", "hang")})));
    writeDocument(documentBytes(1 << 20));
    startTask();
    ASSERT_TRUE(waitForCommand(network, "rawdata 4096\nrawdata 4096\n"));
    QElapsedTimer clock;
    clock.start();
    controller.task->cancel();
    controller.task->resume();
    ASSERT_TRUE(waitForJobEnd());
    // The clock started before the cancel was sent, so this covers the whole way to the job's end:
    // twice the cancel limit and 1500 ms of slack.
    EXPECT_LT(clock.elapsed(), SendFileTask::cancelLimit.count() * 2 + 1500);
    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    // The tool is gone with the job.
    const pid_t pid = network.sessionFile(1, QStringLiteral("pid")).trimmed().toInt();
    // An unreadable number converts to 0, and kill with 0 addresses the test's own process group,
    // so the check below would never see the tool gone.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and just asks whether the process exists. An ended process counts
    // as existing until it has been reaped, so this polls for a while.
    EXPECT_TRUE(QTest::qWaitFor([pid] { return ::kill(pid, 0) != 0; }, 5000));
}

TEST_F(PapSend, AToolKilledMidTransferFailsTheJob)
{
    AppleTalkNetwork network(slowChunks());
    writeDocument(documentBytes(1 << 20));
    startTask();
    ASSERT_TRUE(waitForCommand(network, "rawdata 4096\n"));
    const pid_t pid = network.sessionFile(1, QStringLiteral("pid")).trimmed().toInt();
    // Matters even more here than for a mere check: SIGKILL sent to process 0 would end the test
    // program itself.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(waitForJobEnd());

    // This process is still here: the write to the gone tool failed without SIGPIPE.
    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    expectOneAlert("AppleTalk Error", "msgAppleTalkSessionLost");
}

TEST_F(PapSend, ADocumentThatShrinksMidTransferFailsTheJob)
{
    AppleTalkNetwork network(slowChunks());
    const QByteArray document = documentBytes(1 << 20);
    writeDocument(document);
    startTask();
    ASSERT_TRUE(waitForCommand(network, "rawdata 4096\n"));
    // The rawtag command has already announced 1048576 bytes, and now the file ends after two
    // chunks. The promised length can no longer be met, so the job must fail and not send lasttag.
    ASSERT_TRUE(QFile::resize(documentPath, 8192));
    ASSERT_TRUE(waitForJobEnd());

    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, RLLocalizedString(QStringLiteral("File Error")));
    const QByteArray commands = network.sessionFile(1, QStringLiteral("commands"));
    // The tool is still running and answering, so it is told to cancel and close, unlike in the
    // cases where it has died.
    EXPECT_TRUE(commands.endsWith("cancel\nclose\n")) << commands.right(80).toStdString();
    EXPECT_FALSE(commands.contains("lasttag"));
    // What went out before the document was found short is the document's beginning.
    const QByteArray sent = network.sessionFile(1, QStringLiteral("document"));
    EXPECT_LT(sent.size(), document.size());
    EXPECT_TRUE(document.startsWith(sent));
}

// ---- Through the job queue ----

// Every destination is an HTTP destination, so the task stands in for the HTTP kind here.
class PapSendQueue : public PapSend {
protected:
    void runQueue(const QStringList &documents)
    {
        const DestinationInfo destination = pressDestination();
        // Must come before startJobs, so that the queue builds this task for its jobs and uses it
        // without delays.
        queue.setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTask::factory(noDelays), {}});
        for (const QString &path : documents)
            queue.addJobInfo(path, &destination, twoOptions(), false, false);
        queue.startJobs(&target, [this](ProgressWinController *) { ++told; });
        // The callback must have come exactly once, and the queue must be idle as well. Four times
        // the usual limit leaves room for the test with 200 connection attempts. The counter is
        // not reset, so a test calls this helper once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1 && !queue.isSending(); }, 4 * jobTimeoutMs));
    }

    // The queue runs the task in place of the fixture's controller, whose task stays unset, so
    // TearDown has nothing to join in these tests.
    ProgressWinController queue;
    QObject target;
    int told = 0;
};

TEST_F(PapSendQueue, QueuedDocumentsGoOneSessionEach)
{
    AppleTalkNetwork network(networkWith(pressPrinter()));
    const QString second = folder.filePath(QStringLiteral("second.ps"));
    writeDocument("0123456789");
    QFile::copy(documentPath, second);
    runQueue({documentPath, second});
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    // Sessions are numbered from 1, so session 2 below belongs to the copy.
    ASSERT_EQ(network.sessionCount(), 2);
    EXPECT_EQ(network.sessionFile(2, QStringLiteral("document")), QByteArray("0123456789"));
}

// What the application does when it quits in the middle of a job: the queue goes before the
// application object. A tool that stops answering does not hold that up.
TEST_F(PapSend, QuittingWhileTheToolHangsEndsAtOnce)
{
    AppleTalkNetwork network(networkWith(pressPrinterWith(
        QStringLiteral("replies"), PlistArray{AppleTalkNetwork::reply("rawdata", 2, "", "hang")})));
    writeDocument(documentBytes(1 << 20));
    const DestinationInfo destination = pressDestination();
    // Held by pointer so that the test chooses the moment of destruction and can time it.
    auto queue = std::make_unique<ProgressWinController>();
    queue->setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTask::factory(noDelays), {}});
    queue->addJobInfo(documentPath, &destination, twoOptions(), false, false);
    queue->startJobs(nullptr, {});
    ASSERT_TRUE(waitForCommand(network, "rawdata 4096\nrawdata 4096\n"));

    QElapsedTimer clock;
    clock.start();
    // The destructor has to end the hanging job within this call; the test runs no event loop
    // afterwards that could finish the work.
    queue.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    const pid_t pid = network.sessionFile(1, QStringLiteral("pid")).trimmed().toInt();
    ASSERT_GT(pid, 0);
    // Checked once and without polling: the tool must be gone, and reaped, by the time the
    // destructor returns.
    EXPECT_NE(::kill(pid, 0), 0);
}

// Each refused attempt is followed by a new status check; after 200 the job fails and the job
// behind it is dropped. No attempt leaves its tool running.
TEST_F(PapSendQueue, TwoHundredRefusedConnectionsFailTheJob)
{
    AppleTalkNetwork network(networkWith(pressPrinterWith(QStringLiteral("refusedConnections"), 200)));
    writeDocument("0123456789");
    // The second job would add sessions and status checks to the counts below if it were started
    // after the first one failed.
    runQueue({documentPath, documentPath});

    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, RLLocalizedString(QStringLiteral("AppleTalk Error")));
    EXPECT_EQ(alerts[0].message, exceptionText("msgCouldNotConnectToPrinter"));
    EXPECT_EQ(network.runsOf(QStringLiteral("interactive")), 200);
    // One check before the first attempt and one after each of the 200 refusals.
    EXPECT_EQ(network.runsOf(QStringLiteral("papstatus")), 201);
    EXPECT_EQ(queue.jobCount(), 0u);
    for (int session = 1; session <= 200; ++session) {
        const pid_t pid = network.sessionFile(session, QStringLiteral("pid")).trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_NE(::kill(pid, 0), 0) << "session " << session;
    }
}

} // namespace
