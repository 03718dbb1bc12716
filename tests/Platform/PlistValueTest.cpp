/*
 * Checks a variant value and its ordered dictionary: how strings, numbers and other values convert
 * to int, double and bool, how numbers are written as text, and how the dictionary keeps and
 * compares its keys. The conversions are tables of a value with its three expected results, run
 * through one test body.
 */
#include "PlistValue.h"

#include <gtest/gtest.h>

struct ConversionCase {
    PlistValue value;
    int intValue;
    double doubleValue;
    bool boolValue;
};

// Shows the value as text in a failure message, where the raw bytes of the object would say
// nothing.
void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.value.description().toStdString();
}

class PlistValueConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PlistValueConversion, FollowsFoundationRules)
{
    const ConversionCase &c = GetParam();
    EXPECT_EQ(c.value.intValue(), c.intValue) << c.value.description().toStdString();
    EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.doubleValue) << c.value.description().toStdString();
    EXPECT_EQ(c.value.boolValue(), c.boolValue) << c.value.description().toStdString();
}

// Conversion reads a leading number and stops at the first character that does not fit: "1,5"
// gives 1. Too large an int is held at the limit, so 99999999999 becomes 2147483647. The bool is
// not derived from the double: ".5" is 0.5 but false, while "  -007" is true.
INSTANTIATE_TEST_SUITE_P(Strings, PlistValueConversion, ::testing::Values(
    ConversionCase{PlistValue("  -12x"), -12, -12.0, true},
    ConversionCase{PlistValue("+7"), 7, 7.0, true},
    ConversionCase{PlistValue("x"), 0, 0.0, false},
    ConversionCase{PlistValue(""), 0, 0.0, false},
    ConversionCase{PlistValue("2.75mm"), 2, 2.75, true},
    ConversionCase{PlistValue(".5"), 0, 0.5, false},
    ConversionCase{PlistValue("1e3"), 1, 1000.0, true},
    ConversionCase{PlistValue("1e"), 1, 1.0, true},
    ConversionCase{PlistValue("1,5"), 1, 1.0, true},
    ConversionCase{PlistValue("99999999999"), 2147483647, 99999999999.0, true},
    ConversionCase{PlistValue("True"), 0, 0.0, true},
    ConversionCase{PlistValue("yes"), 0, 0.0, true},
    ConversionCase{PlistValue("False"), 0, 0.0, false},
    ConversionCase{PlistValue("  -007"), -7, -7.0, true},
    ConversionCase{PlistValue("000"), 0, 0.0, false}));

// Fractions are cut toward zero, so -2.9 gives -2; null and arrays give zero and false.
INSTANTIATE_TEST_SUITE_P(Others, PlistValueConversion, ::testing::Values(
    ConversionCase{PlistValue(42), 42, 42.0, true},
    ConversionCase{PlistValue(-2.9), -2, -2.9, true},
    ConversionCase{PlistValue(true), 1, 1.0, true},
    ConversionCase{PlistValue(false), 0, 0.0, false},
    ConversionCase{PlistValue(), 0, 0.0, false},
    ConversionCase{PlistValue(PlistArray{PlistValue(1)}), 0, 0.0, false}));

TEST(PlistValue, NumberDescriptionsAreInTheCLocale)
{
    EXPECT_EQ(PlistValue(0.5).description(), "0.5");
    EXPECT_EQ(PlistValue(3.0).description(), "3");
    EXPECT_EQ(PlistValue(qint64(-12)).description(), "-12");
    EXPECT_EQ(PlistValue(true).description(), "1");
}

TEST(PlistDictionary, KeepsInsertionOrderAndReplacesInPlace)
{
    PlistDictionary d{{"b", 1}, {"a", 2}, {"c", 3}};
    // Setting a key that exists changes its value but not its place, so "a" stays second.
    d.set("a", "again");
    EXPECT_EQ(d.keys(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(d.value("a").toString(), "again");
    d.remove("b");
    EXPECT_EQ(d.keys(), (QStringList{"a", "c"}));
    EXPECT_EQ(d.value("c").intValue(), 3);
    EXPECT_TRUE(d.value("missing").isNull());
}

TEST(PlistDictionary, EqualityIgnoresOrder)
{
    EXPECT_EQ((PlistDictionary{{"a", 1}, {"b", 2}}), (PlistDictionary{{"b", 2}, {"a", 1}}));
    // The types count too: the number 1 differs from the string "1", though both convert to the
    // same int.
    EXPECT_NE((PlistDictionary{{"a", 1}}), (PlistDictionary{{"a", "1"}}));
}
