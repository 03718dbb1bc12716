/*
 * Checks the names and comments a user may give a favorite, and the order in which favorites are
 * listed. The rules take their messages, forbidden characters and reserved name from the main
 * bundle's localized strings, so the fixture puts a small bundle with known texts in place for
 * each test. Both checks return a null string when the text passes and the message to show when it
 * does not.
 */
#include "FavoriteItem.h"

#include "Bundle.h"
#include "PropertyList.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A main bundle with the favorites' texts; the previous main bundle comes back at the end.
class FavoriteItemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the bundle is replaced below. The main bundle is shared by the whole
        // process, so later tests would otherwise run with these texts.
        previousBundle = Bundle::mainBundle().bundlePath();
        const QString lproj = dir.path() + "/Test.app/Contents/Resources/en.lproj";
        ASSERT_TRUE(QDir().mkpath(lproj));
        // Short made-up texts: a test can tell from the message which rule has refused a name.
        // Slash and colon are the forbidden characters here.
        const PlistDictionary strings{{"CurrentSetting", "Current"},
                                      {"DefaultFavorite", "Standard"},
                                      {"characterSet_InvalidCharsForFavorite", "/:"},
                                      {"Invalid favorite name", "bad name"},
                                      {"Invalid favorite name2", "reserved name"},
                                      {"Invalid favorite comment", "bad comment"}};
        ASSERT_TRUE(PropertyList::writeFile(lproj + "/Localizable.strings", strings).ok());
        Bundle::setMainBundle(dir.path() + "/Test.app");
    }
    void TearDown() override { Bundle::setMainBundle(previousBundle); }

    QTemporaryDir dir;
    QString previousBundle;
};

struct NameCase {
    const char *name;
    QString favoriteName;
    QString message;   // null: the name passes
};

class FavoriteNames : public FavoriteItemFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FavoriteNames, AreCheckedInRuleOrder)
{
    const QString message = FavoriteItem::checkName(GetParam().favoriteName);
    EXPECT_EQ(message, GetParam().message);
    // Null means passed, and QString's comparison takes null and empty as equal, so this is
    // checked separately.
    EXPECT_EQ(message.isNull(), GetParam().message.isNull());
}

// The limit is 27 bytes of UTF-8, not 27 characters. A null name passes while an empty or blank
// one is refused. The reserved name is matched without trimming, so the same word with a blank
// after it is allowed.
INSTANTIATE_TEST_SUITE_P(
    Rules, FavoriteNames,
    ::testing::Values(NameCase{"Null", QString(), QString()},
                      NameCase{"TwoWords", "Two words", QString()},
                      NameCase{"TwentySevenBytes", QString(27, u'n'), QString()},
                      NameCase{"TwentyEightBytes", QString(28, u'n'), "bad name"},
                      // Ten characters, thirty bytes in UTF-8.
                      NameCase{"BytesNotCharacters", QStringLiteral("テストテストテストテ"), "bad name"},
                      NameCase{"Empty", "", "bad name"},
                      NameCase{"ThreeBlanks", "   ", "bad name"},
                      NameCase{"BlanksAndTab", " \t ", "bad name"},
                      NameCase{"InvalidCharacter", "a/b", "bad name"},
                      NameCase{"DefaultFavoriteName", "Standard", "reserved name"},
                      NameCase{"DefaultFavoriteNameWithBlank", "Standard ", QString()}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(FavoriteItemFixture, CommentsUpTo255Bytes)
{
    EXPECT_TRUE(FavoriteItem::checkComment(QString()).isNull());
    EXPECT_TRUE(FavoriteItem::checkComment(QString(255, u'c')).isNull());
    EXPECT_EQ(FavoriteItem::checkComment(QString(256, u'c')), "bad comment");
    // Each character takes three bytes, so 86 of them pass the limit of 255 although they are far
    // fewer than 255 characters.
    EXPECT_EQ(FavoriteItem::checkComment(QString(86, QChar(0x30C6))), "bad comment");   // 258 bytes
}

TEST_F(FavoriteItemFixture, DefaultFavoriteName)
{
    EXPECT_TRUE(FavoriteItem::isEqualToDefaultFavoriteName("Standard"));
    EXPECT_FALSE(FavoriteItem::isEqualToDefaultFavoriteName("standard"));
    EXPECT_FALSE(FavoriteItem::isEqualToDefaultFavoriteName(QString()));
    // The localized word in angle brackets, not the word alone.
    EXPECT_EQ(FavoriteItem::currentSettingName(), "<Current>");
}

// Without a path the item stands for an entry that has no file, such as the current setting or the
// default.
FavoriteItem item(const QString &name, const QString &path = QString())
{
    FavoriteItem favorite = FavoriteItem::favoriteItemWithName(name);
    favorite.setPath(path);
    return favorite;
}

TEST_F(FavoriteItemFixture, SortsCurrentThenDefaultThenFilesByPath)
{
    // The paths run against the names: Zeta lies in a.pfj and Alpha in b.pfj, so sorting files by
    // name would give the other order.
    std::vector<FavoriteItem> items{item("Zeta", "/f/a.pfj"), item("Standard"), item("Alpha", "/f/b.pfj"),
                                    item("<Current>")};
    // compare() gives a negative, zero or positive number; std::sort needs a strict "less", hence
    // the test against 0.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.compare(b) < 0; });
    QStringList names;
    for (const FavoriteItem &favorite : items)
        names.append(favorite.name());
    EXPECT_EQ(names, QStringList({"<Current>", "Standard", "Zeta", "Alpha"}));
}

TEST_F(FavoriteItemFixture, ComparesNamesWhenAPathIsMissing)
{
    // One path missing is enough to fall back to the names.
    EXPECT_LT(item("Alpha").compare(item("Beta", "/f/a.pfj")), 0);
    EXPECT_GT(item("beta").compare(item("Beta")), 0);   // exactly, not ignoring case
    // With both paths present the names don't count, so two items with the same path are equal.
    EXPECT_EQ(item("Same", "/f/x.pfj").compare(item("Other", "/f/x.pfj")), 0);
    // The current setting comes first whatever the names say.
    EXPECT_GT(item("Standard").compare(item("<Current>")), 0);
}

TEST_F(FavoriteItemFixture, SettersIgnoreNullAndDescriptionNamesTheItem)
{
    FavoriteItem favorite("Mine");
    favorite.setComment("note");
    // Null leaves the earlier value, for the comment and for the name alike.
    favorite.setComment(QString());
    favorite.setName(QString());
    EXPECT_EQ(favorite.name(), "Mine");
    EXPECT_EQ(favorite.comment(), "note");
    EXPECT_FALSE(favorite.hasPath());
    // The text between holds an address that changes from run to run, so only the two ends are
    // compared.
    EXPECT_TRUE(favorite.description().startsWith("<FavoriteItem: 0x"));
    EXPECT_TRUE(favorite.description().endsWith(" \"Mine\">"));
}

} // namespace
