/*
 * Runs a command channel server on the main thread's event loop against clients that block on
 * threads of their own, and checks which messages reach the program. A message passes through
 * framing and parsing, then the checker, and the receiver gets it only after the sender has its
 * answer; the tests stop it at each of these stages and look at what was recorded. Others cover
 * who may connect, which folder may hold the socket, what is printed about a refusal, and how much
 * unfinished input is held. Checks on the recorded messages come after the event loop has been
 * drained, because delivery follows the answer.
 */
#include "CommandChannelClient.h"
#include "CommandChannelFolder.h"
#include "CommandChannelFrame.h"
#include "CommandChannelServer.h"
#include "Console.h"
#include "PropertyList.h"
#include "RawChannelPeer.h"

#include <QCoreApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = CommandChannelClient::Outcome::Kind;

// Runs the blocking work on a thread of its own while the main thread's event loop serves the
// channel, as a second start and the running instance do.
template <typename Work>
auto whileServing(Work work)
{
    // The async policy is required: a deferred task would never start during wait_for, and the
    // loop would turn until its time ran out. The work needs its own thread because it blocks
    // until the server, which runs on this one, has answered.
    std::future<decltype(work())> result = std::async(std::launch::async, work);
    QElapsedTimer clock;
    clock.start();
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

void drainEvents()
{
    // Twenty milliseconds of events let a delivery that follows the answer arrive. Tests that
    // expect no delivery drain as well, so that a late one would be seen.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

PlistDictionary replyOf(const QByteArray &bytes)
{
    CommandChannelFrame::Reader reader;
    reader.append(bytes);
    std::optional<Result<PlistDictionary>> reply = reader.next();
    // A reply that is incomplete or unreadable becomes an empty dictionary. A test that expects
    // "accepted" to be false must therefore first check that the key is there.
    return reply && *reply ? reply->value() : PlistDictionary();
}

using RawChannelPeer::frameOf;
using RawChannelPeer::exchange;

class CommandChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs against a server that does
        // not listen.
        ASSERT_TRUE(folder.isValid());
        socketPath = folder.path() + "/test.socket";
        ASSERT_TRUE(server.listen(socketPath).ok());
    }

    Result<void> check(const PlistDictionary &message)
    {
        // Recorded before it is judged, so `checked` also counts refused messages, and an empty
        // list proves that the checker was never asked.
        checked.push_back(message);
        if (message.value("refuse").boolValue())
            return Result<void>::failure("refused by the checker");
        return {};
    }

    QTemporaryDir folder;   // mode 0700, as the channel requires
    QString socketPath;
    std::vector<PlistDictionary> checked;
    std::vector<PlistDictionary> received;
    // Both callbacks reach into the lists above. Members are destroyed in reverse order, so the
    // server has to stay declared after them to be gone before they are.
    CommandChannelServer server{[this](const PlistDictionary &m) { return check(m); },
                                [this](const PlistDictionary &m) { received.push_back(m); }};
};

TEST_F(CommandChannel, DeliversOneMessageAfterAnsweringItsSender)
{
    // The space and the é show that paths survive the trip unchanged.
    const PlistDictionary message{{"command", "open"}, {"paths", PlistArray{PlistValue("/a b.pdf"), PlistValue("/é.ps")}}};
    const CommandChannelClient::Outcome outcome = whileServing([&] { return CommandChannelClient::send(socketPath, [&] { return message; }); });
    EXPECT_EQ(outcome.kind, Kind::Delivered) << outcome.reason.toStdString();
    drainEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], message);
    EXPECT_EQ(received[0].keys(), (QStringList{"command", "paths"}));
}

TEST_F(CommandChannel, MessageTheCheckerRefusesIsNotDelivered)
{
    const CommandChannelClient::Outcome outcome =
        whileServing([&] { return CommandChannelClient::send(socketPath, [] { return PlistDictionary{{"refuse", true}}; }); });
    EXPECT_EQ(outcome.kind, Kind::Refused);
    EXPECT_EQ(outcome.reason, "refused by the checker");
    drainEvents();
    // The checker saw the message once, so the refusal came from it and not from an earlier stage.
    EXPECT_EQ(checked.size(), 1u);
    EXPECT_TRUE(received.empty());
}

struct BadMessage {
    // Used as the name of the test, where Google Test allows only letters, digits and underscores.
    const char *name;
    QByteArray bytes;
    const char *reason;
};

// Combines the running server of the fixture with a table of parameters, so each row meets a fresh
// server and empty lists.
class CommandChannelBadMessage : public CommandChannel, public ::testing::WithParamInterface<BadMessage> {};

TEST_P(CommandChannelBadMessage, IsRefusedWithAReasonAndNeverChecked)
{
    // The bytes go to the socket directly, because the client sends only dictionaries it has
    // encoded itself.
    const QByteArray answer = whileServing([&] { return exchange(socketPath, GetParam().bytes); });
    const PlistDictionary reply = replyOf(answer);
    EXPECT_TRUE(reply.contains("accepted"));
    EXPECT_FALSE(reply.value("accepted").boolValue());
    EXPECT_TRUE(reply.value("reason").toString().contains(GetParam().reason)) << reply.value("reason").toString().toStdString();
    drainEvents();
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(received.empty());
}

// LengthAboveTheLimit announces far more than the 64 bytes that follow, so the refusal has to come
// from the length alone, without waiting for the rest. NulInAString passes its size, 68, because a
// QByteArray made from the bare literal would end at the NUL. NestedTwoMegabytesDeep opens and
// closes 150000 arrays at 7 and 8 bytes each, about 2.25 million bytes, and must be refused for
// its depth, not its size.
INSTANTIATE_TEST_SUITE_P(
    All, CommandChannelBadMessage,
    ::testing::Values(
        BadMessage{"NotAPropertyList", frameOf("open /etc/passwd"), "not a property list"},
        BadMessage{"TruncatedXml", frameOf("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>command</key>"),
                   "not a property list"},
        BadMessage{"ArrayRoot", frameOf(PropertyList::toData(PlistValue(PlistArray{PlistValue("open")}))), "not a dictionary"},
        BadMessage{"LengthAboveTheLimit", QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64, 'x'), "larger than the limit"},
        BadMessage{"BinaryPropertyList",
                   frameOf(PropertyList::toData(PlistDictionary{{"command", "open"}}, PropertyList::Format::Binary)),
                   "binary property list"},
        BadMessage{"NulInAString", frameOf(QByteArray("<plist><dict><key>command</key><string>o\0pen</string></dict></plist>", 68)),
                   "NUL character"},
        BadMessage{"NestedTwoMegabytesDeep",
                   frameOf("<plist>" + QByteArray("<array>").repeated(150000) + QByteArray("</array>").repeated(150000) + "</plist>"),
                   "nested deeper than 128"}),
    [](const ::testing::TestParamInfo<BadMessage> &row) { return std::string(row.param.name); });

TEST_F(CommandChannel, PeerOfAnotherUserIsCutOffUnread)
{
    // The server now expects a user that the test is not, so the test's own connection counts as
    // foreign and no second account is needed.
    server.acceptOnlyUser(geteuid() + 1);
    const CommandChannelClient::Outcome outcome =
        whileServing([&] { return CommandChannelClient::send(socketPath, [] { return PlistDictionary{{"command", "open"}}; }); });
    EXPECT_EQ(outcome.kind, Kind::Refused);
    drainEvents();
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(received.empty());
}

// With root's rights a real process of another user connects (the folder is opened up for it
// after the server has checked it); the kernel's credentials, not the folder, refuse it.
TEST_F(CommandChannel, RealProcessOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
    // The frame and the path are made before the fork: the parent may have other threads, and a
    // child of such a process should not allocate memory, since a lock could have been held at
    // that moment.
    const QByteArray frame = CommandChannelFrame::encode({{"command", "open"}});
    const QByteArray path = QFile::encodeName(socketPath);
    const pid_t child = fork();
    if (child == 0) {
        // The group changes first, because after setuid the process no longer has the right to
        // change it. Exit codes 3 and 4 keep a failed preparation apart from the result under
        // test.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed, so the path is terminated although only its own bytes are
        // copied.
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            _exit(4);
        ::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
        char byte;
        // recv gives 0 when the server closes and -1 when the connection is reset; both count as
        // cut off. _exit skips the exit handlers the child inherited from the test program.
        _exit(recv(fd, &byte, 1, 0) > 0 ? 1 : 0);   // 0: cut off without an answer
    }
    ASSERT_GT(child, 0);
    // waitpid blocks, so it runs beside the event loop. Waiting on the main thread would leave the
    // child's connection unserved and both processes waiting.
    const int status = whileServing([child] {
        int s = 0;
        waitpid(child, &s, 0);
        return s;
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    drainEvents();
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(received.empty());
}

TEST(CommandChannelClient, FindsNoListenerWhereNoneOrAStaleSocketIs)
{
    QTemporaryDir folder;
    // Without a listener the message is never made.
    int messagesMade = 0;
    // The counter shows that the client looks for a listener before it asks for the message.
    const auto makeMessage = [&messagesMade] {
        ++messagesMade;
        return PlistDictionary();
    };
    const QString missing = folder.path() + "/none.socket";
    EXPECT_EQ(CommandChannelClient::send(missing, makeMessage).kind, Kind::NoListener);

    // A socket file left behind by an instance that is gone.
    const QString stale = folder.path() + "/stale.socket";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(stale);
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Closing a bound socket leaves its file in the folder. Nothing listens behind it, so a
    // connection attempt is refused by the system.
    close(fd);
    EXPECT_EQ(CommandChannelClient::send(stale, makeMessage).kind, Kind::NoListener);
    EXPECT_EQ(messagesMade, 0);

    CommandChannelServer server([](const PlistDictionary &) { return Result<void>(); }, [](const PlistDictionary &) {});
    // A plain bind to a path that exists fails, so listening here works only if the server deals
    // with the stale file first.
    EXPECT_TRUE(server.listen(stale).ok());
}

TEST(CommandChannelServer, RefusesToListenInAFolderOthersCanEnter)
{
    QTemporaryDir folder;
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    CommandChannelServer server([](const PlistDictionary &) { return Result<void>(); }, [](const PlistDictionary &) {});
    const Result<void> listening = server.listen(folder.path() + "/x.socket");
    EXPECT_FALSE(listening.ok());
    EXPECT_NE(listening.error().indexOf("open to other users"), -1) << listening.error().toStdString();
}

// The private folder, as each kind of thing already standing at its path is met.
struct FolderCase {
    const char *name;
    std::function<void(const QString &path)> prepare;
    bool accepted;
    // Part of the expected error; not looked at when the folder is accepted.
    const char *reason;
};

class CommandChannelFolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CommandChannelFolderCheck, AcceptsOnlyAPrivateFolderOfTheUser)
{
    QTemporaryDir parent;
    // Nothing stands at this path until the case's own preparation puts something there.
    const QString path = parent.path() + "/channels";
    GetParam().prepare(path);
    qputenv(CommandChannelFolder::overrideVariable, QFile::encodeName(path));
    const Result<QString> folder = CommandChannelFolder::privateFolder();
    // The environment belongs to the whole process, so the variable goes before the first ASSERT
    // can leave the test.
    qunsetenv(CommandChannelFolder::overrideVariable);
    ASSERT_EQ(folder.ok(), GetParam().accepted) << (folder.ok() ? folder.value() : folder.error()).toStdString();
    if (folder.ok()) {
        struct stat info {};
        // lstat does not follow a link, so the mode is that of the thing at the path itself.
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(folder.value(), path);
    } else {
        EXPECT_NE(folder.error().indexOf(GetParam().reason), -1) << folder.error().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, CommandChannelFolderCheck,
    ::testing::Values(
        FolderCase{"Missing", [](const QString &) {}, true, ""},
        FolderCase{"PrivateAlready", [](const QString &p) { mkdir(QFile::encodeName(p).constData(), 0700); }, true, ""},
        FolderCase{"OpenToOthers", [](const QString &p) {
                       mkdir(QFile::encodeName(p).constData(), 0700);
                       // chmod sets the mode exactly, where mkdir's would be cut by the umask.
                       // 0711 lets others pass through without listing the folder, and even that
                       // is too much.
                       chmod(QFile::encodeName(p).constData(), 0711);
                   }, false, "open to other users"},
        FolderCase{"LinkToAPrivateFolder", [](const QString &p) {
                       const QByteArray target = QFile::encodeName(p + "-target");
                       // The target would be accepted by itself, so only the link can be the
                       // reason for the refusal.
                       mkdir(target.constData(), 0700);
                       symlink(target.constData(), QFile::encodeName(p).constData());
                   }, false, "is not a folder"},
        FolderCase{"PlainFile", [](const QString &p) {
                       QFile f(p);
                       f.open(QIODevice::WriteOnly);
                   }, false, "is not a folder"},
        FolderCase{"OwnedByAnotherUser", [](const QString &p) {
                       mkdir(QFile::encodeName(p).constData(), 0700);
                       // Only root can give a folder away. For other users it stays their own
                       // private folder, which is why the expected result depends on geteuid().
                       if (geteuid() == 0 && chown(QFile::encodeName(p).constData(), 65534, 65534) != 0)
                           ADD_FAILURE() << "chown";
                   }, geteuid() != 0, "belongs to another user"}),
    [](const ::testing::TestParamInfo<FolderCase> &row) { return std::string(row.param.name); });

TEST(CommandChannelFolder, SocketPathRefusesNamesThatLeaveTheFolder)
{
    QTemporaryDir folder;
    qputenv(CommandChannelFolder::overrideVariable, QFile::encodeName(folder.path()));
    EXPECT_EQ(CommandChannelFolder::socketPath("com.norvel.varnick").value(), folder.path() + "/com.norvel.varnick.socket");
    // The first name would lead out of the folder and the second would leave only the suffix; both
    // are refused before a path is made.
    EXPECT_FALSE(CommandChannelFolder::socketPath("../elsewhere").ok());
    EXPECT_FALSE(CommandChannelFolder::socketPath("").ok());
    qunsetenv(CommandChannelFolder::overrideVariable);
}

} // namespace

namespace {

// A key the checker quotes back, as the program's own checker names a key it does not know.
TEST(CommandChannelServer, QuotesTheSendersTextWithoutItsControlCharacters)
{
    QTemporaryDir folder;
    const QString socketPath = folder.path() + "/quote.socket";
    CommandChannelServer server(
        [](const PlistDictionary &message) {
            return Result<void>::failure(QStringLiteral("unexpected key \"%1\"").arg(message.keys().value(0)));
        },
        [](const PlistDictionary &) {});
    ASSERT_TRUE(server.listen(socketPath).ok());
    QStringList console;
    // The sink refers to a local list, so it is taken out again before the list goes out of scope.
    Console::setSink([&console](const QString &line) { console.append(line); });
    // The key holds a quote, a line feed, an escape sequence that clears a terminal, and the
    // control character U+0085. Printed raw, the line feed would start a second console line that
    // looks like the program's own.
    const QByteArray forged = "<plist><dict><key>x\"\n### forged line&#27;[2J&#x85;</key><true/></dict></plist>";
    const QByteArray answer = whileServing([&] { return exchange(socketPath, frameOf(forged)); });
    Console::setSink(nullptr);

    const QString reason = replyOf(answer).value("reason").toString();
    EXPECT_EQ(reason, "unexpected key \"x\"\\u000a### forged line\\u001b[2J\\u0085\"");
    ASSERT_EQ(console.size(), 1);
    EXPECT_EQ(console[0], "### command channel: refused a message: " + reason);
}

// Sixty programs each send most of a message of the largest size and never finish it. The
// channel serves only a few at once and refuses a message that would take it beyond its bound
// of held bytes; when they are gone, a good message is delivered. (The memory this keeps a
// running program to is measured on the process itself.)
TEST(CommandChannelServer, AFloodOfUnfinishedMessagesStaysWithinItsBounds)
{
    QTemporaryDir folder;
    const QString socketPath = folder.path() + "/flood.socket";
    std::vector<PlistDictionary> received;
    CommandChannelServer server([](const PlistDictionary &) { return Result<void>(); },
                                [&received](const PlistDictionary &message) { received.push_back(message); });
    ASSERT_TRUE(server.listen(socketPath).ok());
    QStringList console;
    Console::setSink([&console](const QString &line) { console.append(line); });

    const qsizetype announced = CommandChannelFrame::maximumMessageSize;
    // The frame announces the largest size allowed but lacks its last byte, so the server can
    // neither refuse it for its length nor complete it, and has to hold what has arrived.
    const QByteArray unfinished = frameOf(QByteArray(announced, 'x')).chopped(1);
    whileServing([&] {
        const std::vector<int> peers = RawChannelPeer::flood(socketPath, 60, unfinished);
        for (int peer : peers)
            close(peer);
        return 0;
    });
    // Lets the server notice the closed connections, so that their places and held bytes are free
    // for the message below.
    drainEvents();
    Console::setSink(nullptr);

    EXPECT_GE(console.filter("refused a connection: 8 connections are served already").size(), 1)
        << console.join('\n').toStdString();
    const QStringList heldLines = console.filter("bytes of unfinished messages already");
    EXPECT_GE(heldLines.size(), 1) << console.join('\n').toStdString();
    static const QRegularExpression heldBytes("holds (\\d+) bytes");
    // Each refusal names the bytes held at that moment, so the bound is checked every time it was
    // met and not just at the end.
    for (const QString &line : heldLines)
        EXPECT_LE(heldBytes.match(line).captured(1).toLongLong(), CommandChannelServer::maximumHeldBytes) << line.toStdString();

    const CommandChannelClient::Outcome outcome =
        whileServing([&] { return CommandChannelClient::send(socketPath, [] { return PlistDictionary{{"command", "open"}}; }); });
    EXPECT_EQ(outcome.kind, Kind::Delivered) << outcome.reason.toStdString();
    drainEvents();
    // Exactly one: the good message arrived and none of the sixty unfinished ones did.
    EXPECT_EQ(received.size(), 1u);
}

} // namespace
