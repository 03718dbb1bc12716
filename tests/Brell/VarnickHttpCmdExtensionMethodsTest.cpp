#include "VarnickHttpCmdExtensionMethods.h"

#include "KWHTTPRequest.h"
#include "SystemProxySettings.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Cmd = VarnickHttpCmdExtensionMethods;

// ---- Request bodies, as the server receives them ----

struct BodyCase {
    const char *name;
    QByteArray body;
    QByteArray expected;
};

class RequestBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RequestBody, IsExactlyTheWireText)
{
    EXPECT_EQ(GetParam().body, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RequestBody,
    ::testing::Values(
        BodyCase{"GetPrinterList", Cmd::getPrinterListCommand().toUtf8(),
                 "X_PROTOCOL=140&X_COMMAND=VN_GETPRINTERLIST&"},
        BodyCase{"IsStart", Cmd::isStartCommand(QStringLiteral("VN-Press1")).toUtf8(),
                 "X_PROTOCOL=140&X_COMMAND=VN_ISSTART&X_PRINTER=VN-Press1"},
        // "%", "&" and "+" would otherwise change the name on the server's side.
        BodyCase{"IsStartEscapesThePrinterName", Cmd::isStartCommand(QStringLiteral("A&B%C+D E")).toUtf8(),
                 "X_PROTOCOL=140&X_COMMAND=VN_ISSTART&X_PRINTER=A%26B%25C%2BD E"},
        BodyCase{"Start",
                 Cmd::startCommand(QStringLiteral("P&1"), QStringLiteral("10.6.8"),
                                   QStringLiteral("A=x%20y&B=1&JJN=doc.pdf&JUN=op")).toUtf8(),
                 "X_PROTOCOL=140&X_COMMAND=VN_START&X_PRINTER=P%261&X_CLIENT=MacOS_X/10.6.8&"
                 "A=x%20y&B=1&JJN=doc.pdf&JUN=op"},
        BodyCase{"ImageFirstSegment", Cmd::imageCommandHead(7, 0, 20971520),
                 "X_PROTOCOL=140&X_COMMAND=VN_IMAGE&X_SESSION=7&X_FILEPOS=0&X_FILESIZE=20971520&X_FILEDATA="},
        BodyCase{"ImageOffsetBeyond32Bits", Cmd::imageCommandHead(7, 5368709120ULL, 0),
                 "X_PROTOCOL=140&X_COMMAND=VN_IMAGE&X_SESSION=7&X_FILEPOS=5368709120&X_FILESIZE=0&X_FILEDATA="},
        BodyCase{"End", Cmd::endCommand(12).toUtf8(), "X_PROTOCOL=140&X_COMMAND=VN_END&X_SESSION=12"},
        BodyCase{"CancelWithoutSession", Cmd::cancelCommand(-1).toUtf8(),
                 "X_PROTOCOL=140&X_COMMAND=VN_CANCEL&X_SESSION=-1"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(RequestHeaders, ComeInOrderWithContentLengthFirstAndOnlyForABody)
{
    const QUrl url(QStringLiteral("http://192.0.2.1/cgi-bin/varnick.exe"));
    auto withBody = KWHTTPRequest::request(QStringLiteral("POST"), url);
    withBody->setBody("hello");
    Cmd::_setVoskHeader(*withBody, 5);
    EXPECT_EQ(withBody->serializedMessage(),
              QByteArray("POST /cgi-bin/varnick.exe HTTP/1.0\r\nContent-Length: 5\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nPragma: No-cache\r\n"
                         "X-ZOVA-Language: Japanese\r\n\r\nhello"));

    auto empty = KWHTTPRequest::request(QStringLiteral("POST"), url);
    Cmd::_setVoskHeader(*empty, 0);
    EXPECT_FALSE(empty->serializedMessage().contains("Content-Length"));
}

// ---- Reply parser ----

struct ReplyCase {
    const char *name;
    QByteArray bytes;
    HttpReply expected;
};

class ReplyParser : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyParser, ReadsKeyValueLines)
{
    EXPECT_EQ(Cmd::_parseResult(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParser,
    ::testing::Values(
        ReplyCase{"CrLfKeepsTheCarriageReturn", "Y_RESULT=0\r\nY_ISSTART=1\r\n",
                  {{"Y_RESULT", "0\r"}, {"Y_ISSTART", "1\r"}}},
        ReplyCase{"ValueHoldsFurtherEquals", "A=B=C", {{"A", "B=C"}}},
        ReplyCase{"NoKeyOrNoEqualsIsIgnored", "=x\nnoequals\nK=\n", {{"K", ""}}},
        ReplyCase{"LeadingBlanksAreSkipped", "  \tK=V\n", {{"K", "V"}}},
        ReplyCase{"LaterKeyReplaces", "K=1\nK=2\n", {{"K", "2"}}},
        ReplyCase{"LoneCarriageReturnEndsALine", "A=1\rB=2", {{"A", "1\r"}, {"B", "2"}}},
        ReplyCase{"UnicodeLineSeparatorEndsALine", "A=1\xe2\x80\xa8" "B=2", {{"A", "1\xe2\x80\xa8"}, {"B", "2"}}},
        ReplyCase{"NotUtf8GivesNothing", "Y_RESULT=0\n\xff\xfe", {}},
        ReplyCase{"Empty", "", {}}),
    [](const auto &p) { return std::string(p.param.name); });

// What a hostile or broken server can put into escaped values: they stay inside their value.
class ReplyValueDecoding : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyValueDecoding, NeverAddsOrReplacesKeys)
{
    EXPECT_EQ(Cmd::parseReply(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyValueDecoding,
    ::testing::Values(
        ReplyCase{"EscapedCrLfCannotAddAResult", "Y_RESULT=0\r\nY_ISSTART=1%0D%0AY_RESULT=5\r\n",
                  {{"Y_RESULT", "0\r"}, {"Y_ISSTART", "1%0D%0AY_RESULT=5\r"}}},
        ReplyCase{"EscapedNulStaysWritten", "Y_PRINTER=PX100%00hidden", {{"Y_PRINTER", "PX100%00hidden"}}},
        ReplyCase{"EscapedLineSeparatorStaysInItsValue", "A=1%E2%80%A8B=2", {{"A", "1\u2028B=2"}}},
        ReplyCase{"OrdinaryEscapesAreDecoded", "Y_PRINTER=PX100%2FA%26B/PX200%25", {{"Y_PRINTER", "PX100/A&B/PX200%"}}},
        ReplyCase{"EscapedEqualsInAKeyIsNoKey", "A%3DB=1", {{"A%3DB", "1"}}},
        ReplyCase{"BrokenEscapeLeavesTheValue", "A=%FF%41", {{"A", "%FF%41"}}}),
    [](const auto &p) { return std::string(p.param.name); });

struct IntegerCase {
    const char *name;
    HttpReply reply;
    int expected;
};

class ReplyIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReplyIntegers, ReadLeadingDigitsElseTheDefault)
{
    EXPECT_EQ(Cmd::replyInteger(GetParam().reply, QStringLiteral("K"), -1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReplyIntegers,
    ::testing::Values(IntegerCase{"TrailingCarriageReturn", {{"K", "0\r"}}, 0},
                      IntegerCase{"DigitsThenLetters", {{"K", "12abc"}}, 12},
                      IntegerCase{"BlanksAndSign", {{"K", " -3"}}, -3},
                      IntegerCase{"PlusSign", {{"K", "+7"}}, 7},
                      IntegerCase{"Missing", {{"Other", "0"}}, -1},
                      // A value without digits is no answer, never a success code.
                      IntegerCase{"NoDigits", {{"K", "ok"}}, -1},
                      IntegerCase{"EmptyValue", {{"K", ""}}, -1},
                      IntegerCase{"Overflow", {{"K", "99999999999"}}, INT_MAX}),
    [](const auto &p) { return std::string(p.param.name); });

// ---- CGI URL ----

struct UrlCase {
    const char *name;
    QString host;
    const char *expected;   // nullptr: no URL
};

class CgiUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CgiUrl, IsFormedOrRefused)
{
    const std::optional<QUrl> url = Cmd::varnickCgiUrl(GetParam().host, nullptr);
    if (!GetParam().expected) {
        EXPECT_FALSE(url) << url->toString().toStdString();
        return;
    }
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toEncoded(), QByteArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, CgiUrl,
    ::testing::Values(UrlCase{"IPv4", "192.168.0.5", "http://192.168.0.5/cgi-bin/varnick.exe"},
                      UrlCase{"HostName", "printer.local", "http://printer.local/cgi-bin/varnick.exe"},
                      UrlCase{"IPv6WithZone", "fe80::1%en0", "http://[fe80::1%25en0]/cgi-bin/varnick.exe"},
                      UrlCase{"IPv6Loopback", "::1", "http://[::1]/cgi-bin/varnick.exe"},
                      UrlCase{"Empty", "", nullptr},
                      UrlCase{"Slash", "evil/path", nullptr},
                      UrlCase{"UserInformation", "user@printer", nullptr},
                      UrlCase{"Query", "printer?x=1", nullptr},
                      UrlCase{"Fragment", "printer#x", nullptr},
                      UrlCase{"Space", "printer local", nullptr},
                      UrlCase{"LineFeed", "printer\nHost: x", nullptr},
                      UrlCase{"NotAnIPv6Literal", "gg::1", nullptr}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(CgiUrlPort, ComesFromTheEnvironmentWhenSet)
{
    qputenv(Cmd::serverPortVariable, "8080");
    const auto v4 = Cmd::varnickCgiUrl(QStringLiteral("127.0.0.2"), nullptr);
    const auto v6 = Cmd::varnickCgiUrl(QStringLiteral("::1"), nullptr);
    qunsetenv(Cmd::serverPortVariable);
    ASSERT_TRUE(v4 && v6);
    EXPECT_EQ(v4->toEncoded(), QByteArray("http://127.0.0.2:8080/cgi-bin/varnick.exe"));
    EXPECT_EQ(v6->toEncoded(), QByteArray("http://[::1]:8080/cgi-bin/varnick.exe"));
}

// ---- IPv6 expansion ----

struct Ip6Case {
    const char *address;
    const char *expected;
};
void PrintTo(const Ip6Case &c, std::ostream *os) { *os << c.address; }

class Ip6Normalization : public ::testing::TestWithParam<Ip6Case> {};

TEST_P(Ip6Normalization, GivesEightGroupsOfFourDigits)
{
    EXPECT_EQ(Cmd::ip6Normalization(QString::fromLatin1(GetParam().address)), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, Ip6Normalization,
    ::testing::Values(Ip6Case{"fe80::1", "fe80:0000:0000:0000:0000:0000:0000:0001"},
                      Ip6Case{"::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
                      Ip6Case{"::", "0000:0000:0000:0000:0000:0000:0000:0000"},
                      Ip6Case{"1::", "0001:0000:0000:0000:0000:0000:0000:0000"},
                      Ip6Case{"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008"},
                      Ip6Case{"fe80:0:0:0:0:0:0:1", "fe80:0000:0000:0000:0000:0000:0000:0001"},
                      Ip6Case{"FE80::1%en0", "fe80:0000:0000:0000:0000:0000:0000:0001"},
                      Ip6Case{"2001:db8::8:800:200c:417a", "2001:0db8:0000:0000:0008:0800:200c:417a"}));

struct DigitCase {
    std::optional<QString> group;
    std::optional<QString> expected;
};
void PrintTo(const DigitCase &c, std::ostream *os) { *os << (c.group ? '"' + c.group->toStdString() + '"' : "(none)"); }

class ConvertTo4Digit : public ::testing::TestWithParam<DigitCase> {};

TEST_P(ConvertTo4Digit, ReadsLeadingHexDigits)
{
    EXPECT_EQ(Cmd::convertTo4Digit(GetParam().group), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ConvertTo4Digit,
    ::testing::Values(DigitCase{QStringLiteral("1"), QStringLiteral("0001")},
                      DigitCase{QStringLiteral("fe80"), QStringLiteral("fe80")},
                      DigitCase{QStringLiteral("12345"), QStringLiteral("12345")},
                      DigitCase{QStringLiteral("00AB"), QStringLiteral("00ab")},
                      DigitCase{QStringLiteral("1%25en0"), QStringLiteral("0001")},
                      DigitCase{QStringLiteral("*"), QStringLiteral("0000")},
                      DigitCase{std::nullopt, std::nullopt}));

// ---- System proxy rule ----

struct ProxyCase {
    const char *name;
    const char *url;
    std::optional<QStringList> exceptions;
    bool throughProxy;
    int enable = 1;
};

class ProxyExceptions : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyExceptions, DecideWhetherTheProxyApplies)
{
    const ProxyCase &c = GetParam();
    SystemProxySettings settings;
    settings.httpEnable = c.enable;
    settings.httpProxy = QStringLiteral("proxy.example");
    settings.httpPort = 3128;
    settings.exceptionsList = c.exceptions;
    EXPECT_EQ(Cmd::usesProxy(QUrl(QString::fromLatin1(c.url)), settings), c.throughProxy);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ProxyExceptions,
    ::testing::Values(
        // Entries as users write them in no_proxy.
        ProxyCase{"LocalhostGoesDirect", "http://localhost/cgi-bin/varnick.exe", QStringList{"localhost"}, false},
        ProxyCase{"NameCoversItsSubdomains", "http://print.example.com/x", QStringList{"example.com"}, false},
        ProxyCase{"NameItself", "http://example.com/x", QStringList{"example.com"}, false},
        ProxyCase{"NameIsNoPrefix", "http://example.com.evil.org/x", QStringList{"example.com"}, true},
        ProxyCase{"NameIsASuffixOfWholeLabels", "http://badexample.com/x", QStringList{"example.com"}, true},
        ProxyCase{"LeadingDot", "http://a.b.local/x", QStringList{".local"}, false},
        ProxyCase{"LeadingStarDot", "http://printer.local/x", QStringList{"*.local"}, false},
        ProxyCase{"CaseAndTrailingDot", "http://Print.Example.COM./x", QStringList{"example.com"}, false},
        ProxyCase{"HostAndPort", "http://print.example.com:8080/x", QStringList{"print.example.com:8080"}, false},
        ProxyCase{"HostAndOtherPort", "http://print.example.com/x", QStringList{"print.example.com:8080"}, true},
        ProxyCase{"Address", "http://127.0.0.2:8080/cgi-bin/varnick.exe", QStringList{"127.0.0.2"}, false},
        ProxyCase{"OtherAddress", "http://127.0.0.3/x", QStringList{"127.0.0.2"}, true},
        ProxyCase{"AddressIsNoName", "http://10.127.0.2/x", QStringList{"127.0.0.2"}, true},
        ProxyCase{"RangeV4", "http://10.20.30.40/x", QStringList{"10.0.0.0/8"}, false},
        ProxyCase{"OutsideRangeV4", "http://11.0.0.1/x", QStringList{"10.0.0.0/8"}, true},
        ProxyCase{"RangeV6", "http://[fe80::1%25en0]/x", QStringList{"fe80::/10"}, false},
        ProxyCase{"IPv6InAnotherForm", "http://[fe80::1]/cgi-bin/varnick.exe", QStringList{"fe80:0:0:0:0:0:0:1"}, false},
        ProxyCase{"IPv6InBracketsWithPort", "http://[::1]:631/x", QStringList{"[::1]:631"}, false},
        ProxyCase{"IPv6WithZoneAndOtherAddress", "http://[fe80::1%25en0]/cgi-bin/varnick.exe", QStringList{"fe80::2"}, true},
        ProxyCase{"StarAlone", "http://anything.example/x", QStringList{"*"}, false},
        ProxyCase{"BlanksAndEmptyEntries", "http://printer.local/x", QStringList{"", " printer.local "}, false},
        // The system settings' piece rule still serves entries with "*" inside.
        ProxyCase{"WildcardPieces", "http://10.1.2.3/cgi-bin/varnick.exe", QStringList{"10.*.*.*"}, false},
        ProxyCase{"WildcardPiecesMiss", "http://11.1.2.3/cgi-bin/varnick.exe", QStringList{"10.*.*.*"}, true},
        ProxyCase{"LaterEntryMatches", "http://printer.local/x", QStringList{"other.net", "printer.local"}, false},
        ProxyCase{"NoExceptionList", "http://printer.local/x", std::nullopt, true},
        ProxyCase{"EmptyExceptionList", "http://printer.local/x", QStringList{}, true},
        ProxyCase{"ProxyDisabled", "http://printer.local/x", std::nullopt, false, 0}),
    [](const auto &p) { return std::string(p.param.name); });

struct EnvironmentCase {
    const char *name;
    QStringList variables;   // NAME=VALUE
    int enable;
    QString host;
    int port;
    std::optional<QStringList> exceptions;
};

class ProxyEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(ProxyEnvironment, MapsToTheFourKeys)
{
    QProcessEnvironment environment;
    for (const QString &variable : GetParam().variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    const SystemProxySettings settings = SystemProxySettings::fromEnvironment(environment);
    EXPECT_EQ(settings.httpEnable, GetParam().enable);
    if (settings.httpEnable != 1)
        return;
    EXPECT_EQ(settings.httpProxy, GetParam().host);
    EXPECT_EQ(settings.httpPort, GetParam().port);
    EXPECT_EQ(settings.exceptionsList, GetParam().exceptions);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, ProxyEnvironment,
    ::testing::Values(
        EnvironmentCase{"None", {}, 0, {}, 0, std::nullopt},
        EnvironmentCase{"UrlWithPort", {"http_proxy=http://proxy.example:3128/"}, 1, "proxy.example", 3128, std::nullopt},
        EnvironmentCase{"UpperCaseWithoutPort", {"HTTP_PROXY=proxy.example"}, 1, "proxy.example", 80, std::nullopt},
        EnvironmentCase{"CredentialsAreDropped", {"http_proxy=http://u:secret@proxy.example:8080"}, 1, "proxy.example", 8080, std::nullopt},
        EnvironmentCase{"Exceptions", {"http_proxy=proxy.example:3128", "no_proxy=localhost, .local,10.1.2.3,"}, 1,
                        "proxy.example", 3128, QStringList{"localhost", ".local", "10.1.2.3"}},
        EnvironmentCase{"StarMeansNoProxy", {"http_proxy=proxy.example:3128", "no_proxy=*"}, 0, {}, 0, std::nullopt},
        EnvironmentCase{"NotAUrl", {"http_proxy=http://[broken"}, 0, {}, 0, std::nullopt}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
