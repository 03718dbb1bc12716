/*
 * Drives HTTP requests and the command set above them against loopback peers that play back
 * scripted packets. A request gets its body and headers, then its stream is created, opened and
 * read, in that order. The read answers the body or nothing, and a flag of -1 tells a time-out
 * from other failures, which leave 0. Time limits and proxy variables belong to the whole process,
 * so the fixture resets them around each test that uses it. The later tests send whole commands,
 * through proxies and as either of two process variants.
 */
#include "KWHTTPRequest.h"

#include "DestinationInfo.h"
#include "HttpTransferAbort.h"
#include "ScriptedHttpPeer.h"
#include "ScopedProcessVariant.h"
#include "UnacceptingListener.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Cmd = VarnickHttpCmdExtensionMethods;

// Limit for a reply whose body has begun but then stalls.
constexpr auto partialLimit = 1500ms;
// Limit while no body byte has come; a bare header does not count as a beginning. It lies a full
// second above partialLimit, so the time taken shows which of the two ended a read.
constexpr auto noReplyLimit = 2500ms;
// A peer that stays open longer than any limit of these tests.
constexpr int holdOpenMs = 6000;

class ShortLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        KWHTTPRequest::setTimeLimits({partialLimit, noReplyLimit});
        // The peers are on loopback: a proxy of the machine's environment would stand between.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
    }
    // The limits are static, so without this the short ones would carry over into later tests of
    // the same process.
    void TearDown() override { KWHTTPRequest::setTimeLimits({}); }

    static QUrl urlOf(const ScriptedHttpPeer &peer)
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/cgi-bin/varnick.exe").arg(peer.port()));
    }
    // Takes a request up to the point where only the read is left. Without ownLimits the
    // process-wide limits apply.
    static std::unique_ptr<KWHTTPRequest> opened(const QUrl &url, const QByteArray &body = "X_PROTOCOL=140&",
                                                 std::optional<KWHTTPRequest::TimeLimits> ownLimits = std::nullopt)
    {
        auto request = KWHTTPRequest::request(QStringLiteral("POST"), url);
        if (ownLimits)
            request->setOwnTimeLimits(*ownLimits);
        request->setBody(body);
        Cmd::_setVoskHeader(*request, quint32(body.size()));
        request->createStream();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // Opening succeeds even when nobody listens at the address; such failures show up only in
        // readResponse.
        EXPECT_TRUE(request->openStream());
        return request;
    }
    // Reads the reply of a request that gets none: a time-out. Answers how long it took.
    static qint64 msUntilTimeOut(KWHTTPRequest &request)
    {
        // Starts at 0, so the -1 checked below must have been written by the read.
        qint32 flag = 0;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(request.readResponse(&flag));
        EXPECT_EQ(flag, -1);
        return clock.elapsed();
    }
};

struct ReadCase {
    const char *name;
    // Packets in order. The optional number is a pause in milliseconds after the packet, before
    // the next one or the close.
    std::vector<ScriptedHttpPeer::Step> script;
    // No value means that there was no reply, which differs from a reply with an empty body.
    std::optional<QByteArray> expected;
    // -1 for a time-out, 0 for a reply and for other failures.
    qint32 expectedFlag;
    // The read has to take at least this long and less than the next field, which pins down what
    // ended it.
    std::chrono::milliseconds atLeast;
    std::chrono::milliseconds below;
    bool serverCloses = false;   // after its script; otherwise it holds the connection open
};

class ReplyReader : public ShortLimits, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReplyReader, ReadsUntilTheEndOrALimit)
{
    const ReadCase &c = GetParam();
    // Holding the connection for 6000 ms outlasts the longest permitted read, 2500 + 1500 ms, so a
    // read that ends earlier was not ended by the peer closing.
    ScriptedHttpPeer peer(c.script, c.serverCloses ? 0 : holdOpenMs);
    auto request = opened(urlOf(peer));
    qint32 flag = 0;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> reply = request->readResponse(&flag);
    const auto elapsed = std::chrono::milliseconds(clock.elapsed());
    request->closeStream();

    EXPECT_EQ(reply, c.expected);
    EXPECT_EQ(flag, c.expectedFlag);
    EXPECT_GE(elapsed, c.atLeast);
    EXPECT_LT(elapsed, c.below);
}

// In the first case 12 bytes come, then a pause of 300 ms, then 13 more, which makes the announced
// 25. ReplyTooLong sends one byte more than 1 MiB and expects no reply and flag 0 before any limit
// runs out, so size alone ends the read.
INSTANTIATE_TEST_SUITE_P(
    Peers, ReplyReader,
    ::testing::Values(
        // A pause between two packets does not cut the reply.
        ReadCase{"TwoPacketsWithAPause",
                 {{"HTTP/1.0 200 OK\r\nContent-Length: 25\r\n\r\nY_RESULT=0\r\n", 300}, {"Y_ISSTART=1\r\n"}},
                 QByteArray("Y_RESULT=0\r\nY_ISSTART=1\r\n"), 0, 300ms, partialLimit},
        // Content-Length reached: no need to wait for the end of the connection.
        ReadCase{"ContentLengthReachedWhileOpen",
                 {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nY_RESULT=0"}},
                 QByteArray("Y_RESULT=0"), 0, 0ms, partialLimit},
        // Without a Content-Length the end of the connection ends the reply.
        ReadCase{"NoLengthEndedByTheServer", {{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\n", 300}},
                 QByteArray("Y_RESULT=0\r\n"), 0, 300ms, partialLimit, true},
        // A reply that stalls before its end is a time-out, never a reply: without a length...
        ReadCase{"NoLengthThenSilence", {{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\n"}}, std::nullopt, -1,
                 partialLimit, noReplyLimit},
        // ... and short of its length.
        ReadCase{"ShortOfItsLengthThenSilence", {{"HTTP/1.0 200 OK\r\nContent-Length: 25\r\n\r\nY_RESULT=0\r\n"}},
                 std::nullopt, -1, partialLimit, noReplyLimit},
        // Short of its length and the connection ended: a network error, no time-out.
        ReadCase{"ShortOfItsLengthThenClosed", {{"HTTP/1.0 200 OK\r\nContent-Length: 25\r\n\r\nY_RESULT=0\r\n", 200}},
                 std::nullopt, 0, 200ms, partialLimit, true},
        ReadCase{"NothingAtAll", {}, std::nullopt, -1, noReplyLimit, noReplyLimit + 1500ms},
        ReadCase{"HeaderButNoBody", {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n"}}, std::nullopt, -1,
                 noReplyLimit, noReplyLimit + 1500ms},
        ReadCase{"ReplyTooLong", {{"HTTP/1.0 200 OK\r\n\r\n" + QByteArray(1024 * 1024 + 1, 'x')}}, std::nullopt, 0, 0ms,
                 partialLimit},
        ReadCase{"EmptyBodyEndedByTheServer", {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}},
                 QByteArray(""), 0, 0ms, partialLimit}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ShortLimits, SendsTheRequestAsBuilt)
{
    ScriptedHttpPeer peer({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    auto request = opened(urlOf(peer), "X_PROTOCOL=140&X_COMMAND=VN_END&X_SESSION=3");
    // The reply has to be in before the peer's record is read below; by then the peer has seen the
    // whole request.
    ASSERT_EQ(request->readResponse(), QByteArray("ok"));
    EXPECT_EQ(request->responseStatusCode(), 200u);
    EXPECT_EQ(request->responseStatusLine(), QStringLiteral("HTTP/1.0 200 OK"));

    const QByteArray sent = peer.request();
    EXPECT_TRUE(sent.startsWith("POST /cgi-bin/varnick.exe HTTP/1.0\r\n")) << sent.toStdString();
    // Content-Length counts the body bytes: 14 + 1 + 16 + 1 + 11 = 43 for the three fields and
    // their two separators.
    for (const char *field : {"Content-Length: 43\r\n", "Content-Type: application/x-www-form-urlencoded\r\n",
                              "Pragma: No-cache\r\n", "X-ZOVA-Language: Japanese\r\n"})
        EXPECT_TRUE(sent.contains(field)) << field;
    // With an Expect header the sender would wait for an interim answer before sending the body,
    // and HTTP/1.0 has no such answer.
    EXPECT_FALSE(sent.contains("Expect:"));
    EXPECT_FALSE(sent.contains("Proxy-Connection"));
    // The blank line ends the header, and the body follows exactly as it was set, without further
    // escaping.
    EXPECT_TRUE(sent.endsWith("\r\n\r\nX_PROTOCOL=140&X_COMMAND=VN_END&X_SESSION=3"));
}

TEST_F(ShortLimits, ABodyStreamFollowsTheBodyAndAShortOneAbandonsTheRequest)
{
    // Declared before the requests because they read from it during the transfer and do not take a
    // copy when it is set.
    QBuffer device;
    device.setData("0123456789");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    ScriptedHttpPeer whole({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    {
        auto request = KWHTTPRequest::request(QStringLiteral("POST"), urlOf(whole));
        request->setBody("head=");
        // The length is announced, not measured: 5 bytes of body and 10 of stream give the
        // Content-Length of 15 checked below.
        request->setBodyStream(&device, 10);
        request->createStream();
        ASSERT_TRUE(request->openStream());
        EXPECT_EQ(request->readResponse(), QByteArray("ok"));
    }
    EXPECT_TRUE(whole.request().contains("Content-Length: 15\r\n"));
    EXPECT_TRUE(whole.request().endsWith("\r\n\r\nhead=0123456789"));

    // From position 4 only the six bytes "456789" are left. The request still announces 15 bytes
    // but could send just 11.
    device.seek(4);
    // The peer neither answers nor closes, so the failure has to come from the short stream.
    ScriptedHttpPeer shortened({}, holdOpenMs);
    auto request = KWHTTPRequest::request(QStringLiteral("POST"), urlOf(shortened));
    request->setBody("head=");
    request->setBodyStream(&device, 10);
    request->createStream();
    ASSERT_TRUE(request->openStream());
    qint32 flag = 0;
    EXPECT_FALSE(request->readResponse(&flag));
    // Flag 0 shows that the request was given up when the device ran dry, not by waiting for a
    // limit.
    EXPECT_EQ(flag, 0);
}

TEST_F(ShortLimits, RefusedConnectionIsNoReplyWithoutTimeOut)
{
    // Takes a port that was just in use and is now free again, so that connecting to it is
    // refused.
    quint16 closedPort;
    {
        ScriptedHttpPeer peer({});
        closedPort = peer.port();
        auto request = opened(urlOf(peer));   // let the peer end
        request->readResponse();
    }
    auto request = opened(QUrl(QStringLiteral("http://127.0.0.1:%1/cgi-bin/varnick.exe").arg(closedPort)));
    qint32 flag = 0;
    EXPECT_FALSE(request->readResponse(&flag));
    // A refusal is known at once and must not be reported as a time-out.
    EXPECT_EQ(flag, 0);
}

TEST_F(ShortLimits, AConnectionNeverAcceptedIsATimeOut)
{
    UnacceptingListener listener;
    auto request = opened(QUrl(QStringLiteral("http://127.0.0.1:%1/cgi-bin/varnick.exe").arg(listener.port())));
    // Connecting is covered by the no-reply limit as well; without that the call could block for
    // as long as the system keeps trying. The extra 1500 ms leaves room for a slow machine.
    EXPECT_LT(msUntilTimeOut(*request), (noReplyLimit + 1500ms).count());
}

TEST_F(ShortLimits, OwnLimitsReplaceTheProcessWideOnes)
{
    ScriptedHttpPeer peer({}, holdOpenMs);
    auto request = opened(urlOf(peer), "X_PROTOCOL=140&", KWHTTPRequest::TimeLimits{100ms, 300ms});
    const qint64 elapsed = msUntilTimeOut(*request);
    // No byte arrives, so the second limit of 300 ms counts and not the first of 100 ms. The upper
    // bound of 1500 ms rules out the process-wide limits.
    EXPECT_GE(elapsed, 300);
    EXPECT_LT(elapsed, partialLimit.count());
}

// Another thread ends a transfer that waits for a silent peer, at once and without a time-out;
// an interrupt lasts until it is cleared, a close for good.
TEST_F(ShortLimits, AnAbortFromAnotherThreadEndsTheTransfer)
{
    // One signal serves all the steps below, because its state has to carry over from one transfer
    // to the next.
    const auto signal = std::make_shared<HttpTransferAbort>();
    const auto transferUntilAborted = [&](const std::function<void()> &abort) {
        ScriptedHttpPeer peer({}, holdOpenMs);
        auto request = opened(urlOf(peer));
        request->setAbortSignal(signal);
        std::thread aborter([&] {
            // Gives the main thread time to get into the read, so that the abort meets a transfer
            // that is already waiting.
            std::this_thread::sleep_for(200ms);
            abort();
        });
        qint32 flag = 0;
        QElapsedTimer clock;
        clock.start();
        const std::optional<QByteArray> reply = request->readResponse(&flag);
        // Joined before the lambda returns: the thread uses abort by reference, and destroying a
        // std::thread that is still joinable terminates the program.
        aborter.join();
        EXPECT_FALSE(reply);
        EXPECT_TRUE(request->wasAborted());
        // An abort leaves the flag at 0 like a network error; only wasAborted tells the two apart.
        EXPECT_EQ(flag, 0);
        EXPECT_LT(clock.elapsed(), partialLimit.count());
    };
    transferUntilAborted([&] { signal->interrupt(); });
    // Raised before it starts, a transfer never reaches the network.
    const QUrl unused(QStringLiteral("http://127.0.0.1:9/cgi-bin/varnick.exe"));
    {
        auto request = opened(unused);
        request->setAbortSignal(signal);
        EXPECT_FALSE(request->readResponse());
        // Connecting to this port would probably fail too, so the empty reply alone proves little;
        // wasAborted shows that the signal was the reason.
        EXPECT_TRUE(request->wasAborted()) << "an interrupt lasts until it is cleared";
    }
    signal->clearInterrupt();
    {
        ScriptedHttpPeer peer({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
        auto request = opened(urlOf(peer));
        request->setAbortSignal(signal);
        EXPECT_EQ(request->readResponse(), QByteArray("ok"));
        // The same signal is usable again after clearing, and the new request does not inherit the
        // earlier abort.
        EXPECT_FALSE(request->wasAborted());
    }
    transferUntilAborted([&] { signal->close(); });
    // Clearing is tried here to show that it lifts an interrupt but not a close.
    signal->clearInterrupt();
    auto request = opened(unused);
    request->setAbortSignal(signal);
    EXPECT_FALSE(request->readResponse());
    EXPECT_TRUE(request->wasAborted()) << "a close is for good";
}

TEST(RequestLifecycle, NothingWithoutARequestOrAStream)
{
    // An empty method or an empty URL gives no request object at all, so callers have to test the
    // result.
    EXPECT_FALSE(KWHTTPRequest::request(QString(), QUrl(QStringLiteral("http://a/"))));
    EXPECT_FALSE(KWHTTPRequest::request(QStringLiteral("POST"), QUrl()));
    // Built directly, without method or URL: creating the stream does nothing harmful, and opening
    // and reading fail without a crash.
    KWHTTPRequest request;
    request.createStream();
    EXPECT_FALSE(request.openStream());
    EXPECT_FALSE(request.readResponse());
    // 0 stands for no status received.
    EXPECT_EQ(request.responseStatusCode(), 0u);
    EXPECT_TRUE(request.serializedMessage().isEmpty());
}

// ---- The command set over a peer ----

struct ExchangeCase {
    const char *name;
    QByteArray response;
    // No value means that the exchange failed or the status was not 200. An empty HttpReply means
    // that status 200 came but no fields could be read.
    std::optional<HttpReply> expected;
};

class CommandExchange : public ShortLimits, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(CommandExchange, AnswersTheParsedReplyOnlyForStatus200)
{
    // The whole response is one packet. Most cases have no Content-Length, so the peer's close
    // marks their end.
    ScriptedHttpPeer peer({{GetParam().response}});
    EXPECT_EQ(Cmd::sendRequest(Cmd::endCommand(1), urlOf(peer), nullptr), GetParam().expected);
}

// Lines are split at the line feed only, so "Y_RESULT=0\r\n" gives the value "0\r". In
// "A=x%0AB=y%26z" the first "=" ends the name and %26 becomes "&", while %0A stays escaped. A body
// that is not valid UTF-8 gives an empty reply, not a failed exchange.
INSTANTIATE_TEST_SUITE_P(
    Replies, CommandExchange,
    ::testing::Values(
        ExchangeCase{"Ok", "HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\nY_ISSTART=1\r\n",
                     HttpReply{{"Y_RESULT", "0\r"}, {"Y_ISSTART", "1\r"}}},
        // Lines are split before escapes are decoded: an escaped line feed stays in its value.
        ExchangeCase{"EscapedLineFeedStaysInItsValue", "HTTP/1.0 200 OK\r\n\r\nA=x%0AB=y%26z", HttpReply{{"A", "x%0AB=y&z"}}},
        ExchangeCase{"EscapesThatAreNoTextStay", "HTTP/1.0 200 OK\r\n\r\nA=%FF", HttpReply{{"A", "%FF"}}},
        ExchangeCase{"ServerErrorStatus", "HTTP/1.0 500 Internal Server Error\r\n\r\nY_RESULT=0\r\n", std::nullopt},
        ExchangeCase{"EmptyBody", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", HttpReply{}},
        ExchangeCase{"NotUtf8", "HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\xff", HttpReply{}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ShortLimits, TheSystemProxyReplacesTheDestinationsProxy)
{
    // The two proxies answer differently, 1 here and 0 from the system's, so the value shows which
    // one was used.
    ScriptedHttpPeer destinationProxy({{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=1\r\n"}});
    ScriptedHttpPeer systemProxy({{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\n"}});
    DestinationInfo destination;
    destination.setIsUseProxy(true);
    destination.setProxyHost(QStringLiteral("127.0.0.1"));
    destination.setProxyPort(destinationProxy.port());
    qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(systemProxy.port()));
    // Names under .invalid never resolve, so a reply can only have come through a proxy.
    const auto reply = Cmd::sendRequest(Cmd::endCommand(1), QUrl(QStringLiteral("http://printer.invalid/cgi-bin/varnick.exe")),
                                        &destination);
    // Has to be unset before the next request, which would otherwise go to the system proxy
    // instead of the peer that is to be ended.
    qunsetenv("http_proxy");
    // Let the unused peer end.
    Cmd::sendRequest(Cmd::endCommand(1), urlOf(destinationProxy), nullptr);

    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value(QStringLiteral("Y_RESULT")), QStringLiteral("0\r"));
    // The full URL in the request line is the form used towards a proxy; a direct request carries
    // just the path.
    EXPECT_TRUE(systemProxy.request().startsWith("POST http://printer.invalid/cgi-bin/varnick.exe HTTP/1.0\r\n"));
    // HTTP/1.0 without kept connections: nothing asks the proxy to keep one.
    EXPECT_FALSE(systemProxy.request().toLower().contains("proxy-connection"));
}

TEST_F(ShortLimits, AnExceptedHostIgnoresTheSystemProxyButKeepsTheDestinationsProxy)
{
    ScriptedHttpPeer destinationProxy({{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\n"}});
    DestinationInfo destination;
    destination.setIsUseProxy(true);
    destination.setProxyHost(QStringLiteral("127.0.0.1"));
    destination.setProxyPort(destinationProxy.port());
    qputenv("http_proxy", "http://127.0.0.1:9");   // nothing listens there
    // A suffix entry: ".invalid" covers printer.invalid, so the dead system proxy above is passed
    // over.
    qputenv("no_proxy", ".invalid");
    const auto reply = Cmd::sendRequest(Cmd::endCommand(1), QUrl(QStringLiteral("http://printer.invalid/cgi-bin/varnick.exe")),
                                        &destination);
    // Both variables are unset before the ASSERT, since leaving the test early would pass them on
    // to later ones.
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");

    ASSERT_TRUE(reply);
    EXPECT_TRUE(destinationProxy.request().startsWith("POST http://printer.invalid/cgi-bin/varnick.exe HTTP/1.0\r\n"));
}

// The application's and the launcher's command set side by side: the launcher encodes and
// decodes in code page 932, takes no proxy from the destination, and a failure is only the
// missing reply (the error type is never written).
class BothApplicationsCommands : public ShortLimits, public ::testing::WithParamInterface<ProcessVariant::Value> {
protected:
    bool launcher() const { return GetParam() == ProcessVariant::Value::Launcher; }
    // A fixture member, so the variant is in force before SetUp and the test body run and ends
    // with the fixture.
    ScopedProcessVariant process{GetParam()};
};

TEST_P(BothApplicationsCommands, RequestAndReplyTextsAreInTheServerEncoding)
{
    // "Press" in katakana: three characters, six bytes in code page 932.
    const QString press = QString::fromUtf8("\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xB9");
    // The letters v and X are the second bytes of their characters. As they are not hex digits
    // they also end the escapes before them, which makes six bytes in all.
    const QByteArray cp932 = "\x83v\x83\x8C\x83X";
    ScriptedHttpPeer peer({{"HTTP/1.0 200 OK\r\n\r\nY_NAME=" + (launcher() ? cp932 : press.toUtf8()) + "\r\n"}});
    const auto reply = Cmd::sendRequest(Cmd::isStartCommand(press), urlOf(peer), nullptr);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("Y_NAME"), press + "\r");
    // The name travels as raw bytes of the encoding, without percent escapes.
    EXPECT_TRUE(peer.request().contains(launcher() ? cp932 : press.toUtf8()));
}

TEST_P(BothApplicationsCommands, ATimeOutSetsTheErrorTypeInTheApplicationOnly)
{
    ScriptedHttpPeer peer({}, holdOpenMs);
    qint32 errType = 0;
    // The limits given here apply to this call alone; with no byte from the peer it ends after
    // about 300 ms.
    const auto reply = Cmd::sendRequest(Cmd::endCommand(1), urlOf(peer), nullptr, &errType,
                                        {nullptr, KWHTTPRequest::TimeLimits{100ms, 300ms}});
    EXPECT_FALSE(reply);
    // Both variants time out in the same way. In the launcher errType keeps its starting 0, so
    // callers there can go only by the empty reply.
    EXPECT_EQ(errType, launcher() ? 0 : -1);
}

TEST_P(BothApplicationsCommands, OnlyTheApplicationSendsThroughTheDestinationsProxy)
{
    // Answers 1 and the server answers 0, so the value tells the way through the proxy from the
    // direct one.
    ScriptedHttpPeer destinationProxy({{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=1\r\n"}});
    ScriptedHttpPeer server({{"HTTP/1.0 200 OK\r\n\r\nY_RESULT=0\r\n"}});
    DestinationInfo destination;
    destination.setIsUseProxy(true);
    destination.setProxyHost(QStringLiteral("127.0.0.1"));
    destination.setProxyPort(destinationProxy.port());
    const auto reply = Cmd::sendRequest(Cmd::endCommand(1), urlOf(server), &destination);
    // Let the peer that got nothing end.
    Cmd::sendRequest(Cmd::endCommand(1), urlOf(launcher() ? destinationProxy : server), nullptr);
    ASSERT_TRUE(reply);
    // The launcher reaches the server directly although the destination has its proxy switched on.
    EXPECT_EQ(reply->value("Y_RESULT"), launcher() ? "0\r" : "1\r");
}

// Runs the three tests above once for each process variant.
INSTANTIATE_TEST_SUITE_P(Variants, BothApplicationsCommands,
                         bothProcessVariants(), processVariantName);

} // namespace
