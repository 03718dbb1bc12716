#include "URLEncodingExtensionMethods.h"

#include <gmock/gmock.h>

using namespace URLEncodingExtensionMethods;

namespace {

struct EncodeCase {
    const char *title;
    QString text;
    StringEncoding encoding;
    QString encoded;
    friend void PrintTo(const EncodeCase &c, std::ostream *os) { *os << c.title; }
};

class UrlEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncode, PercentEncodes)
{
    EXPECT_EQ(urlEncodedString(GetParam().text, GetParam().encoding), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UrlEncode,
    ::testing::Values(
        EncodeCase{"UnreservedStay", "Az09-._~", StringEncoding::UTF8, "Az09-._~"},
        EncodeCase{"ReservedAreEscaped", ":/?#[]@!$&'()*+,;=", StringEncoding::UTF8,
                   "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        EncodeCase{"BlankAndPercent", "50 %", StringEncoding::UTF8, "50%20%25"},
        EncodeCase{"Utf8", "\u00e9\u65e5", StringEncoding::UTF8, "%C3%A9%E6%97%A5"},
        EncodeCase{"ShiftJis", "\u65e5\u672c", StringEncoding::ShiftJIS, "%93%FA%96%7B"},
        EncodeCase{"Latin1", "\u00e9", StringEncoding::ISOLatin1, "%E9"},
        EncodeCase{"LossyWhenTheEncodingCannotHoldIt", "a\u20ac", StringEncoding::ISOLatin1, "a%3F"},
        EncodeCase{"Utf8WhenTheEncodingIsUnknown", "\u00e9", StringEncoding(999), "%C3%A9"}),
    [](const auto &c) { return std::string(c.param.title); });

struct DecodeCase {
    const char *title;
    QString text;
    StringEncoding encoding;
    QString decoded;
    friend void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.title; }
};

class UrlDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(UrlDecode, ReplacesEscapes)
{
    EXPECT_EQ(urlDecodedString(GetParam().text, GetParam().encoding), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UrlDecode,
    ::testing::Values(
        DecodeCase{"Utf8", "a%20b%C3%A9%e6%97%a5", StringEncoding::UTF8, "a b\u00e9\u65e5"},
        DecodeCase{"PlusStays", "a+b", StringEncoding::UTF8, "a+b"},
        DecodeCase{"ShiftJis", "%93%FA%96%7B", StringEncoding::ShiftJIS, "\u65e5\u672c"},
        DecodeCase{"TruncatedSequenceLeavesTextUnchanged", "x%E6%97", StringEncoding::UTF8, "x%E6%97"},
        DecodeCase{"MalformedEscapeLeavesTextUnchanged", "100%zz", StringEncoding::UTF8, "100%zz"},
        DecodeCase{"PercentAtTheEndLeavesTextUnchanged", "100%", StringEncoding::UTF8, "100%"},
        DecodeCase{"UnknownEncodingLeavesTextUnchanged", "%41", StringEncoding(999), "%41"}),
    [](const auto &c) { return std::string(c.param.title); });

TEST(UrlEncoding, RoundTripsInTheServerEncoding)
{
    const QString text = "Job name: \u00e9t\u00e9 & 100% \u65e5\u672c";
    EXPECT_EQ(urlDecodedString(urlEncodedString(text, StringEncoding::UTF8), StringEncoding::UTF8), text);
}

} // namespace
