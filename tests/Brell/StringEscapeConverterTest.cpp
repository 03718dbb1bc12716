#include "StringEscapeConverter.h"

#include <gmock/gmock.h>

namespace {

const QString yen = QString(QChar(0x00A5));
const QString lineSeparator = QString(QChar(0x2028));

struct PairCase {
    const char *title;
    std::vector<std::pair<QString, QString>> pairs;   // typed -> stored, in table order
    QString typed;
    QString stored;     // escape(typed)
    QString shown;      // unEscape(stored)
    friend void PrintTo(const PairCase &c, std::ostream *os) { *os << c.title; }
};

class ConverterWalk : public ::testing::TestWithParam<PairCase> {};

TEST_P(ConverterWalk, EscapesAndUnescapesInTableOrder)
{
    StringEscapeConverter converter = StringEscapeConverter::emptyConverter();
    for (const auto &[typed, stored] : GetParam().pairs)
        converter.replace(typed, stored);
    EXPECT_EQ(converter.escape(GetParam().typed), GetParam().stored);
    EXPECT_EQ(converter.unEscape(GetParam().stored), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ConverterWalk,
    ::testing::Values(
        PairCase{"LongerPairFirstWins", {{"ab", "X"}, {"a", "Y"}}, "aab", "YX", "aab"},
        PairCase{"ShorterPairFirstWins", {{"a", "Y"}, {"ab", "X"}}, "aab", "YYb", "aab"},
        PairCase{"OutputIsNotWalkedAgain", {{"a", "b"}, {"b", "c"}}, "ab", "bc", "ab"},
        PairCase{"CaseMatters", {{"a", "1"}}, "aA", "1A", "aA"},
        PairCase{"EmptyTableCopies", {}, "text", "text", "text"},
        PairCase{"EmptyFormNeverMatches", {{"", "Z"}, {"x", ""}}, "xy", "y", "y"},
        PairCase{"FirstStoredFormWinsBack", {{"1", "#"}, {"2", "#"}}, "12", "##", "11"}),
    [](const auto &c) { return std::string(c.param.title); });

struct StandardCase {
    const char *title;
    bool japanese;
    QString typed;
    QString stored;
    QString shown;
    friend void PrintTo(const StandardCase &c, std::ostream *os) { *os << c.title; }
};

class StandardEscapeRule : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardEscapeRule, StoresAndShows)
{
    StringEscapeConverter converter;
    converter.addStandardEscapeRule(GetParam().japanese);
    EXPECT_EQ(converter.escape(GetParam().typed), GetParam().stored);
    EXPECT_EQ(converter.unEscape(GetParam().stored), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, StandardEscapeRule,
    ::testing::Values(
        StandardCase{"JapaneseYenComesBackAsYen", true, yen, "\\\\", yen},
        StandardCase{"JapaneseBackslashComesBackAsYen", true, "\\", "\\\\", yen},
        StandardCase{"OtherBackslashComesBackAsBackslash", false, "\\", "\\\\", "\\"},
        StandardCase{"OtherYenComesBackAsBackslash", false, yen, "\\\\", "\\"},
        StandardCase{"QuoteAndLineBreaks", false, "a\"b\nc" + lineSeparator + "d", "a\\\"b\\nc\\nd", "a\"b\nc\nd"},
        StandardCase{"PercentStaysAsItStands", true, "100% %@", "100% %@", "100% %@"}),
    [](const auto &c) { return std::string(c.param.title); });

TEST(StringEscapeConverter, LoneBackslashAtTheEndIsCopiedBack)
{
    StringEscapeConverter converter;
    converter.addStandardEscapeRule(false);
    EXPECT_EQ(converter.unEscape("a\\"), "a\\");
    EXPECT_EQ(converter.replacePattern().size(), 6u);
}

} // namespace
