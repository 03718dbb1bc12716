#include "PreferredLanguage.h"

#include <gtest/gtest.h>

namespace {
struct CommaCase {
    const char *name;
    const char *language;
    bool decimalComma;
};
void PrintTo(const CommaCase &c, std::ostream *os) { *os << c.name; }

class DecimalCommaLanguage : public ::testing::TestWithParam<CommaCase> {};

TEST_P(DecimalCommaLanguage, IsRecognisedByItsOwnCode)
{
    EXPECT_EQ(PreferredLanguage::usesDecimalComma(GetParam().language), GetParam().decimalComma);
}

INSTANTIATE_TEST_SUITE_P(All, DecimalCommaLanguage, ::testing::Values(
    CommaCase{"German", "de", true},
    CommaCase{"SwissGerman", "de-CH", true},
    CommaCase{"CanadianFrenchUnderscore", "fr_CA", true},
    CommaCase{"SpanishUpperCase", "ES", true},
    CommaCase{"Italian", "it-IT", true},
    CommaCase{"LegacyNameGerman", "German", true},
    CommaCase{"LegacyNameFrench", "french", true},
    CommaCase{"JapaneseNameContainsEs", "Japanese", false},
    CommaCase{"EnglishNameNotOne", "English", false},
    CommaCase{"Estonian", "et", false},
    CommaCase{"SubtagSecond", "en-DE", false},
    CommaCase{"ThreeLetterCode", "deu", false},
    CommaCase{"Empty", "", false}),
    [](const auto &c) { return std::string(c.param.name); });
}
