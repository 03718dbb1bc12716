/*
 * Drives PrintServiceSoap over real loopback connections against a ScriptedHttpPeer that plays
 * back fixed bytes. Each test starts a peer, builds the binding on the peer's port, makes one
 * blocking call and looks at the response, at the recorded request, or at both. A failed call
 * shows in the response's error, with no body parts in the tests that check them; a decoded reply
 * shows in its bodyParts. Proxy settings come from environment variables, which the tests replace
 * for a scope so that the machine's own settings do not steer the call.
 */
#include "PrintServiceSoap.h"

#include "PrintServiceOperationInfo.h"

#include "../../../Brell/ScriptedHttpPeer.h"

#include "Console.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkCookie>

namespace {

using namespace Qt::Literals::StringLiterals;

const QByteArray fontEnvelope = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                "<getFontListResponse><result>OK</result></getFontListResponse></s:Body></s:Envelope>";
// The length is computed from the envelope, so the envelope can be edited freely. This constant
// uses fontEnvelope while it is initialised and must stay below it.
const QByteArray fontReply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nSet-Cookie: session=42; Path=/\r\n"
                             "Content-Length: " + QByteArray::number(fontEnvelope.size())
                             + "\r\nConnection: close\r\n\r\n" + fontEnvelope;

// Sets one environment variable for the scope of a test.
class ScopedEnvironment {
public:
    // The old value is read in the initialisers, before the body overwrites it. had_ is kept apart
    // because qgetenv gives an empty array both for an unset variable and for one set to nothing.
    ScopedEnvironment(const char *name, const QByteArray &value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char *name_;
    QByteArray old_;
    bool had_;
};

// The 4 added are the bytes of the blank line's "\r\n\r\n", so the result includes the end of the
// header. For a request without that mark, indexOf gives -1 and only the first 3 bytes come back.
QByteArray head(const QByteArray &request)
{
    return request.left(request.indexOf("\r\n\r\n") + 4);
}

// The request as it leaves the binding: request line, the header fields in their order and
// nothing else (no Expect, no Accept), the body. The transport writes the Host field first, as
// HTTP/1.1 recommends; the others keep the binding's order.
TEST(PrintServiceSoap, SendsTheRequestAsTheServerExpectsIt)
{
    ScopedEnvironment noProxy("http_proxy", "");
    ScriptedHttpPeer peer({{fontReply}});
    PrintServiceSoap binding(u"http://127.0.0.1:%1"_s.arg(peer.port()));
    binding.setPreferredLanguages({u"en"_s});
    const PrintServiceSoapResponse response = binding.getFontListUsingParameters({});
    EXPECT_FALSE(response.error);
    // A fatal check, because the tests that go on to read the front element need a part to be
    // there.
    ASSERT_EQ(response.bodyParts.size(), 1u);
    EXPECT_EQ(head(peer.request()), QByteArray("POST / HTTP/1.1\r\n"
                                               "Host: 127.0.0.1\r\n"
                                               "User-Agent: Varnick-PrintService/1.0\r\n"
                                               "SOAPAction:\r\n"
                                               "Content-Type: text/xml; charset=utf-8\r\n"
                                               "Content-Length: 254\r\n"
                                               "\r\n"));
    // Everything after the header must be the body the binding reports, so a stray byte after the
    // blank line fails here.
    EXPECT_EQ(peer.request().mid(head(peer.request()).size()), binding.fontListBody());
    // The reply's cookies are the binding's now.
    ASSERT_EQ(binding.cookies().size(), 1);
    EXPECT_EQ(binding.cookies().first().name(), QByteArray("session"));
}

TEST(PrintServiceSoap, GoesThroughTheSystemProxyUnlessTheHostIsExcepted)
{
    ScriptedHttpPeer proxy({{fontReply}});
    ScopedEnvironment proxyVariable("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
    ScopedEnvironment exceptions("no_proxy", "press.example");
    PrintServiceSoap binding(u"http://192.0.2.9:8888"_s);
    EXPECT_FALSE(binding.getFontListUsingParameters({}).error);
    // A proxy is sent the full address in the request line; a server reached directly gets the
    // path alone, as checked below.
    EXPECT_TRUE(proxy.request().startsWith("POST http://192.0.2.9:8888/ HTTP/1.1\r\n")) << proxy.request().left(80).data();

    ScriptedHttpPeer direct({{fontReply}});
    // These two objects cover the variables set above. Destructors run in reverse order, so the
    // outer values come back first and the original environment last.
    ScopedEnvironment excepted("no_proxy", "127.0.0.1");
    ScopedEnvironment unusableProxy("http_proxy", "http://127.0.0.1:1");
    PrintServiceSoap local(u"http://127.0.0.1:%1"_s.arg(direct.port()));
    EXPECT_FALSE(local.getFontListUsingParameters({}).error);
    EXPECT_TRUE(direct.request().startsWith("POST / HTTP/1.1\r\n"));
}

TEST(PrintServiceSoap, LogsATransportFailureOnlyWithItsSwitchOn)
{
    QStringList console;
    Console::setSink([&console](const QString &line) { console << line; });
    // Both rounds write to the same list. The single line expected afterwards therefore also shows
    // that the round with the switch off wrote nothing.
    for (const bool log : {false, true}) {
        ScriptedHttpPeer closing({}); // accepts, reads the request, closes without a reply
        PrintServiceSoap binding(u"http://127.0.0.1:%1"_s.arg(closing.port()));
        binding.setLogXMLInOut(log);
        const PrintServiceSoapResponse response = binding.getJobFolderListUsingParameters({});
        ASSERT_TRUE(response.error);
        EXPECT_EQ(response.error->domain, u"PrintServiceConnection"_s);
        EXPECT_TRUE(response.bodyParts.empty());
    }
    Console::setSink(nullptr);
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console.first().startsWith(u"###ResponseError:\nError Domain=PrintServiceConnection Code=52 "_s))
        << console.first().toStdString();
    EXPECT_FALSE(console.first().contains(u"Envelope"_s)) << "no request body on the console";
}

TEST(PrintServiceSoap, AnHttpErrorWithAFaultIsDecodedAsAnyReply)
{
    const QByteArray fault = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                             "<faultcode>soap:Server</faultcode><faultstring>down</faultstring></soap:Fault></soap:Body>"
                             "</soap:Envelope>";
    ScriptedHttpPeer peer({{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: " + QByteArray::number(fault.size())
                            + "\r\nConnection: close\r\n\r\n" + fault}});
    PrintServiceSoap binding(u"http://127.0.0.1:%1"_s.arg(peer.port()));
    const PrintServiceSoapResponse response = binding.getCalibFileListUsingParameters({});
    // The HTTP status 500 alone does not make an error: the fault in the body arrives as an
    // ordinary body part.
    EXPECT_FALSE(response.error);
    ASSERT_EQ(response.bodyParts.size(), 1u);
    // dynamic_cast gives a null pointer for a part of another type, so this checks the type that
    // was decoded.
    EXPECT_NE(dynamic_cast<const PrintServiceSoapFault *>(response.bodyParts.front().get()), nullptr);
}

// A reply that trickles in, a byte at a time but never stalling, ends at the total time-out.
TEST(PrintServiceSoap, AReplyThatTricklesEndsAtTheTotalTimeOut)
{
    std::vector<ScriptedHttpPeer::Step> trickle;
    // Twelve bytes at 250 ms each take about 3 s. Each gap stays far below the 2 s stall limit set
    // below, while the sum passes the total limit of 1 s.
    for (const char byte : fontReply.left(12))
        trickle.push_back({QByteArray(1, byte), 250});
    ScriptedHttpPeer peer(std::move(trickle));
    PrintServiceSoap binding(u"http://127.0.0.1:%1"_s.arg(peer.port()));
    binding.setDefaultTimeout(2.0);
    binding.setTotalTimeout(1.0);
    QElapsedTimer clock;
    clock.start();
    const PrintServiceSoapResponse response = binding.getFontListUsingParameters({});
    const qint64 took = clock.elapsed();
    ASSERT_TRUE(response.error);
    EXPECT_EQ(response.error->domain, u"PrintServiceConnection"_s);
    EXPECT_EQ(response.error->code, 28) << "timed out";
    // The bound lies between the 1 s limit and the 3 s the trickle needs, with room for a slow
    // machine.
    EXPECT_LT(took, 2500) << "the stall limit alone never ends it";
}

TEST(PrintServiceSoap, AnAuthenticationChallengeFailsTheCall)
{
    ScriptedHttpPeer peer({{"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"press\"\r\n"
                            "Content-Length: 0\r\nConnection: close\r\n\r\n"}});
    PrintServiceSoap binding(u"http://127.0.0.1:%1"_s.arg(peer.port()));
    const PrintServiceSoapResponse response = binding.getJobFolderListUsingParameters({});
    ASSERT_TRUE(response.error);
    // The challenge has its own domain and code 0, so a caller can tell it from a failure of the
    // transport.
    EXPECT_EQ(response.error->text(), u"Error Domain=Connection Authentication Code=0 \"Authentication Error\""_s);
    EXPECT_TRUE(response.bodyParts.empty());
}

} // namespace
