/*
 * Checks how a bundle finds its folders, resources, texts and sibling bundles, and how folders are
 * listed and created. Each bundle test gets a small application bundle written to a temporary
 * folder, with the language fixed to English in the standard defaults, which the whole process
 * shares. The teardown takes that key out again, and the test that swaps the main bundle puts the
 * earlier path back. The folder tests need no bundle and work in temporary folders of their own.
 */
#include "Bundle.h"
#include "Directory.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
void touch(const QString &path, const QByteArray &bytes = "x")
{
    // The parent folders are made first, so callers may name a nested path. A failed ASSERT leaves
    // only this helper, not the test that called it.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class BundleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.filePath("Sample.app");
        QDir().mkpath(root + "/Contents");
        PropertyList::writeFile(root + "/Contents/Info.plist",
                                PlistDictionary{{"CFBundleIdentifier", "com.example.sample"},
                                                {"CFBundleExecutable", "Sample"}});
        touch(root + "/Contents/MacOS/Sample");
        touch(root + "/Contents/Resources/table.plist");
        touch(root + "/Contents/Resources/en.lproj/Only.txt");
        PropertyList::writeFile(root + "/Contents/Resources/en.lproj/Localizable.strings",
                                PlistDictionary{{"msgHello", "Hello %@ at 100%"}});
        // The language comes from the standard defaults; keep it English for these cases.
        UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({"en"}));
    }
    // Runs even when a test stops at a failed ASSERT, so the language does not reach later tests.
    // The key is removed, not set back to an earlier value.
    void TearDown() override { UserDefaults::standard().removeObjectForKey("AppleLanguages"); }

    QTemporaryDir dir;
    QString root;
};
}

TEST_F(BundleFixture, AnswersItsFoldersAndInformation)
{
    Bundle b(root);
    EXPECT_EQ(b.resourcePath(), root + "/Contents/Resources");
    // The fixture makes no PlugIns folder: the path is answered whether or not anything stands
    // there.
    EXPECT_EQ(b.builtInPlugInsPath(), root + "/Contents/PlugIns");
    EXPECT_EQ(b.bundleIdentifier(), "com.example.sample");
    EXPECT_EQ(b.executablePath(), root + "/Contents/MacOS/Sample");
    EXPECT_EQ(b.objectForInfoDictionaryKey("CFBundleExecutable").toString(), "Sample");
}

TEST_F(BundleFixture, FindsResourcesInTheFolderThenTheLanguageFolder)
{
    Bundle b(root);
    EXPECT_EQ(b.pathForResource("table", "plist"), root + "/Contents/Resources/table.plist");
    // Only.txt exists in en.lproj alone, so this answer has to come from the language folder.
    EXPECT_EQ(b.pathForResource("Only", "txt"), root + "/Contents/Resources/en.lproj/Only.txt");
    EXPECT_TRUE(b.pathForResource("missing", "plist").isEmpty());
    // Joined to the resource folder, this name would lead to Contents/Info.plist, which exists.
    // The empty answer therefore shows that the name is refused, not that the file was missed.
    EXPECT_TRUE(b.pathForResource("../Info", "plist").isEmpty());
}

TEST_F(BundleFixture, LocalizedStringAnswersTheTextOrTheKeyItself)
{
    Bundle b(root);
    // The text holds %@ and a bare percent sign, and both come back as stored: looking a text up
    // does not format it.
    EXPECT_EQ(b.localizedString("msgHello"), "Hello %@ at 100%");
    EXPECT_EQ(b.localizedString("msgUnknown"), "msgUnknown");
    EXPECT_EQ(b.localizedString("msgHello", "OtherTable"), "msgHello");
}

TEST_F(BundleFixture, FindsABundleOfTheMainBundleByItsIdentifier)
{
    const auto makeBundle = [](const QString &path, const QString &identifier) {
        QDir().mkpath(path + "/Contents");
        PropertyList::writeFile(path + "/Contents/Info.plist", PlistDictionary{{"CFBundleIdentifier", identifier}});
    };
    makeBundle(root + "/Contents/Resources/Texts.bundle", "com.example.texts");
    // Both bundles carry the same identifier; Texts sorts before Twin, so the first by name has to
    // win.
    makeBundle(root + "/Contents/Resources/Twin.bundle", "com.example.texts");   // later by name
    makeBundle(root + "/Contents/Frameworks/Kit.framework", "com.example.kit");
    makeBundle(root + "/Contents/PlugIns/Pane.bundle", "com.example.pane");
    makeBundle(root + "/Contents/Resources/deep/Hidden.bundle", "com.example.hidden");
    // The main bundle belongs to the whole process, so its path is kept here for the last line to
    // put back.
    const QString previousMain = Bundle::mainBundle().bundlePath();
    Bundle::setMainBundle(root);

    const Bundle *texts = Bundle::bundleWithIdentifier("com.example.texts");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->bundlePath(), root + "/Contents/Resources/Texts.bundle");
    EXPECT_EQ(Bundle::bundleWithIdentifier("com.example.texts"), texts);   // found once, kept
    ASSERT_NE(Bundle::bundleWithIdentifier("com.example.kit"), nullptr);
    ASSERT_NE(Bundle::bundleWithIdentifier("com.example.pane"), nullptr);
    EXPECT_EQ(Bundle::bundleWithIdentifier("com.example.sample"), &Bundle::mainBundle());
    EXPECT_EQ(Bundle::bundleWithIdentifier("com.example.hidden"), nullptr);   // only direct children
    EXPECT_EQ(Bundle::bundleWithIdentifier("com.example.none"), nullptr);
    EXPECT_EQ(Bundle::bundleWithIdentifier(""), nullptr);
    Bundle::setMainBundle(previousMain);
}

TEST_F(BundleFixture, BadStringsTableFallsBackToTheKey)
{
    touch(root + "/Contents/Resources/en.lproj/Broken.strings", "not a plist");
    Bundle b(root);
    EXPECT_EQ(b.localizedString("msgHello", "Broken"), "msgHello");
}

TEST(Directory, ListsNamesSortedBytewiseWithoutInvisibleFiles)
{
    QTemporaryDir dir;
    for (const char *name : {"b", "B", "a", ".hidden", "\xc3\xa9"})
        touch(dir.filePath(QString::fromUtf8(name)));
    // By bytes, B (0x42) comes before a (0x61) and b (0x62), and é, which starts with 0xC3, comes
    // last. A sort that ignores case would put a first.
    EXPECT_EQ(Directory::sortedEntryNames(dir.path()), (QStringList{"B", "a", "b", QString::fromUtf8("\xc3\xa9")}));
    EXPECT_EQ(Directory::sortedEntryNames(dir.path(), true).first(), ".hidden");
}

TEST(Directory, MakePathGivesTheModeAskedForWhateverTheUmask)
{
    QTemporaryDir dir;
    // With this umask a plain mkdir would turn 0775 into 0700, so the full mode shows up only if
    // it is set apart from the creation. The old umask returns before the first ASSERT, so a
    // failure cannot leave it changed.
    const mode_t old = ::umask(077);
    const QString folder = dir.filePath("x/y");
    const bool made = Directory::makePath(folder, 0775);
    ::umask(old);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0775u);
}
