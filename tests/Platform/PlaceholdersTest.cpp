/*
 * Checks, one table row per case, that marked placeholders in a text are replaced by values from
 * left to right and the rest of the text stays as it is.
 */
#include "Placeholders.h"

#include <gtest/gtest.h>

namespace {
struct FillCase {
    const char *name;
    const char *format;
    const char *markers;
    QStringList values;
    const char *expected;
};
// Lets a failed test print the row's name instead of its raw bytes.
void PrintTo(const FillCase &c, std::ostream *os) { *os << c.name; }

class PlaceholderFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(PlaceholderFill, ReplacesOnlyTheMarkedPlaceholdersInOrder)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(Placeholders::fill(c.format, QString::fromLatin1(c.markers), c.values), c.expected);
}

// With one value for three placeholders, the first becomes "1" and the other two stay in the text.
INSTANTIATE_TEST_SUITE_P(All, PlaceholderFill, ::testing::Values(
    FillCase{"TwoCStrings", "between %s and %s.", "s", {"0", "100"}, "between 0 and 100."},
    FillCase{"OtherMarkersStay", "%@ %d %s", "@", {"a", "b"}, "a %d %s"},
    FillCase{"PrintfDirectivesAreText", "%n%x%s", "s", {"v"}, "%n%xv"},
    FillCase{"MoreThanValues", "%s-%s-%s", "s", {"1"}, "1-%s-%s"},
    FillCase{"ValuesAreNotReadAgain", "%s", "s", {"%s"}, "%s"},
    FillCase{"PercentAtTheEnd", "100%", "s", {"x"}, "100%"}),
    [](const auto &c) { return std::string(c.param.name); });
}
