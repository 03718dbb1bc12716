/*
 * Parses number patterns and checks the text they produce for decimal numbers, always with a point
 * for decimals and a comma for groups. Patterns outside the supported syntax must give no format
 * at all. The last test changes the application's default locale to show that neither formatting
 * nor parsing depends on it.
 */
#include "NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char *pattern;
    const char *number;
    const char *text;
};
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.number << " as " << c.pattern; }
class NumberFormatPattern : public ::testing::TestWithParam<FormatCase> {};
TEST_P(NumberFormatPattern, WritesWithPointAndComma)
{
    const FormatCase &c = GetParam();
    const auto format = NumberFormat::fromPattern(QString::fromUtf8(c.pattern));
    // The assertion guards the dereference below: a refused pattern ends the row here.
    ASSERT_TRUE(format) << c.pattern;
    EXPECT_EQ(format->format(*DecimalNumber::fromText(QString::fromUtf8(c.number))), QString::fromUtf8(c.text))
        << c.pattern << " " << c.number;
}
// Ties go to the even digit: 0.25 gives 0.2 and 0.35 gives 0.4. A result of zero loses its sign,
// so -0.4 under "0" is "0", while -1.005 keeps it as -1.00. "0" forces a digit and "#" does not,
// so 0.5 under "#.##" is ".5". Two quotes stand for one literal quote.
INSTANTIATE_TEST_SUITE_P(
    All, NumberFormatPattern,
    ::testing::Values(FormatCase{"0.0", "1.5", "1.5"}, FormatCase{"0.0", "15", "15.0"},
                      FormatCase{"0.0", "0.25", "0.2"}, FormatCase{"0.0", "0.35", "0.4"},
                      FormatCase{"0", "2.5", "2"}, FormatCase{"0", "-0.4", "0"},
                      FormatCase{"0.00", "-1.005", "-1.00"}, FormatCase{"#.##", "0.5", ".5"},
                      FormatCase{"#.##", "2", "2"}, FormatCase{"#", "0", "0"}, FormatCase{"0.0#", "1.256", "1.26"},
                      FormatCase{"0.0#", "1.2", "1.2"}, FormatCase{"000", "7", "007"},
                      FormatCase{"#,##0.00", "1234567.891", "1,234,567.89"}, FormatCase{"#,##0", "999", "999"},
                      FormatCase{"#,##0", "-1000", "-1,000"}, FormatCase{"0 'mm'", "12", "12 mm"},
                      FormatCase{"x0", "3", "x3"}, FormatCase{"0''", "3", "3'"},
                      FormatCase{"'#'0", "3", "#3"}, FormatCase{".00", "0.5", ".50"}));

class NumberFormatRefused : public ::testing::TestWithParam<const char *> {};
TEST_P(NumberFormatRefused, PatternsOutsideTheSyntax)
{
    EXPECT_FALSE(NumberFormat::fromPattern(QString::fromUtf8(GetParam()))) << GetParam();
}
// Optional digits may stand only on the outer sides, so "0#" and "0.#0" are refused, as are an
// unclosed quote and a second section after a semicolon.
INSTANTIATE_TEST_SUITE_P(All, NumberFormatRefused,
                         ::testing::Values("", "mm", "0%", "0.0E0", "0;-0", "0#", "0.#0", "#,", "'0", "0.05",
                                           "\u00A4#,##0.00", "*x0"));

TEST(NumberFormat, IgnoresTheUserLanguage)
{
    const QLocale saved;
    // German swaps the two signs: code that followed the default locale would write 1.234,5 and
    // would read "1234,5" as a number.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto format = NumberFormat::fromPattern(u"#,##0.0");
    ASSERT_TRUE(format);
    const QString text = format->format(*DecimalNumber::fromText(u"1234.5"));
    const bool commaRead = DecimalNumber::fromText(u"1234,5").has_value();
    QLocale::setDefault(saved);
    EXPECT_EQ(text, "1,234.5");
    EXPECT_FALSE(commaRead);
}

} // namespace
