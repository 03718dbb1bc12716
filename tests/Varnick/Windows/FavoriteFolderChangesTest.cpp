/*
 * Checks how a list of favorite rows is applied to the favorite folder when that cannot work: a
 * file that no longer reads, and no folder at all. apply() returns its failures as messages for
 * the user, and the tests compare these with what is on disk afterwards. The main bundle is
 * global, so the fixture replaces it and puts it back.
 */
#include "FavoriteFolderChanges.h"

#include "Bundle.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FolderChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBundle = Bundle::mainBundle().bundlePath();
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
    }
    void TearDown() override { Bundle::setMainBundle(previousBundle); }

    static FavoriteItem row(const QString &name, const QString &path)
    {
        FavoriteItem item(name);
        item.setPath(path);
        return item;
    }
    // Hidden files count too, so a temporary file left behind would be noticed.
    QStringList files() { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir folder;
    QString previousBundle;
};

TEST_F(FolderChanges, AFileThatNoLongerReadsIsLeftAsItIsAndTold)
{
    const QString path = FavoriteFile::pathWithName("Glossy", folder.path());
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("2\n13\n");
    broken.close();
    FavoriteFolderChanges changes(folder.path(), 13, {13, 0, {}});
    // The row is named Shiny but its path still leads to Glossy.pfj, which amounts to a rename.
    const QStringList failures = changes.apply({row("Shiny", path)}, {});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("The favorite “Shiny” can no longer be read")) << failures[0].toStdString();
    EXPECT_EQ(files(), QStringList{"Glossy.pfj"});
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    // The bytes are unchanged: a file that could not be read is not written over.
    EXPECT_EQ(broken.readAll(), "2\n13\n");
}

TEST_F(FolderChanges, WithoutAFavoriteFolderNothingIsWritten)
{
    QTemporaryDir elsewhere;
    FavoriteFile file;
    file.setOptions({{"KWMark", "x"}});
    const QString imported = FavoriteFile::pathWithName("Outside", elsewhere.path());
    ASSERT_TRUE(file.writeToFile(imported, {13, 0, {}}).ok());
    FavoriteFolderChanges changes(QString(), 13, {13, 0, {}});
    const QStringList failures = changes.apply({row("Renamed", imported)}, {});
    EXPECT_EQ(failures, QStringList{"The favorite folder cannot be made, so no change to the favorites was made."});
    // An empty folder name joined with "/Renamed.pfj" would lead to the root folder.
    EXPECT_FALSE(QFile::exists("/Renamed.pfj"));
    EXPECT_TRUE(QFile::exists(imported));
}

} // namespace
