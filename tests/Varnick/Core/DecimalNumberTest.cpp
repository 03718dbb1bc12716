/*
 * Runs number texts through parsing, multiplication, division and rounding, and compares the
 * printed result with the expected digits, so that no comparison passes through binary floating
 * point. The cases sit in tables that drive parameterised tests. A null expected text stands for
 * "no value", and the helpers turn it and an empty result into the same marker, so one comparison
 * covers both success and refusal.
 */
#include "DecimalNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const char *const none = nullptr;

std::optional<DecimalNumber> parse(const char *text)
{
    return DecimalNumber::fromText(QString::fromUtf8(text));
}

// The marker must match the one in expected(), since refused input is recognised by the two
// strings being equal.
QString textOf(const std::optional<DecimalNumber> &number)
{
    return number ? number->toString() : QStringLiteral("<none>");
}

QString expected(const char *text)
{
    return text ? QString::fromUtf8(text) : QStringLiteral("<none>");
}

struct TextCase {
    const char *text;
    const char *plain;  // none: not a number
};
// GoogleTest finds this overload through the namespace of its argument and uses it to name the
// failing row; without it the struct would be printed as raw bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
class DecimalFromText : public ::testing::TestWithParam<TextCase> {};
TEST_P(DecimalFromText, ReadsCLocaleTextExactly)
{
    EXPECT_EQ(textOf(parse(GetParam().text)), expected(GetParam().plain)) << GetParam().text;
}
// An exponent shifts the point: "15E-3" is 15 times 10^-3, printed as 0.015. In the 39-digit row
// the last digit, 5, is rounded away, the digit before it goes from 8 to 9, and a zero keeps the
// magnitude. Trailing text, a second point or an exponent without digits refuses the whole input.
INSTANTIATE_TEST_SUITE_P(
    All, DecimalFromText,
    ::testing::Values(TextCase{"1.5", "1.5"}, TextCase{"  -0012.500 ", "-12.5"}, TextCase{"+7", "7"},
                      TextCase{".25", "0.25"}, TextCase{"3.", "3"}, TextCase{"1.5e3", "1500"},
                      TextCase{"15E-3", "0.015"}, TextCase{"0.1", "0.1"}, TextCase{"-0", "0"},
                      TextCase{"0e-500", "0"},
                      // 39 significant digits round to 38, halves away from zero
                      TextCase{"123456789012345678901234567890123456785", "123456789012345678901234567890123456790"},
                      TextCase{"1,5", none}, TextCase{"1.5mm", none}, TextCase{"", none}, TextCase{".", none},
                      TextCase{"-", none}, TextCase{"1e", none}, TextCase{"e5", none}, TextCase{"1.2.3", none},
                      TextCase{"1e165", none}, TextCase{"1e-129", none}, TextCase{"1e999999", none}));

struct ArithmeticCase {
    const char *left;
    char operation;  // '*' or '/'
    const char *right;
    const char *result;  // none: no value
};
void PrintTo(const ArithmeticCase &c, std::ostream *os) { *os << c.left << ' ' << c.operation << ' ' << c.right; }
class DecimalArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};
TEST_P(DecimalArithmetic, IsExactWithinThirtyEightDigits)
{
    const ArithmeticCase &c = GetParam();
    // Both operands are dereferenced unchecked, so a row may hold only operands that parse; a
    // refusal can be expected of the result alone.
    const DecimalNumber left = *parse(c.left);
    const DecimalNumber right = *parse(c.right);
    const auto result = c.operation == '*' ? left.multiplied(right) : left.divided(right);
    EXPECT_EQ(textOf(result), expected(c.result)) << c.left << c.operation << c.right;
}
// A quotient that does not end is rounded at the 38th digit: 1/3 ends in 3, 2/3 in 7. Results out
// of range give no value in both directions: 1e100 times 1e100 would be 1e200, and 1e-100 times
// 1e-100 is refused too, not flushed to zero.
INSTANTIATE_TEST_SUITE_P(
    All, DecimalArithmetic,
    ::testing::Values(ArithmeticCase{"1.5", '*', "10", "15"}, ArithmeticCase{"0.1", '*', "3", "0.3"},
                      ArithmeticCase{"-2.5", '*', "0.4", "-1"}, ArithmeticCase{"0", '*', "-3", "0"},
                      ArithmeticCase{"15", '/', "10", "1.5"}, ArithmeticCase{"1", '/', "8", "0.125"},
                      ArithmeticCase{"-1", '/', "4", "-0.25"}, ArithmeticCase{"0", '/', "7", "0"},
                      ArithmeticCase{"1", '/', "3", "0.33333333333333333333333333333333333333"},
                      ArithmeticCase{"2", '/', "3", "0.66666666666666666666666666666666666667"},
                      ArithmeticCase{"-2", '/', "3", "-0.66666666666666666666666666666666666667"},
                      ArithmeticCase{"1234.5", '/', "0.05", "24690"}, ArithmeticCase{"1", '/', "0", none},
                      ArithmeticCase{"1e100", '*', "1e100", none}, ArithmeticCase{"1e-100", '*', "1e-100", none}));

struct RoundingCase {
    const char *number;
    int places;
    const char *halfAway;
    const char *halfEven;
};
void PrintTo(const RoundingCase &c, std::ostream *os) { *os << c.number << " to " << c.places; }
class DecimalRounding : public ::testing::TestWithParam<RoundingCase> {};
// Each number is rounded in both modes; the two answers may differ only where the dropped part is
// exactly half a unit.
TEST_P(DecimalRounding, RoundsToPlaces)
{
    const RoundingCase &c = GetParam();
    const DecimalNumber n = *parse(c.number);
    EXPECT_EQ(n.rounded(c.places, DecimalNumber::Rounding::HalfAwayFromZero).toString(), c.halfAway) << c.number;
    EXPECT_EQ(n.rounded(c.places, DecimalNumber::Rounding::HalfEven).toString(), c.halfEven) << c.number;
}
// 2.5 is a tie, so the modes give 3 and 2, while 3.5 gives 4 in both because 4 is even. 2.51 is
// past the half and gives 3 twice. 9.96 to one place carries to 10.0, printed without its trailing
// zero.
INSTANTIATE_TEST_SUITE_P(
    All, DecimalRounding,
    ::testing::Values(RoundingCase{"2.5", 0, "3", "2"}, RoundingCase{"3.5", 0, "4", "4"},
                      RoundingCase{"-2.5", 0, "-3", "-2"}, RoundingCase{"2.51", 0, "3", "3"},
                      RoundingCase{"0.125", 2, "0.13", "0.12"}, RoundingCase{"9.96", 1, "10", "10"},
                      RoundingCase{"0.004", 2, "0", "0"}, RoundingCase{"-0.004", 2, "0", "0"},
                      RoundingCase{"0.0005", 3, "0.001", "0"}, RoundingCase{"1.25", 5, "1.25", "1.25"},
                      RoundingCase{"1250", 0, "1250", "1250"}));

// A 38-digit coefficient can absorb up to 37 zeros from the exponent: 1e164 is 10^37 times 10^127.
// The parsing table holds the other side of this limit, 1e165, which is refused.
TEST(DecimalNumber, LargeExponentsFoldIntoTheCoefficient)
{
    EXPECT_EQ(textOf(parse("1e128")), QStringLiteral("1") + QString(128, u'0'));
    EXPECT_EQ(textOf(parse("1e164")), QStringLiteral("1") + QString(164, u'0'));
}

TEST(DecimalNumber, IntegersKeepTheirWholeRange)
{
    // The smallest qint64 has no positive counterpart in the type, so taking its sign off by plain
    // negation would overflow.
    EXPECT_EQ(DecimalNumber::fromInteger(std::numeric_limits<qint64>::min()).toString(), "-9223372036854775808");
    EXPECT_EQ(DecimalNumber::fromInteger(600).toString(), "600");
    EXPECT_TRUE(DecimalNumber::fromInteger(0).isZero());
    // Equality goes by value: 150 and 1.5e2 are written with different digits and exponents but
    // must compare equal.
    EXPECT_EQ(DecimalNumber::fromInteger(150), *parse("1.5e2"));
}

} // namespace
