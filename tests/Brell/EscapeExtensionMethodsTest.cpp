/*
 * Escapes text for use in a script string and takes the escapes away again. Tables of cases fix
 * each direction by itself, and a last test joins the two.
 */
#include "EscapeExtensionMethods.h"

#include <gmock/gmock.h>

namespace {

// The yen sign takes the place of the backslash in Japanese character sets, so it is escaped like
// one.
const QString yen = QString(QChar(0x00A5));

struct EscapeCase {
    const char *title;
    QString text;
    QString escaped;
    // Google Test finds this by argument type and prints the title in place of the whole case.
    friend void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.title; }
};

class ScriptStringEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ScriptStringEscape, Escape)
{
    EXPECT_EQ(EscapeExtensionMethods::escape(GetParam().text), GetParam().escaped);
}

// In MixedRun each of the four characters becomes two: quote, backslash, yen and quote give eight
// characters, with four backslashes in the middle.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptStringEscape,
    ::testing::Values(EscapeCase{"OneQuote", "\"", "\\\""},
                      EscapeCase{"EndsInBackslash", "C:\\", "C:\\\\"},
                      EscapeCase{"YenBecomesTwoBackslashes", "a" + yen + "b", "a\\\\b"},
                      EscapeCase{"MixedRun", "\"\\" + yen + "\"", "\\\"\\\\\\\\\\\""},
                      EscapeCase{"PlainTextStays", "Job 1 %@ <x>", "Job 1 %@ <x>"},
                      EscapeCase{"Empty", "", ""}),
    [](const auto &c) { return std::string(c.param.title); });

struct UnEscapeCase {
    const char *title;
    QString text;
    QString plain;
    friend void PrintTo(const UnEscapeCase &c, std::ostream *os) { *os << c.title; }
};

class ScriptStringUnEscape : public ::testing::TestWithParam<UnEscapeCase> {};

TEST_P(ScriptStringUnEscape, UnEscape)
{
    EXPECT_EQ(EscapeExtensionMethods::unEscape(GetParam().text), GetParam().plain);
}

// A backslash followed by n gives the letter n, not a line feed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptStringUnEscape,
    ::testing::Values(UnEscapeCase{"TwoBackslashesGiveOne", "a\\\\b", "a\\b"},
                      UnEscapeCase{"AnyCharacterAfterBackslashStays", "\\n\\\"", "n\""},
                      UnEscapeCase{"TrailingBackslashRemoved", "ab\\", "ab"},
                      UnEscapeCase{"NoBackslash", "plain", "plain"}),
    [](const auto &c) { return std::string(c.param.title); });

TEST(ScriptStringEscape, UnEscapeUndoesEscape)
{
    // No yen sign here: it would come back as a backslash.
    const QString text = "say \"hi\" \\ there";
    EXPECT_EQ(EscapeExtensionMethods::unEscape(EscapeExtensionMethods::escape(text)), text);
}

} // namespace
