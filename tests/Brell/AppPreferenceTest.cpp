/*
 * Checks the application preferences against a bundle, defaults, a credential store and folders
 * that a fixture lays out in a temporary folder. A test changes these inputs and then calls
 * preference(), which makes a new object; defaults and store are shared, so what one object saves
 * is there for the next. The checks run from product information and folder paths through
 * profiles, favorites, popups and destination lists to the applet hand-off, and end with the same
 * checks under both process variants. Process-wide state such as the umask, the environment or the
 * console sink is put back before the results are compared.
 */
#include "AppPreference.h"
#include "FavoriteFile.h"
#include "MemoryCredentialStore.h"
#include "ProfileFile.h"

#include "ScopedProcessVariant.h"

#include "Bundle.h"
#include "Console.h"
#include "Failure.h"
#include "PropertyList.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

namespace {

// Makes the folders above the file as well. The file is closed when the function returns, so the
// bytes are on disk for the code under test. A failed ASSERT leaves this helper but not the
// calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The mask drops the file type and keeps the permission bits together with set-user, set-group and
// sticky: a folder with st_mode 040775 answers 0775. A stray special bit would therefore fail a
// comparison.
unsigned modeOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// A product bundle "Sample" with its per-product information and strings, defaults in a folder
// of the test's own, and every system folder inside the temporary folder.
class AppPreferenceFixture : public ::testing::Test {
protected:
    // The files are written before the Bundle is made from them. The name "Sample" ties things
    // together: it is the bundle name in Info.plist and the key of the product's entry. "Other"
    // has a single value, so its remaining values are missing.
    void SetUp() override
    {
        root = dir.filePath("Sample.app");
        QDir().mkpath(root + "/Contents/Resources/en.lproj");
        PropertyList::writeFile(root + "/Contents/Info.plist", PlistDictionary{{"CFBundleName", "Sample"}});
        PropertyList::writeFile(
            root + "/Contents/Resources/miscellaneous.plist",
            PlistDictionary{
                {"Sample", PlistDictionary{{"productFolderName", "Press"}, {"subFolderName", "1.0"},
                                           {"nbpType", "PressType"}, {"supportedIotTypes", PlistValue::fromStringList({"PX100", "PX200"})},
                                           {"ppdFileName", "X100"}, {"panesTreeFileName", "PanesTree_X100"},
                                           {"convertTableFileName", "ConvertTable_X100"},
                                           {"optionWindowTitleSuffix", "X100"}}},
                {"Other", PlistDictionary{{"nbpType", "OtherType"}}},
            });
        PropertyList::writeFile(root + "/Contents/Resources/en.lproj/Localizable.strings",
                                PlistDictionary{{"none", "None"}, {"DefaultFavorite", "Standard"},
                                                {"Error", "Error"}, {"msgFailToSaveApplet", "The applet could not be saved."}});
        bundle = std::make_unique<Bundle>(root);
        defaults = std::make_shared<UserDefaults>("com.example.sample", dir.filePath("defaults"));
        folders.userPreferences = dir.filePath("config");
        folders.localLibrary = dir.filePath("Library");
        folders.appletHandOff = dir.filePath("cache/NORVEL/Applet");
    }

    // Takes the folders as they stand at the call, so a test that changes them must do so first.
    // Things that one object remembers, such as the preferred language, start afresh in the next.
    AppPreference preference() { return AppPreference(*bundle, defaults, store, folders); }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<Bundle> bundle;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    AppPreference::Folders folders;
};

// ---- per-product information

TEST_F(AppPreferenceFixture, PerProductInformationOfTheOwnBundleName)
{
    // Without an argument the lookup uses the bundle's own name, "Sample"; the last line names
    // another entry instead. The window title is built around the stored suffix "X100".
    const AppPreference p = preference();
    EXPECT_EQ(p.nbpTypeWithAppName(), "PressType");
    EXPECT_EQ(p.supportedIotTypesWithAppName(), QStringList({"PX100", "PX200"}));
    EXPECT_EQ(p.ppdFileNameWithAppName(), "X100");
    EXPECT_EQ(p.panesTreeFileNameWithAppName(), "PanesTree_X100");
    EXPECT_EQ(p.convertTableFileNameWithAppName(), "ConvertTable_X100");
    EXPECT_EQ(p.optionWindowTitleWithAppName(), "VQ Tamsel for X100");
    EXPECT_EQ(p.nbpTypeWithAppName("Other"), "OtherType");
}

TEST_F(AppPreferenceFixture, MissingEntryOrValueAnswersNull)
{
    const AppPreference p = preference();
    EXPECT_TRUE(p.ppdFileNameWithAppName("Other").isNull());
    EXPECT_TRUE(p.optionWindowTitleWithAppName("Other").isNull());
    EXPECT_TRUE(p.nbpTypeWithAppName("Unknown").isNull());
    // The same object answers null once the file is gone, although it has been asked before: the
    // information is not kept from an earlier call. The folder paths need the product's folder
    // names from that file, so there is no path either.
    QFile::remove(root + "/Contents/Resources/miscellaneous.plist");
    EXPECT_TRUE(p.nbpTypeWithAppName().isNull());
    EXPECT_TRUE(p.favoriteFolderPathArray(false).isEmpty());
}

// The preferred languages are in order of preference; the localizations are folders added to the
// en.lproj that the fixture has already made.
struct LanguageCase {
    const char *name;
    QStringList preferred;
    QStringList localizations;
    bool japanese;
};

class JapanesePreferred : public AppPreferenceFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(JapanesePreferred, IsTheFirstPreferredLanguageTheBundleHas)
{
    for (const QString &folder : GetParam().localizations)
        QDir().mkpath(root + "/Contents/Resources/" + folder);
    // Set before the first question, because the answer is fixed from then on. The second change
    // below must have no effect.
    defaults->setObject("AppleLanguages", PlistValue::fromStringList(GetParam().preferred));
    AppPreference p = preference();
    EXPECT_EQ(p.isJapanesePreferred(), GetParam().japanese);
    defaults->setObject("AppleLanguages", PlistValue::fromStringList({"en"}));
    EXPECT_EQ(p.isJapanesePreferred(), GetParam().japanese);   // computed once
}

// Both folder names, ja.lproj and Japanese.lproj, serve the language "ja". In the last case
// Japanese is preferred but the bundle has no such folder, so the match falls to "en" and the
// answer is false.
INSTANTIATE_TEST_SUITE_P(
    Languages, JapanesePreferred,
    ::testing::Values(LanguageCase{"Japanese", {"ja-JP", "en"}, {"ja.lproj"}, true},
                      LanguageCase{"JapaneseFolderName", {"ja"}, {"Japanese.lproj"}, true},
                      LanguageCase{"EnglishFirst", {"en", "ja"}, {"ja.lproj"}, false},
                      LanguageCase{"NoJapaneseTexts", {"ja", "en"}, {}, false}),
    [](const auto &c) { return std::string(c.param.name); });

// ---- folders

struct FolderCase {
    const char *name;
    // A pointer to the member function under test, so that one test body serves all four kinds of
    // folder.
    QStringList (AppPreference::*operation)(bool) const;
    const char *relativePath;
};

class FolderPaths : public AppPreferenceFixture, public ::testing::WithParamInterface<FolderCase> {};

// Asking with false names the path and leaves the disk alone; asking with true also creates it.
// Under umask 077 a plain mkdir with 0775 would leave 0700, so the expected mode shows that the
// umask does not decide it.
TEST_P(FolderPaths, AreCreatedWithMode0775EvenUnderUmask077)
{
    const AppPreference p = preference();
    const QString expected = dir.filePath(GetParam().relativePath);
    EXPECT_EQ((p.*GetParam().operation)(false), QStringList{expected});
    EXPECT_FALSE(QFileInfo::exists(expected));

    const mode_t previous = ::umask(077);
    const QStringList created = (p.*GetParam().operation)(true);
    ::umask(previous);
    ASSERT_EQ(created, QStringList{expected});
    ASSERT_TRUE(QFileInfo(expected).isDir());
    // Goes up from the leaf as long as the path still contains "/NORVEL". For the favorites these
    // are favorite, 1.0, Press and NORVEL; the config folder above them is not checked here, as it
    // has a rule of its own.
    for (QString level = expected; level.contains("/NORVEL"); level = QFileInfo(level).path())
        EXPECT_EQ(modeOf(level), 0775u) << level.toStdString();
}

// Favorites belong to the user and lie below the configuration folder. The other three kinds are
// for all users and lie in Preferences of the local library.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FolderPaths,
    ::testing::Values(FolderCase{"Favorite", &AppPreference::favoriteFolderPathArray, "config/NORVEL/Press/1.0/favorite"},
                      FolderCase{"Profile", &AppPreference::profileFolderPathArray, "Library/Preferences/NORVEL/Press/1.0/profile"},
                      FolderCase{"SpotColor", &AppPreference::spotColorFolderPathArray, "Library/Preferences/NORVEL/Press/1.0/SpotColor"},
                      FolderCase{"SpotColorDataUser", &AppPreference::spotColorDataUserFolderPathArray,
                                 "Library/Preferences/NORVEL/Press/1.0/SpotColorDataUser"}),
    [](const auto &c) { return std::string(c.param.name); });

// Three states of the setting differ: absent gives the built-in path, a path is taken as it is,
// and an empty text means that there is no library for all users. The folders are computed anew at
// each call, so the three results can be held side by side.
TEST_F(AppPreferenceFixture, StandardFoldersFollowXdgAndTheLocalLibrarySetting)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("xdg-config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("xdg-cache")));
    const AppPreference::Folders byDefault = AppPreference::Folders::standard(*defaults);
    defaults->setObject("LocalLibraryFolder", dir.filePath("shared"));
    const AppPreference::Folders moved = AppPreference::Folders::standard(*defaults);
    defaults->setObject("LocalLibraryFolder", "");
    const AppPreference::Folders none = AppPreference::Folders::standard(*defaults);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_CACHE_HOME", savedCache);
    EXPECT_EQ(byDefault.userPreferences, dir.filePath("xdg-config"));
    EXPECT_EQ(byDefault.localLibrary, "/var/local/Library");
    EXPECT_EQ(byDefault.appletHandOff, dir.filePath("xdg-cache/NORVEL/Applet"));
    EXPECT_EQ(moved.localLibrary, dir.filePath("shared"));
    EXPECT_EQ(none.localLibrary, "");
}

TEST_F(AppPreferenceFixture, MissingUserPreferencesFolderIsMadePrivate)
{
    // With a umask of 0 nothing is taken away from the requested mode, so 0700 must have been
    // asked for by the code itself.
    const mode_t previous = ::umask(0);
    preference().favoriteFolderPathArray(true);
    ::umask(previous);
    EXPECT_EQ(modeOf(folders.userPreferences), 0700u);
}

TEST_F(AppPreferenceFixture, WithoutAnAllUsersLibraryTheUserPreferencesStandInAndNothingIsCreated)
{
    folders.localLibrary.clear();
    const QStringList profile = preference().profileFolderPathArray(true);
    EXPECT_EQ(profile, QStringList{dir.filePath("config/NORVEL/Press/1.0/profile")});
    EXPECT_FALSE(QFileInfo::exists(profile.first()));
}

TEST_F(AppPreferenceFixture, AnAllUsersLibraryThatCannotBeCreatedLeavesTheUserFolderStandingInWithOneLine)
{
    // A plain file stands where a parent folder is needed, so creating anything below it must
    // fail, even for root.
    writeFile(dir.filePath("plain-file"), "not a folder");
    folders.localLibrary = dir.filePath("plain-file/Library");
    const AppPreference p = preference();
    QStringList lines;
    // The sink refers to the local list, so it is removed before the list goes out of scope.
    Console::setSink([&](const QString &line) { lines << line; });
    // The order matters: before any attempt the nominal path is answered, and after the failed one
    // the user's folder. The same object is used throughout, and it still answers the user's
    // folder when it is later asked without creation.
    const QStringList before = p.profileFolderPathArray(false);
    const QStringList profile = p.profileFolderPathArray(true);
    const QStringList spotColor = p.spotColorFolderPathArray(true);
    const QStringList later = p.profileFolderPathArray(false);
    Console::setSink(nullptr);

    EXPECT_EQ(before, QStringList{dir.filePath("plain-file/Library/Preferences/NORVEL/Press/1.0/profile")});
    EXPECT_EQ(profile, QStringList{dir.filePath("config/NORVEL/Press/1.0/profile")});
    EXPECT_TRUE(QFileInfo(profile.first()).isDir());
    EXPECT_EQ(spotColor, QStringList{dir.filePath("config/NORVEL/Press/1.0/SpotColor")});
    EXPECT_EQ(later, profile);
    // Two creations were asked for, profile and spot colour, but the failure is reported once.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("### the all-users folder")) << lines[0].toStdString();
}

// Reports a version number that counts as older than system 10.7.
class OldSystem : public SystemInfo {
public:
    double appKitVersionNumber() const override { return 1038.36; }
};

TEST_F(AppPreferenceFixture, BeforeSystem10_7TheAllUsersFoldersLieInPrinters)
{
    // The replaced object comes back from install and is put in again before the checks, so that
    // other tests do not run on the old system.
    auto previous = SystemInfo::install(std::make_unique<OldSystem>());
    const QStringList profile = preference().profileFolderPathArray(false);
    const QStringList favorite = preference().favoriteFolderPathArray(false);
    SystemInfo::install(std::move(previous));
    EXPECT_EQ(profile, QStringList{dir.filePath("Library/Printers/NORVEL/Press/1.0/profile")});
    EXPECT_EQ(favorite, QStringList{dir.filePath("config/NORVEL/Press/1.0/favorite")});
}

// ---- profile files

struct ProfileCase {
    // The expected settings are a list of pairs rather than a map, because their order is part of
    // what is checked.
    const char *name;
    QString text;
    std::vector<std::pair<QString, QString>> settings;
};

class ProfileText : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileText, GivesSettingsInFileOrder)
{
    const PrintOptions settings = ProfileFile::parse(GetParam().text);
    QStringList expectedKeys;
    // Values are compared key by key. The comparison of the whole keyword list afterwards also
    // catches a key too many and a wrong order.
    for (const auto &[key, value] : GetParam().settings) {
        expectedKeys.append(key);
        EXPECT_EQ(settings.value(key), value) << key.toStdString();
    }
    EXPECT_EQ(settings.keywords(), expectedKeys);
}

// A line is split at its first equals sign, so "B=x=y" gives B the value "x=y". A line without
// one, or with nothing but white space before it, gives no setting, whereas "K=" gives an empty
// value. White space is dropped before the key but kept in the value. For "A=1, B=2, A=3" the
// order stays A, B and A ends as 3.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProfileText,
    ::testing::Values(
        ProfileCase{"ValueWithEqualsAndLineWithout", "A=1\r\nB=x=y\r\nC\r\n", {{"A", "1"}, {"B", "x=y"}}},
        ProfileCase{"LastLineWithoutTerminator", "A=1\r\nB=last value", {{"A", "1"}, {"B", "last value"}}},
        ProfileCase{"LeadingSpaceBeforeKey", "  K=V\r\n", {{"K", "V"}}},
        ProfileCase{"ValueKeepsItsWhiteSpace", "K= v \r\n", {{"K", " v "}}},
        ProfileCase{"NoKeySkipped", "=v\r\n \t=w\r\nK=\r\n", {{"K", ""}}},
        ProfileCase{"RepeatedKeyReplacesInPlace", "A=1\r\nB=2\r\nA=3\r\n", {{"A", "3"}, {"B", "2"}}},
        ProfileCase{"LoneLineFeedsAndCarriageReturns", "A=1\nB=2\rC=3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        ProfileCase{"ByteOrderMark", QString(QChar(0xFEFF)) + "A=1\r\n", {{"A", "1"}}}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(AppPreferenceFixture, ProfileFilesInUtf8AndInCodePage850)
{
    const QString utf8 = dir.filePath("utf8.cps");
    writeFile(utf8, "Name=Caf\xc3\xa9\r\n");
    const QString dos = dir.filePath("dos.cps");
    writeFile(dos, "Name=Caf\x82\r\n");   // 0x82 is e acute in code page 850, and no UTF-8
    const AppPreference p = preference();
    // Both files must give the same text although their bytes differ, so the encoding is found
    // from the content and not from the name.
    EXPECT_EQ(p.profileDictionaryWithContentsOfFile(utf8)->value("Name"), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(p.profileDictionaryWithContentsOfFile(dos)->value("Name"), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST_F(AppPreferenceFixture, ProfileFileMissingRaisesAndEmptyPathAnswersNothing)
{
    const AppPreference p = preference();
    // An empty path counts as no profile chosen and gives an empty result. A path that names
    // nothing raises a Failure, so a caller that passes a chosen path must be ready for both.
    EXPECT_FALSE(p.profileDictionaryWithContentsOfFile(QString()));
    const QString missing = dir.filePath("missing.cps");
    try {
        p.profileDictionaryWithContentsOfFile(missing);
        // Reached only when the call above did not throw.
        ADD_FAILURE() << "no Failure raised";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.name(), "File not found");
        EXPECT_EQ(failure.reason(), missing + " not found");
    }
}

TEST_F(AppPreferenceFixture, ProfilePathOfAFolderAnswersNothing)
{
    // The folder exists, so the "not found" Failure does not apply; it cannot be read as a file,
    // and the result is empty.
    const QString folder = dir.filePath("folder.cps");
    QDir().mkpath(folder);
    EXPECT_FALSE(preference().profileDictionaryWithContentsOfFile(folder));
}

TEST_F(AppPreferenceFixture, UnreadableProfileAnswersNothing)
{
    // The test takes the read permission away, which does not stop root, so it would prove nothing
    // there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString locked = dir.filePath("locked.cps");
    writeFile(locked, "A=1\r\n");
    QFile::setPermissions(locked, {});
    EXPECT_FALSE(preference().profileDictionaryWithContentsOfFile(locked));
}

// ---- popups

TEST_F(AppPreferenceFixture, FavoritePopupOfAnEmptyFolderHoldsOnlyTheDefaultItem)
{
    QComboBox popup;
    // An item left from an earlier build: it must be gone afterwards, as building replaces the
    // contents instead of adding to them.
    popup.addItem("stale");
    preference().buildFavoritePopup(&popup);
    ASSERT_EQ(popup.count(), 1);
    EXPECT_EQ(popup.itemText(0), "Standard");
    // The default item carries an empty path, which sets it apart from the items of real files.
    // Building the popup also creates the favorites folder, as the last line shows.
    EXPECT_EQ(popup.itemData(0).toString(), "");
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_TRUE(QFileInfo(dir.filePath("config/NORVEL/Press/1.0/favorite")).isDir());
}

TEST_F(AppPreferenceFixture, FavoritePopupListsVisibleFavoriteFilesSorted)
{
    // Of the five names written here, two are favorites. The hidden file, the file with another
    // suffix and the folder called folder.pfj must be left out.
    const QString folder = preference().favoriteFolderPathArray(true).first();
    writeFile(folder + "/b.pfj", "");
    writeFile(folder + "/a.b.pfj", "");
    writeFile(folder + "/.hidden.pfj", "");
    writeFile(folder + "/notes.txt", "");
    QDir().mkpath(folder + "/folder.pfj");
    QComboBox popup;
    preference().buildFavoritePopup(&popup);
    // Default item, separator, "a.b" and "b" make 4. The title loses just the final suffix, so the
    // dot inside "a.b" stays.
    ASSERT_EQ(popup.count(), 4);
    EXPECT_TRUE(popup.itemText(1).isEmpty());   // the separator
    EXPECT_EQ(popup.itemText(2), "a.b");
    EXPECT_EQ(popup.itemData(2).toString(), folder + "/a.b.pfj");
    EXPECT_EQ(popup.itemText(3), "b");
    EXPECT_EQ(preference().arrayForFavoritePath(), QStringList({folder + "/a.b.pfj", folder + "/b.pfj"}));
}

// ---- favorites

TEST_F(AppPreferenceFixture, SavedFavoriteLandsInTheCreatedFolderWithoutSecureValues)
{
    AppPreference p = preference();
    // The last argument names the secure keywords. JobPass is in the options and in that list, so
    // it is missing from the file that is read back, while P stays.
    const Result<QString> saved =
        p.saveFavoriteOnFavoriteDirectory("Two words", "note", {{"P", "X"}, {"JobPass", "secret"}}, {"JobPass"});
    ASSERT_TRUE(saved) << saved.error().toStdString();
    EXPECT_EQ(*saved, dir.filePath("config/NORVEL/Press/1.0/favorite/Two words.pfj"));

    const FavoriteFile back(*saved, p.destinationIotType());
    EXPECT_EQ(back.version(), 2);
    EXPECT_EQ(back.comment(), "note");
    EXPECT_EQ(back.options(), PrintOptions({{"P", "X"}}));
    EXPECT_EQ(p.arrayForFavoritePath(), QStringList{*saved});
}

TEST_F(AppPreferenceFixture, FavoriteWithoutNameOrOptionsWritesNothing)
{
    // A null name, an empty name and empty options all count as nothing to save. The result is a
    // success that holds a null path, so callers must test the path as well as the result before
    // they use it.
    AppPreference p = preference();
    for (const QString &name : {QString(), QString("")}) {
        const Result<QString> saved = p.saveFavoriteOnFavoriteDirectory(name, "note", {{"P", "X"}}, {});
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->isNull());
    }
    const Result<QString> noOptions = p.saveFavoriteOnFavoriteDirectory("Mine", "note", {}, {});
    ASSERT_TRUE(noOptions);
    EXPECT_TRUE(noOptions->isNull());
    EXPECT_TRUE(p.arrayForFavoritePath().isEmpty());
}

TEST_F(AppPreferenceFixture, FavoriteNameMustStayAVisibleFileOfTheFolder)
{
    AppPreference p = preference();
    // Unlike an empty name, these are errors. The first would leave the folder, the second would
    // need a subfolder, and the third would be hidden from the list that the popup shows.
    for (const char *name : {"../escaped", "sub/name", ".hidden"})
        EXPECT_FALSE(p.saveFavoriteOnFavoriteDirectory(name, "", {{"P", "X"}}, {})) << name;
    // This is where "../escaped" would have landed, one level above the favorites folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("config/NORVEL/Press/1.0/escaped.pfj")));
}

TEST_F(AppPreferenceFixture, FavoriteThatCannotBeWrittenIsReported)
{
    AppPreference p = preference();
    // The line break in the comment is what makes this save fail. The error text must name the
    // file, so that a message can tell which favorite was lost.
    const Result<QString> saved = p.saveFavoriteOnFavoriteDirectory("Mine", "A\nB", {{"P", "X"}}, {});
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().contains("Mine.pfj")) << saved.error().toStdString();
}

// A preferred language and the number of the script that its texts are written in.
struct ScriptCase {
    const char *name;
    const char *language;
    int script;
};

class ApplicationTextEncoding : public AppPreferenceFixture, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ApplicationTextEncoding, IsTheScriptOfThePreferredLocalization)
{
    const QString language = GetParam().language;
    // Only the part before the hyphen names the folder, so "zh-Hans" and "zh-TW" both get
    // zh.lproj. The two Chinese scripts must therefore be told apart by the preferred language,
    // not by the folder found.
    QDir().mkpath(root + "/Contents/Resources/" + language.section(u'-', 0, 0) + ".lproj");
    defaults->setObject("AppleLanguages", PlistValue::fromStringList({language}));
    EXPECT_EQ(preference().applicationTextEncoding(), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ApplicationTextEncoding,
    ::testing::Values(ScriptCase{"English", "en", FavoriteFile::macRomanScript},
                      ScriptCase{"French", "fr-FR", FavoriteFile::macRomanScript},
                      ScriptCase{"Japanese", "ja-JP", FavoriteFile::japaneseScript},
                      ScriptCase{"Korean", "ko", FavoriteFile::koreanScript},
                      ScriptCase{"SimplifiedChinese", "zh-Hans", FavoriteFile::simplifiedChineseScript},
                      ScriptCase{"TraditionalChinese", "zh-TW", FavoriteFile::traditionalChineseScript},
                      ScriptCase{"Russian", "ru", 7}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(AppPreferenceFixture, ChineseFavoriteReadsBackOnASimplifiedChineseSystem)
{
    // The language has to be in place before the preferences are made and the favorite is saved,
    // as it decides how the comment is encoded. The file records the encoding, and the reader gets
    // the same two characters back from it.
    QDir().mkpath(root + "/Contents/Resources/zh.lproj");
    defaults->setObject("AppleLanguages", PlistValue::fromStringList({"zh-Hans"}));
    AppPreference p = preference();
    const Result<QString> saved = p.saveFavoriteOnFavoriteDirectory("Mine", QStringLiteral("中文"), {{"P", "X"}}, {});
    ASSERT_TRUE(saved) << saved.error().toStdString();
    const FavoriteFile back(*saved, p.destinationIotType());
    EXPECT_EQ(back.encoding(), FavoriteFile::chineseGbkCode);
    EXPECT_EQ(back.comment(), QStringLiteral("中文"));
}

TEST_F(AppPreferenceFixture, ProfilePopupSelectsTheTitleAndCreatesTheSpotColourFolders)
{
    const QString folder = preference().profileFolderPathArray(true).first();
    writeFile(folder + "/Fine.cps", "A=1\r\n");
    writeFile(folder + "/Coarse.cps", "A=2\r\n");
    writeFile(folder + "/Coarse.CPS", "A=2\r\n");
    QComboBox popup;
    preference().buildProfilePopup(&popup, "Fine");
    // The first item, the separator, "Coarse" and "Fine" make 4, so the two Coarse files, which
    // differ in the case of their suffix, give one item.
    ASSERT_EQ(popup.count(), 4);
    EXPECT_EQ(popup.itemText(0), "None");
    EXPECT_EQ(popup.itemText(2), "Coarse");
    EXPECT_EQ(popup.currentText(), "Fine");
    EXPECT_EQ(popup.currentData().toString(), folder + "/Fine.cps");
    // Asked with false, which creates nothing, so the two folders can only come from building the
    // popup.
    EXPECT_TRUE(QFileInfo(preference().spotColorFolderPathArray(false).first()).isDir());
    EXPECT_TRUE(QFileInfo(preference().spotColorDataUserFolderPathArray(false).first()).isDir());

    // A title that is not among the profiles, or an empty one, falls back to the first item,
    // "None".
    preference().buildProfilePopup(&popup, "Absent");
    EXPECT_EQ(popup.currentIndex(), 0);
    preference().buildProfilePopup(&popup, "");
    EXPECT_EQ(popup.currentIndex(), 0);
}

TEST_F(AppPreferenceFixture, DestinationPopupHoldsExactlyTheGivenDestination)
{
    AppPreference p = preference();
    QComboBox popup;
    popup.addItem("stale");
    // This destination has a queue but no name of its own. The item is still added, with an empty
    // title, and holds the very same object; the queue name does not stand in for the title.
    auto unnamed = std::make_shared<DestinationInfo>();
    unnamed->setNbpObject("Queue");
    EXPECT_FALSE(p.buildDestinationInfoListPupup(&popup, unnamed));
    ASSERT_EQ(popup.count(), 1);
    EXPECT_EQ(popup.itemText(0), "");
    EXPECT_EQ(popup.itemData(0).value<DestinationInfoPtr>(), unnamed);
    EXPECT_EQ(p.getDestinationInfo(), unnamed);

    // A null destination empties the popup but leaves the current destination as it was.
    EXPECT_FALSE(p.buildDestinationInfoListPupup(&popup, nullptr));
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(p.getDestinationInfo(), unnamed);   // a null destination is not taken
}

// ---- destination lists

TEST_F(AppPreferenceFixture, DestinationListsRoundTripWithPasswordsInTheStoreOnly)
{
    AppPreference p = preference();
    auto press = std::make_shared<DestinationInfo>();
    press->setNbpZone("192.0.2.1");
    press->setNbpObject("PX100-Queue");
    press->setHttpDestinationName("Press");
    press->setIsUseAuthentication(true);
    press->setPassword("s3cret");
    auto plain = std::make_shared<DestinationInfo>();
    plain->setHttpDestinationName("Plain");
    // The null element is skipped on saving, so three elements go in and two come back.
    ASSERT_TRUE(p.saveDestinationInfoList({press, nullptr, plain}, AppPreference::destinationsHttpKey).ok());

    // The defaults file is read as raw bytes, to make sure that neither the password nor an empty
    // entry for it has been written.
    QFile file(defaults->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("PX100-Queue"));
    EXPECT_FALSE(written.contains("s3cret"));
    EXPECT_FALSE(written.contains("<key>password</key>"));

    // A second defaults object on the same folder reads what is on disk instead of what the first
    // still holds in memory. The password can come back only through the credential store, which
    // both share.
    auto reread = std::make_shared<UserDefaults>("com.example.sample", dir.filePath("defaults"));
    const DestinationInfoList list = AppPreference(*bundle, reread, store, folders)
                                         .destinationInfoListForKey(AppPreference::destinationsHttpKey);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->nbpObject(), "PX100-Queue");
    EXPECT_EQ(list[0]->password(), "s3cret");
    EXPECT_EQ(list[1]->httpDestinationName(), "Plain");
}

TEST_F(AppPreferenceFixture, LegacyPasswordLeavesTheDefaultsOnTheNextSave)
{
    // Defaults as they may be found: a password in the entry itself, a key that this program does
    // not use, and an element that is no dictionary and is dropped on reading.
    defaults->setObject("destinations_http",
                        PlistArray{PlistDictionary{{"nbpZone", "server"}, {"paramName", "Old"}, {"isUseAuthentication", 1},
                                                   {"password", "legacy"}, {"futureKey", "kept"}},
                                   PlistValue("not a destination")});
    AppPreference p = preference();
    const DestinationInfoList list = p.destinationInfoListForKey("destinations_http");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->password(), "legacy");
    ASSERT_TRUE(p.saveDestinationInfoList(list, "destinations_http").ok());
    // The save moves the password into the store under the server "server" and the name "Old", and
    // removes it from the defaults. The unknown key survives the round trip through the record.
    const PlistDictionary saved = defaults->arrayForKey("destinations_http").at(0).toDictionary();
    EXPECT_FALSE(saved.contains("password"));
    EXPECT_EQ(saved.value("futureKey").toString(), "kept");
    EXPECT_EQ(store->password("server", "Old"), std::optional<QString>("legacy"));
}

TEST_F(AppPreferenceFixture, NoListUnderTheKeyGivesAnEmptyList)
{
    // A value that is not an array is treated like a missing key: the list is empty and nothing is
    // raised.
    defaults->setObject("destinations_pap", "text");
    EXPECT_TRUE(preference().destinationInfoListForKey("destinations_pap").empty());
    EXPECT_TRUE(preference().destinationInfoListForKey("absent").empty());
}

// ---- applet hand-off

class AppletHandOff : public AppPreferenceFixture {
protected:
    // An applet maker among the bundle's resources that records its arguments and the two
    // files it is handed, then ends with the given code.
    void installMaker(int exitCode)
    {
        // The maker is a small bundle of its own, and the program to run is the one that its
        // Info.plist names.
        const QString maker = root + "/Contents/Resources/KWWBZ_Quellin.app";
        QDir().mkpath(maker + "/Contents/MacOS");
        PropertyList::writeFile(maker + "/Contents/Info.plist", PlistDictionary{{"CFBundleExecutable", "KWWBZ_Quellin"}});
        const QString program = maker + "/Contents/MacOS/KWWBZ_Quellin";
        // The script writes its arguments one per line and then appends the contents of the two
        // files they name. The record path replaces %1 in both places, and the exit code replaces
        // %2; "%s" is not a numbered marker and stays for the shell's printf.
        writeFile(program, QStringLiteral("#!/bin/sh\n"
                                          "printf '%s\\n' \"$@\" > '%1'\n"
                                          "cat \"$1\" \"$2\" >> '%1'\n"
                                          "exit %2\n")
                               .arg(record(), QString::number(exitCode))
                               .toUtf8());
        // The file was created without the right to execute, and the maker could not be started
        // without it.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString record() const { return dir.filePath("maker-record.txt"); }
    QByteArray recorded() const
    {
        // An empty answer also stands for a missing record, which is how tests see that the maker
        // has not run.
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The Failure carries the key of the message, not its text in the user's language.
    void expectFailure(const QString &appletPath)
    {
        AppPreference p = preference();
        try {
            p.makeDroplet(appletPath, "script");
            ADD_FAILURE() << "no Failure raised";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.name(), "Error");
            EXPECT_EQ(failure.reason(), "msgFailToSaveApplet");
        }
    }
};

TEST_F(AppletHandOff, WritesPrivateFilesNamesThemInTheDefaultsAndRunsTheMaker)
{
    installMaker(0);
    // With nothing masked, the modes 0700 and 0600 checked below must be set by the code itself.
    const mode_t previous = ::umask(0);
    // Quotes, spaces and a dollar sign would be changed if the path passed through a shell or were
    // quoted wrongly; it must come out exactly as it went in.
    const QString applet = dir.filePath("My Applet \"quoted\" $HOME");
    preference().makeDroplet(applet, QString::fromUtf8("on open\n  \xc2\xa5 script\nend open\n"));
    ::umask(previous);

    const QString folder = folders.appletHandOff;
    const QString pathFile = folder + "/path.txt";
    const QString scriptFile = folder + "/Script.txt";
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(pathFile), 0600u);
    EXPECT_EQ(modeOf(scriptFile), 0600u);
    EXPECT_EQ(defaults->stringForKey("Applet path"), pathFile);
    EXPECT_EQ(defaults->stringForKey("Applet script"), scriptFile);
    // A fresh object reads the saved defaults, so this shows that they reached the disk and not
    // just memory.
    UserDefaults reread("com.example.sample", dir.filePath("defaults"));
    EXPECT_EQ(reread.stringForKey("Applet script"), scriptFile);
    // Two argument lines, then the content of path.txt, then the script. The applet path is
    // followed directly by "on open", so path.txt must hold the path with no line end after it.
    EXPECT_EQ(QString::fromUtf8(recorded()),
              pathFile + "\n" + scriptFile + "\n" + applet + QString::fromUtf8("on open\n  \xc2\xa5 script\nend open\n"));
}

TEST_F(AppletHandOff, MissingMakerRaises)
{
    expectFailure(dir.filePath("applet"));
    // The path file is absent, so the maker is looked for before anything is written.
    EXPECT_FALSE(QFileInfo::exists(folders.appletHandOff + "/path.txt"));
}

TEST_F(AppletHandOff, FailingMakerRaises)
{
    // The maker runs to its end, as its record shows, but the exit code 3 alone turns the result
    // into a Failure.
    installMaker(3);
    expectFailure(dir.filePath("applet"));
    EXPECT_FALSE(recorded().isEmpty());
}

TEST_F(AppletHandOff, HandOffFolderThatIsALinkIsRefused)
{
    installMaker(0);
    const QString elsewhere = dir.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    // The folder above must exist before the link can be made in the place of the hand-off folder.
    QDir().mkpath(QFileInfo(folders.appletHandOff).path());
    ASSERT_TRUE(QFile::link(elsewhere, folders.appletHandOff));
    expectFailure(dir.filePath("applet"));
    // The refusal comes before any file is written through the link and before the maker is
    // started.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/path.txt"));
    EXPECT_TRUE(recorded().isEmpty());
}

// ---- the application and the launcher side by side

// The launcher's bundle: its version has an entry of its own, and its product table maps device
// type 13:1 to the product "PX200".
class BothApplicationsPreferences : public AppPreferenceFixture,
                                    public ::testing::WithParamInterface<ProcessVariant::Value> {
protected:
    // The base set-up runs first and its files are then overwritten, which is why the bundle has
    // to be made again at the end. The new product entry has no panes or convert-table name, so
    // these can come only from the product table.
    void SetUp() override
    {
        AppPreferenceFixture::SetUp();
        PropertyList::writeFile(root + "/Contents/Info.plist",
                                PlistDictionary{{"CFBundleName", "Sample"}, {"CFBundleShortVersionString", "2.0"}});
        PropertyList::writeFile(
            root + "/Contents/Resources/miscellaneous.plist",
            PlistDictionary{{"Sample", PlistDictionary{{"ppdFileName", "X100"}, {"optionWindowTitleSuffix", "X100"},
                                                       {"2.0", PlistDictionary{{"ppdFileName", "X100v2"},
                                                                               {"optionWindowTitleSuffix", "X100 2"}}}}}});
        // The key joins device type and subtype. The convert-table name is a dictionary by
        // application version here, while the other file names are plain texts.
        PropertyList::writeFile(
            root + "/Contents/Resources/iotTypes.plist",
            PlistDictionary{{"13:1", PlistDictionary{{"matchPrefix", "PX200"}, {"iotName", "Press X200"},
                                                     {"ppdFileName", "PX200.ppd"}, {"panesTreeFileName", "PanesTree_PX200"},
                                                     {"convertTableFileName", PlistDictionary{{"2.0", "Convert_PX200"}}}}}});
        bundle = std::make_unique<Bundle>(root);   // with the new information property list
    }
    bool launcher() const { return GetParam() == ProcessVariant::Value::Launcher; }
    // The fixed subtype 1 and the default type 13 give the key "13:1", which is in the product
    // table. Any other type given here makes a destination of an unknown product.
    static DestinationInfoPtr destination(const QString &name, int iotType = 13)
    {
        auto info = std::make_shared<DestinationInfo>();
        info->setNbpZone("192.0.2.7");
        info->setNbpType("http");
        info->setNbpObject("-" + name);
        info->setIotType(iotType);
        info->setIotSubType(1);
        info->setHttpDestinationName(name);
        return info;
    }
    // A member, so the variant is in force from construction, before SetUp, until the test object
    // is destroyed.
    ScopedProcessVariant process{GetParam()};
};

TEST_P(BothApplicationsPreferences, ServerEncodingIsTheVariantsOnEveryThread)
{
    const StringEncoding expected = launcher() ? StringEncoding::WindowsShiftJIS : StringEncoding::UTF8;
    EXPECT_EQ(AppPreference::stringEncodingForServer(), expected);
    StringEncoding onWorker{};
    // Joined at once, so the value is there before it is compared. The new thread must see the
    // variant although it was set on another one.
    std::thread([&onWorker] { onWorker = AppPreference::stringEncodingForServer(); }).join();
    EXPECT_EQ(onWorker, expected);
}

TEST_P(BothApplicationsPreferences, FileNamesDeviceTypeAndTitleWithAndWithoutACurrentDestination)
{
    AppPreference p = preference();
    // Without a current destination both read the per-product information; the launcher the
    // entry of its version.
    EXPECT_EQ(p.ppdFileNameWithAppName(), launcher() ? "X100v2" : "X100");
    EXPECT_EQ(p.optionWindowTitleWithAppName(), launcher() ? "Tamsel - X100 2" : "VQ Tamsel for X100");
    // A null and an empty QString compare equal, so these checks accept either as "no file name".
    EXPECT_EQ(p.panesTreeFileNameWithAppName(), QString());
    // Without a destination the two differ: the application answers 13 and the launcher 1.
    EXPECT_EQ(p.destinationIotType(), launcher() ? 1 : 13);

    // Type 13 with subtype 1 is in the product table, so the launcher now takes its names from
    // there, the convert table under version "2.0". The application keeps to its own product entry
    // and does not look at the destination.
    p.setDestinationInfo(destination("Proof", 13));
    EXPECT_EQ(p.ppdFileNameWithAppName(), launcher() ? "PX200.ppd" : "X100");
    EXPECT_EQ(p.panesTreeFileNameWithAppName(), launcher() ? "PanesTree_PX200" : QString());
    EXPECT_EQ(p.convertTableFileNameWithAppName(), launcher() ? "Convert_PX200" : QString());
    EXPECT_EQ(p.destinationIotType(), 13);
    // A destination of no product of the table has no file names in the launcher.
    p.setDestinationInfo(destination("Other", 7));
    EXPECT_EQ(p.ppdFileNameWithAppName(), launcher() ? "" : "X100");
    EXPECT_EQ(p.destinationIotType(), launcher() ? 7 : 13);
}

TEST_P(BothApplicationsPreferences, DestinationPopupOutcomes)
{
    AppPreference p = preference();
    // Tells the launcher which product is selected. Two lists are saved below, and "Elsewhere"
    // belongs to another product, so it must not turn up in the popup.
    p.setSelectedProductCodeSource([] { return QStringLiteral("PX200"); });
    ASSERT_TRUE(p.saveDestinationInfoList({destination("Press"), destination("Proof")},
                                          AppPreference::destinationListKeyForProduct("PX200")).ok());
    ASSERT_TRUE(p.saveDestinationInfoList({destination("Elsewhere")}, AppPreference::destinationListKeyForProduct("JX7")).ok());
    const auto titles = [](const QComboBox &popup) {
        QStringList list;
        for (int i = 0; i < popup.count(); ++i)
            list.append(popup.itemText(i));
        return list;
    };
    QComboBox popup;
    // Stands for the title selected before the rebuild, which the launcher tries to find again.
    popup.addItem("Proof");

    // No given destination: the previous title is selected again.
    EXPECT_EQ(p.buildDestinationInfoListPupup(&popup, nullptr), launcher());
    EXPECT_EQ(titles(popup), launcher() ? QStringList({"Press", "Proof"}) : QStringList());
    EXPECT_EQ(popup.currentText(), launcher() ? "Proof" : "");
    // The title gone: the first item, and the answer NO.
    popup.setItemText(popup.currentIndex(), "Gone");
    EXPECT_FALSE(p.buildDestinationInfoListPupup(&popup, nullptr));
    EXPECT_EQ(popup.currentText(), launcher() ? "Press" : "");

    // A given destination already listed is not selected.
    const DestinationInfoPtr listed = destination("Proof");
    EXPECT_EQ(p.buildDestinationInfoListPupup(&popup, listed), launcher());
    EXPECT_EQ(titles(popup), launcher() ? QStringList({"Press", "Proof"}) : QStringList({"Proof"}));
    EXPECT_EQ(popup.currentText(), launcher() ? "Press" : "Proof");

    // One not listed is appended and selected; only the application makes it current.
    const DestinationInfoPtr script = destination("Script");
    EXPECT_FALSE(p.buildDestinationInfoListPupup(&popup, script));
    EXPECT_EQ(titles(popup), launcher() ? QStringList({"Press", "Proof", "Script"}) : QStringList({"Script"}));
    EXPECT_EQ(popup.currentText(), "Script");
    EXPECT_EQ(popup.currentData().value<DestinationInfoPtr>(), script);
    // True exactly in the application; after the same call the launcher must not have "Script" as
    // its current destination.
    EXPECT_EQ(p.getDestinationInfo() == script, !launcher());
}

INSTANTIATE_TEST_SUITE_P(Variants, BothApplicationsPreferences,
                         bothProcessVariants(), processVariantName);

} // namespace
