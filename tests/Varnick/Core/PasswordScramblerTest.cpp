/*
 * Checks a reversible scrambling of ASCII passwords into lower-case hex text. The result opens
 * with a start byte, and each further byte depends on the one before it and on the next byte of a
 * repeating key. Tests pass a fixed start value to get repeatable output or let the scrambler
 * choose one. Further cases cover refused input, malformed values and the setting that supplies
 * the key.
 */
#include "PasswordScrambler.h"

#include "Bundle.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using namespace PasswordScrambler;

const QByteArray testKey = "ScramblerTestKey0123";

QString scrambled(const QString &text, int start, const QByteArray &key = testKey)
{
    // The lambda replaces the scrambler's own choice of start value, which makes the output
    // predictable.
    const Result<QString> result = encryptString(key, text, [start] { return start; });
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.ok() ? result.value() : QString();
}

QString printableAscii()
{
    QString text;
    // Runs from the blank to '~', 95 characters; 0x7F is a control character and is left out.
    for (char c = 0x20; c < 0x7F; ++c)
        text += QLatin1Char(c);
    return text;
}

struct RoundTripCase {
    const char *name;
    QString text;
    int start;
};
void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.name; }
class ScramblerRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};
TEST_P(ScramblerRoundTrip, GivesTheTextBack)
{
    const RoundTripCase &c = GetParam();
    const QString value = scrambled(c.text, c.start);
    // Two hex digits for the start byte and two for each character, so 20 characters give 42
    // digits.
    EXPECT_EQ(value.size(), 2 + 2 * c.text.size());
    EXPECT_EQ(value, value.toLower());
    EXPECT_EQ(decryptString(testKey, value), c.text);
}
INSTANTIATE_TEST_SUITE_P(
    All, ScramblerRoundTrip,
    ::testing::Values(RoundTripCase{"Empty", "", 0}, RoundTripCase{"TwentyCharacters", "abcdefghijklmnopqrst", 17},
                      RoundTripCase{"TwentyOneCharactersWrapTheKey", "abcdefghijklmnopqrstu", 254},
                      RoundTripCase{"EveryPrintableCharacter", printableAscii(), 128},
                      RoundTripCase{"ControlCharacters", "\x01\t\x7f", 3}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PasswordScrambler, GoldenVectors)
{
    // Worked out by hand from the algorithm: (start + 'a') % 255 = 113, 113 ^ 'S' = 0x22, ...
    EXPECT_EQ(scrambled("ab", 0x10), "1022e7");
    // The 21st byte is mixed with key byte 0 again.
    EXPECT_EQ(scrambled("abcdefghijklmnopqrstu", 0xFE), "fe33f628ed3ec642cf4be128e721c451b81abd0344ea");
    // Only the first key byte differs, but since each output byte feeds the next, the change
    // carries on beyond the first byte.
    EXPECT_EQ(scrambled("abcdefghijklmnopqrstu", 0xFE, "XcramblerTestKey0123"),
              "fe38f92ff235f90d100b21e925e61ee820a125aa2cf9");
}

TEST(PasswordScrambler, RandomStartValuesReadBack)
{
    // The start value is not fixed here, so repeated rounds try a range of them; decryption takes
    // it from the value itself.
    for (int i = 0; i < 50; ++i) {
        const Result<QString> value = encryptString(testKey, "secret");
        ASSERT_TRUE(value.ok());
        EXPECT_EQ(decryptString(testKey, *value), "secret");
    }
}

TEST(PasswordScrambler, AnotherKeyGivesOtherTextOrNothing)
{
    const QString value = scrambled(printableAscii(), 99);
    const std::optional<QString> other = decryptString("AnotherKeyAltogether", value);
    // The value carries nothing that identifies its key, so a wrong key may still yield some text;
    // the test asks only that it is not the original.
    EXPECT_NE(other, std::optional<QString>(printableAscii()));
}

TEST(PasswordScrambler, RefusesTextOutsideAscii)
{
    Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));  // the message
    // The last text is one character with code zero, not an empty string, and has to be refused
    // like the others.
    for (const QString &text : {QStringLiteral("caf\u00e9"), QStringLiteral("\u5bc6"), QString(QChar(0))}) {
        const Result<QString> value = encryptString(testKey, text, [] { return 0; });
        EXPECT_FALSE(value.ok());
        EXPECT_EQ(value.error(), "A password can hold only ASCII letters, digits and signs; remove the other characters "
                                 "and try again.");
        // The message may be shown or logged, so it must not repeat the password.
        EXPECT_FALSE(value.error().contains(text));
    }
}

struct NotScrambledCase {
    const char *name;
    QString text;
};
void PrintTo(const NotScrambledCase &c, std::ostream *os) { *os << c.name; }
class NotAScrambledValue : public ::testing::TestWithParam<NotScrambledCase> {};
TEST_P(NotAScrambledValue, GivesNothing)
{
    EXPECT_FALSE(decryptString(testKey, GetParam().text).has_value());
}
// Common number parsers accept a sign or a leading blank, so "+2" and " 2" would pass as a byte
// unless both characters are checked to be hex digits. "1022e" is a good value that lost its last
// digit.
INSTANTIATE_TEST_SUITE_P(
    All, NotAScrambledValue,
    ::testing::Values(NotScrambledCase{"Empty", ""}, NotScrambledCase{"OneDigit", "a"},
                      NotScrambledCase{"OddLength", "1022e"}, NotScrambledCase{"NonHexCharacter", "10zz"},
                      NotScrambledCase{"SignInsideAPair", "10+2"}, NotScrambledCase{"BlankInsideAPair", "10 2"},
                      NotScrambledCase{"PlainText", "password"}, NotScrambledCase{"NonLatinCharacter", "10\u00e9e"},
                      // 0x53 ^ 'S' after 0xff unscrambles to a zero byte; 0xff ^ 'S' after 0 to 0xac, outside ASCII.
                      NotScrambledCase{"ZeroByte", "ff53"}, NotScrambledCase{"OutsideAscii", "00ff"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PasswordScrambler, KeyIsASettingWithItsDefault)
{
    UserDefaults &defaults = UserDefaults::standard();
    // The settings object is shared by the process, so the key is cleared before the default is
    // checked and again at the end for later tests.
    defaults.removeObjectForKey(scramblerKeySetting);
    EXPECT_EQ(scramblerKey(), defaultScramblerKey);
    EXPECT_EQ(defaultScramblerKey.size(), 20);
    defaults.setObject(scramblerKeySetting, "SiteKeyOfTwentyChars");
    EXPECT_EQ(scramblerKey(), "SiteKeyOfTwentyChars");
    defaults.setObject(scramblerKeySetting, "");
    EXPECT_EQ(scramblerKey(), defaultScramblerKey);
    defaults.removeObjectForKey(scramblerKeySetting);
}

}
