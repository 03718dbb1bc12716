/*
 * Checks the conversion of text to and from several code pages, byte for byte, and the choice of
 * the preferred language from stored defaults. The table of cases runs both directions for each
 * encoding, while separate tests cover text or bytes that have no counterpart.
 */
#include "CodePageConverter.h"
#include "PreferredLanguage.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

struct CodePageCase {
    StringEncoding encoding;
    const char *utf8;
    QByteArray bytes;
};

void PrintTo(const CodePageCase &c, std::ostream *os)
{
    *os << CodePageConverter::iconvName(c.encoding).toStdString();
}

class CodePageRoundTrip : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageRoundTrip, EncodesAndDecodes)
{
    const CodePageCase &c = GetParam();
    const QString text = QString::fromUtf8(c.utf8);
    EXPECT_EQ(CodePageConverter::encode(text, c.encoding).value_or("<none>"), c.bytes);
    EXPECT_EQ(CodePageConverter::decode(c.bytes, c.encoding).value_or("<none>"), text);
}

INSTANTIATE_TEST_SUITE_P(All, CodePageRoundTrip, ::testing::Values(
    CodePageCase{StringEncoding::WindowsShiftJIS, "\xe3\x81\x82", QByteArray("\x82\xa0")},
    CodePageCase{StringEncoding::JapaneseEUC, "\xe3\x81\x82", QByteArray("\xa4\xa2")},
    CodePageCase{StringEncoding::WindowsLatin1, "\xe2\x82\xac", QByteArray("\x80")},
    CodePageCase{StringEncoding::DOSLatin1, "\xc3\xa9", QByteArray("\x82")},
    CodePageCase{StringEncoding::MacOSRoman, "\xc3\xa9", QByteArray("\x8e")},
    CodePageCase{StringEncoding::ChineseGBK, "\xe4\xb8\xad", QByteArray("\xd6\xd0")},
    CodePageCase{StringEncoding::UTF8, "\xc3\xa9", QByteArray("\xc3\xa9")}));

TEST(CodePageConverter, UnrepresentableTextFailsOrBecomesQuestionMarks)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\x82b" would
    // be read as one escape.
    const QString text = QString::fromUtf8("a\xe3\x81\x82" "b");
    EXPECT_FALSE(CodePageConverter::encode(text, StringEncoding::WindowsLatin1).has_value());
    // The replacement goes by character, not by byte: three UTF-8 bytes become one question mark.
    EXPECT_EQ(CodePageConverter::encodeLossy(text, StringEncoding::WindowsLatin1), "a?b");
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so decoding must fail.
    EXPECT_FALSE(CodePageConverter::decode(QByteArray("\xff\xfe\xfd", 3), StringEncoding::UTF8).has_value());
}

TEST(PreferredLanguage, StoredLanguagesComeFirst)
{
    QTemporaryDir dir;
    // These defaults live in the temporary folder, so the standard ones stay untouched.
    UserDefaults defaults("com.example.lang", dir.path());
    defaults.setObject("AppleLanguages", PlistValue::fromStringList({"ja", "en"}));
    EXPECT_EQ(PreferredLanguage::first(defaults), "ja");
    EXPECT_TRUE(PreferredLanguage::isJapanese(PreferredLanguage::first(defaults)));
    EXPECT_FALSE(PreferredLanguage::isJapanese("en-US"));
}
