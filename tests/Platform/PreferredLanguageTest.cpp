/*
 * Checks which language codes and names call for a decimal comma, and that the answer for the
 * user's first language follows the standard defaults. The first part is a table over a plain
 * function; the second swaps in defaults of its own, changes their language list and puts the
 * former defaults back.
 */
#include "PreferredLanguage.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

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

// Only the leading code counts, in either case and before "-" or "_": "fr_CA" matches, "en-DE"
// does not. A longer word must be a known name as a whole, so "Japanese" does not match through
// the "es" it contains.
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

namespace {
// The kept answer of the standard defaults follows a change of "AppleLanguages", in either
// direction, and a new set of standard defaults.
TEST(PreferredLanguageOfStandardDefaults, FollowsTheLanguagesKey)
{
    QTemporaryDir folder;
    // The defaults get the temporary folder, which goes away with the test.
    const auto defaults = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.languages.test"), folder.path());
    // The standard defaults are shared by the whole process, so the former ones are kept to be
    // restored at the end.
    const std::shared_ptr<UserDefaults> previous = UserDefaults::setStandard(defaults);
    defaults->setObject(QStringLiteral("AppleLanguages"), PlistValue(PlistArray{PlistValue(QStringLiteral("de-CH"))}));
    EXPECT_TRUE(PreferredLanguage::firstUsesDecimalComma());
    EXPECT_EQ(PreferredLanguage::first(), QStringLiteral("de-CH"));
    // The order decides: "fr" is in the list and uses a comma, but "ja" comes first, so the answer
    // turns to false.
    defaults->setObject(QStringLiteral("AppleLanguages"), PlistValue(PlistArray{PlistValue(QStringLiteral("ja")), PlistValue(QStringLiteral("fr"))}));
    EXPECT_FALSE(PreferredLanguage::firstUsesDecimalComma());
    EXPECT_EQ(PreferredLanguage::languages(), (QStringList{QStringLiteral("ja"), QStringLiteral("fr")}));

    const auto other = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.languages.other"), folder.path());
    // The language is set before these defaults become the standard ones, so the new answer can
    // only come from the swap itself.
    other->setObject(QStringLiteral("AppleLanguages"), PlistValue(PlistArray{PlistValue(QStringLiteral("it"))}));
    UserDefaults::setStandard(other);
    EXPECT_TRUE(PreferredLanguage::firstUsesDecimalComma());
    UserDefaults::setStandard(previous);
}
} // namespace
