// The stand-in AppleTalk tool's session protocol, driven as the send task drives it: its whole
// input written, then its replies and its exit status read.
#include "AppleTalkNetwork.h"
#include "ToolProcess.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// One whole session: what is written to the tool, the replies and exit status expected, and the
// log the network should have kept of it.
struct SessionCase {
    const char *name;
    QByteArray input;
    QByteArray replies;
    int exitStatus;
    QByteArray commands;
};

class AppleTalkCommandSession : public ::testing::TestWithParam<SessionCase> {};

// Both replies are three bytes long, "OK" with a line feed and "ERR" without one, so two refused
// commands read as "ERRERR".
TEST_P(AppleTalkCommandSession, AnswersEachCommandWithThreeBytes)
{
    const SessionCase &c = GetParam();
    AppleTalkNetwork network(PlistDictionary{
        {QStringLiteral("printers"),
         PlistArray{AppleTalkNetwork::printer(QStringLiteral("-Press1"), QStringLiteral("LaserWriter"), QStringLiteral("Press Room"))}}});
    Result<std::unique_ptr<ToolProcess>> started = ToolProcess::start(
        AppleTalkNetwork::toolPath(),
        {QStringLiteral("--interactive"), QStringLiteral("-o"), QStringLiteral("-Press1"), QStringLiteral("-t"),
         QStringLiteral("LaserWriter"), QStringLiteral("-z"), QStringLiteral("Press Room")},
        ToolProcess::Input::Pipe);
    ASSERT_TRUE(started.ok()) << started.error().toStdString();
    ToolProcess &tool = *started.value();
    // One deadline covers writing, reading and waiting together, so a tool that hangs costs the
    // test 20 seconds in all and not per step.
    const ToolProcess::Deadline deadline = ToolProcess::Clock::now() + std::chrono::seconds(20);
    ASSERT_EQ(tool.write(c.input, deadline), ToolProcess::Outcome::Done);
    // Ends the tool's input. Some sessions, such as connect followed by print, have no close
    // command, and this is what shows that nothing more will come.
    tool.closeInput();
    QByteArray replies;
    EXPECT_EQ(tool.readToEnd(&replies, 1 << 20, deadline), ToolProcess::Outcome::Ended);
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(tool.waitForExit(deadline), c.exitStatus);
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("commands")), c.commands);
}

// A length line announces raw bytes that no line feed follows: after "option" and "3" come the
// bytes "A=1", and the next command, rawtag, starts directly behind them. The log puts command and
// length on one line. A refused command leaves the exit status at 0, while a broken length or
// chunk gives 2 and a log line starting with "!". The 4097-byte chunk is announced under a rawtag
// of 5000, so only the chunk limit can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Protocol, AppleTalkCommandSession,
    ::testing::Values(
        SessionCase{"AJobForAPrinterNamedLikeAnOption", "connect\nheader\noption\n3\nA=1rawtag\n2\nrawdata\n2\nxylasttag\nclose\n",
                    "OK\nOK\nOK\nOK\nOK\nOK\nOK\n", 0, "connect\nheader\noption 3\nrawtag 2\nrawdata 2\nlasttag\nclose\n"},
        SessionCase{"CommandsBeforeConnect", "header\nclose\n", "ERRERR", 0, "header\nclose\n"},
        SessionCase{"AnUnknownCommand", "connect\nprint\n", "OK\nERR", 0, "connect\nprint\n"},
        SessionCase{"ALengthWithALeadingZero", "connect\nrawtag\n010\n", "OK\nERR", 2,
                    "connect\n! the length line \"010\" is not a decimal number\n"},
        SessionCase{"AChunkOver4096Bytes", "connect\nrawtag\n5000\nrawdata\n4097\n", "OK\nOK\nERR", 2,
                    "connect\nrawtag 5000\nrawdata 4097\n! a chunk of more than 4096 bytes\n"},
        SessionCase{"MoreDataThanAnnounced", "connect\nrawtag\n1\nrawdata\n2\nxy", "OK\nOK\nERR", 2,
                    "connect\nrawtag 1\nrawdata 2\n! more data than rawtag announced\n"}),
    test_support::CaseName());

TEST(AppleTalkCommand, WithoutANetworkEveryRunFails)
{
    // The tool inherits this process's environment, so the variable has to go before the start.
    qunsetenv(AppleTalkNetwork::variable);
    Result<std::unique_ptr<ToolProcess>> started =
        ToolProcess::start(AppleTalkNetwork::toolPath(), {QStringLiteral("--myzone")}, ToolProcess::Input::Null);
    // The start itself succeeds; the failure shows only in the empty output and exit status 1.
    ASSERT_TRUE(started.ok());
    QByteArray output;
    EXPECT_EQ(started.value()->readToEnd(&output, 1024), ToolProcess::Outcome::Ended);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_EQ(started.value()->waitForExit(), 1);
}

} // namespace
