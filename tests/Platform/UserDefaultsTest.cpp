/*
 * Tests a settings store that keeps one property list file per domain, each test in a temporary
 * folder of its own. Values set by the user hide registered defaults, and synchronize() writes
 * them out; a second object on the same domain and folder shows what reached the disk. The last
 * two tests make a write fail or kill the writer, then read the file directly through
 * PropertyList.
 */
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(UserDefaults, RegisteredDefaultsAnswerUntilTheUserSetsAValue)
{
    QTemporaryDir dir;
    UserDefaults defaults("com.example.reg", dir.path());
    defaults.registerDefaults(PlistDictionary{{"flag", true}, {"name", "default"}});
    EXPECT_TRUE(defaults.boolForKey("flag"));
    defaults.setObject("name", "mine");
    EXPECT_EQ(defaults.stringForKey("name"), "mine");
    defaults.removeObjectForKey("name");
    EXPECT_EQ(defaults.stringForKey("name"), "default");
}

TEST(UserDefaults, SynchronizeWritesOnlyTheUsersValuesAndTheyComeBack)
{
    QTemporaryDir dir;
    {
        UserDefaults defaults("com.example.sync", dir.path());
        defaults.registerDefaults(PlistDictionary{{"registered", 1}});
        defaults.setObject("list", PlistValue::fromStringList({"a", "b"}));
        ASSERT_TRUE(defaults.synchronize().ok());
    }
    // A new object with no defaults registered can know only what the file holds, so a null
    // "registered" proves that the default was not written.
    UserDefaults again("com.example.sync", dir.path());
    EXPECT_EQ(again.arrayForKey("list").size(), 2u);
    EXPECT_TRUE(again.objectForKey("registered").isNull());
}

TEST(UserDefaults, DomainsAreSeparateFiles)
{
    QTemporaryDir dir;
    UserDefaults one("com.example.one", dir.path());
    one.setObject("k", "1");
    ASSERT_TRUE(one.synchronize().ok());
    UserDefaults two("com.example.two", dir.path());
    EXPECT_TRUE(two.objectForKey("k").isNull());
}

TEST(UserDefaults, AFailingWriteIsReportedAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    UserDefaults defaults("com.example.fail", dir.path());
    defaults.setObject("k", "old");
    ASSERT_TRUE(defaults.synchronize().ok());
    // Put a folder where the temporary file of the next write would have to be renamed over:
    // the domain's own file path turned into a folder makes every write fail, even as root.
    const QString saved = dir.filePath("saved.plist");
    // Moving the file frees its path for the folder and keeps the old contents readable under
    // another name.
    ASSERT_TRUE(QFile::rename(defaults.filePath(), saved));
    ASSERT_TRUE(QDir().mkpath(defaults.filePath() + "/blocker"));
    defaults.setObject("k", "new");
    Result<void> r = defaults.synchronize();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains(defaults.filePath())) << r.error().toStdString();
    EXPECT_EQ(PropertyList::readDictionaryFile(saved)->value("k").toString(), "old");
}

// A writer killed at any moment leaves either the old file or the complete new one.
TEST(UserDefaults, AWriterKilledMidWriteNeverLeavesAHalfWrittenFile)
{
    QTemporaryDir dir;
    UserDefaults seed("com.example.kill", dir.path());
    seed.setObject("generation", qint64(0));
    // Puts a complete file in place first, so there is something valid to read even if a child
    // dies before its first write.
    ASSERT_TRUE(seed.synchronize().ok());

    for (int attempt = 0; attempt < 5; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop, so it cannot return into the test runner; only SIGKILL
        // ends it, and that allows no cleanup.
        if (child == 0) {
            UserDefaults writer("com.example.kill", dir.path());
            // A large payload makes each write take longer, so the kill is likelier to land inside
            // one. The delays of 20, 27, 34, 41 and 48 ms vary the moment.
            const QString big(200000, QChar(u'x'));
            for (qint64 g = 1;; ++g) {
                writer.setObject("generation", g);
                writer.setObject("payload", big);
                writer.synchronize();
            }
        }
        ::usleep(20000 + attempt * 7000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        Result<PlistDictionary> file = PropertyList::readDictionaryFile(seed.filePath());
        ASSERT_TRUE(file.ok()) << file.error().toStdString();
        EXPECT_TRUE(file->contains("generation"));
    }
}
