#include "PapSession.h"

#include "AppleTalkCommandWrapper.h"
#include "AppleTalkNetwork.h"
#include "DestinationInfo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>

namespace {

using namespace std::chrono_literals;

const QString pressRoom = QStringLiteral("Press Room");

PlistDictionary networkWithReplies(PlistArray replies)
{
    PlistDictionary printer = AppleTalkNetwork::printer(QStringLiteral("Press1"), QStringLiteral("LaserWriter"), pressRoom);
    printer.set(QStringLiteral("replies"), std::move(replies));
    return PlistDictionary{{QStringLiteral("myZone"), pressRoom}, {QStringLiteral("printers"), PlistArray{printer}}};
}

std::unique_ptr<PapSession> startSession()
{
    DestinationInfo destination;
    destination.setNbpObject(QStringLiteral("Press1"));
    destination.setNbpType(QStringLiteral("LaserWriter"));
    destination.setNbpZone(pressRoom);
    Result<std::unique_ptr<PapSession>> started =
        PapSession::start(AppleTalkNetwork::toolPath(), AppleTalkCommandWrapper::printerArguments(destination));
    return started ? std::move(started).value() : nullptr;
}

ToolProcess::Deadline in(std::chrono::milliseconds wait)
{
    return ToolProcess::Clock::now() + wait;
}

// A session at the point where the document's chunks go out.
void announceDocument(PapSession &session, quint64 size)
{
    for (const QByteArray &request : {PapSession::command("connect"), PapSession::command("header"),
                                      PapSession::commandWithLength("rawtag", size)})
        ASSERT_EQ(session.exchange(request, in(10s), nullptr).status, PapSession::Status::Ok) << request.constData();
}

const QByteArray chunk = PapSession::commandWithLength("rawdata", 4096, QByteArray(4096, 'x'));

} // namespace

// A tool that stops reading after its first chunk: every chunk posted while there is room still
// goes out at once, so a posted write never waits on the tool (nor could a cancel cut it in two).
TEST(PapSession, ChunksArePostedWithoutWaitingForTheToolWhileThereIsRoom)
{
    AppleTalkNetwork network(networkWithReplies({AppleTalkNetwork::reply("rawdata", 1, "OK\n", "hang")}));
    std::unique_ptr<PapSession> session = startSession();
    ASSERT_TRUE(session);
    announceDocument(*session, 1 << 20);

    std::future<int> posting = std::async(std::launch::async, [&] {
        int posted = 0;
        while (session->hasRoomFor(chunk.size()) && session->post(chunk, nullptr) == PapSession::Status::Ok)
            ++posted;
        return posted;
    });
    if (posting.wait_for(10s) != std::future_status::ready) {
        // Ends the write that waits, so the test fails instead of hanging.
        ::kill(network.sessionFile(1, QStringLiteral("pid")).trimmed().toInt(), SIGKILL);
        FAIL() << "a posted chunk waited for the tool";
    }
    const int posted = posting.get();
    // The pipe to the tool holds several chunks (32 once widened, 8 in a pipe of the usual size),
    // or little is gained over waiting for each.
    EXPECT_GE(posted, 8);
    EXPECT_EQ(session->repliesOwed(), posted);
    EXPECT_EQ(session->takeReply(in(10s), nullptr).status, PapSession::Status::Ok);
    EXPECT_EQ(session->takeReply(in(200ms), nullptr).status, PapSession::Status::Lost);
    EXPECT_FALSE(session->isUsable());
}

// Replies are taken in the order of the commands, and an exchange takes those still owed before
// its own.
TEST(PapSession, RepliesStayPairedWithTheirCommands)
{
    AppleTalkNetwork network(networkWithReplies({AppleTalkNetwork::reply("rawdata", 2, "ERR")}));
    std::unique_ptr<PapSession> session = startSession();
    ASSERT_TRUE(session);
    announceDocument(*session, 4 * 4096);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(session->post(chunk, nullptr), PapSession::Status::Ok);

    EXPECT_EQ(session->takeReply(in(10s), nullptr).status, PapSession::Status::Ok);
    const PapSession::Reply second = session->takeReply(in(10s), nullptr);
    EXPECT_EQ(second.status, PapSession::Status::Refused);
    EXPECT_EQ(second.bytes, "ERR");
    EXPECT_EQ(session->repliesOwed(), 2);

    const PapSession::Reply lastTag = session->exchange(PapSession::command("lasttag"), in(10s), nullptr);
    EXPECT_EQ(lastTag.status, PapSession::Status::Ok);
    EXPECT_EQ(lastTag.bytes, "OK\n");
    EXPECT_EQ(session->repliesOwed(), 0);
    EXPECT_EQ(session->exchange(PapSession::command("close"), in(10s), nullptr).status, PapSession::Status::Ok);
    EXPECT_EQ(network.sessionFile(1, QStringLiteral("commands")),
              "connect\nheader\nrawtag 16384\nrawdata 4096\nrawdata 4096\nrawdata 4096\nrawdata 4096\nlasttag\nclose\n");
}
