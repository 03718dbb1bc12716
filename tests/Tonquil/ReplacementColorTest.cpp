/*
 * Checks, one table row at a time, how a colour space name and seven texts become a QColor. The
 * space picks which values count, RGB out of 255 or CMYK out of 100, and an unknown space gives an
 * invalid colour.
 */
#include "ReplacementColor.h"

#include <gtest/gtest.h>

namespace {

struct ColorCase {
    const char *name;
    // In order: the space, then red, green and blue, then cyan, magenta, yellow and black.
    ReplacementColor values;
    QColor expected;
};

void PrintTo(const ColorCase &c, std::ostream *os) { *os << c.name; }

class ReplacementColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ReplacementColorTest, MakesTheSidesColour)
{
    // QColor's comparison includes the colour model, so an RGB result does not equal a CMYK one of
    // the same look.
    EXPECT_EQ(GetParam().values.color(), GetParam().expected);
}

// For instance " 51abc" is read as 51, and 51 / 255 is 0.2; "1e9" is cut to 100 and gives 1, while
// "nan" counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ReplacementColorTest,
    ::testing::Values(
        ColorCase{"RgbRed", {"Rgb", "255", "0", "0", "", "", "", ""}, QColor::fromRgbF(1, 0, 0, 1)},
        ColorCase{"CmykCyan", {"Cmyk", "", "", "", "100", "0", "0", "0"}, QColor::fromCmykF(1, 0, 0, 0, 1)},
        ColorCase{"RgbIgnoresCmykValues", {"Rgb", "0", "0", "0", "100", "100", "100", "100"}, QColor::fromRgbF(0, 0, 0, 1)},
        ColorCase{"DecimalValuesInTheCLocale", {"Cmyk", "", "", "", "12.5", "0", "0", "0"},
                  QColor::fromCmykF(0.125f, 0, 0, 0, 1)},
        // Out of range and not numeric: held to the range, never an invalid colour.
        ColorCase{"RgbClamped", {"Rgb", "300", "-20", "blue", "", "", "", ""}, QColor::fromRgbF(1, 0, 0, 1)},
        ColorCase{"CmykClamped", {"Cmyk", "", "", "", "250", "-1", "nan", "1e9"}, QColor::fromCmykF(1, 0, 0, 1, 1)},
        ColorCase{"LeadingNumberCounts", {"Rgb", " 51abc", "0", "0", "", "", "", ""}, QColor::fromRgbF(0.2f, 0, 0, 1)},
        ColorCase{"SpaceIsCaseSensitive", {"RGB", "255", "0", "0", "", "", "", ""}, QColor()},
        ColorCase{"EmptySpace", {"", "255", "0", "0", "", "", "", ""}, QColor()}),
    [](const ::testing::TestParamInfo<ColorCase> &row) { return std::string(row.param.name); });

} // namespace
