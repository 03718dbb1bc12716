/*
 * Tests small file helpers on real files: the check for hidden files, the call that sets type and
 * creator, a rename that refuses an existing target, and the move to the Trash. Each test gets a
 * temporary folder with a hidden file, a visible file and a hidden folder. After a refused
 * operation the tests also check that the source is still in place.
 */
#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {".hidden.pfj", "shown.pfj"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir(".folder"));
    }

    QTemporaryDir dir;
};

TEST_F(FileUtilTest, HiddenMeansAnExistingDotFile)
{
    EXPECT_TRUE(isFileInVisible(dir.filePath(".hidden.pfj")));
    // The slash at the end must not hide the name of the folder.
    EXPECT_TRUE(isFileInVisible(dir.filePath(".folder/")));
    EXPECT_FALSE(isFileInVisible(dir.filePath("shown.pfj")));
    // A leading dot is not enough; the file has to exist.
    EXPECT_FALSE(isFileInVisible(dir.filePath(".missing")));
    // The last part begins with a dot too, but it means the parent folder and is no hidden name.
    EXPECT_FALSE(isFileInVisible(dir.path() + "/.folder/.."));
    EXPECT_FALSE(isFileInVisible(""));
}

TEST_F(FileUtilTest, TypeAndCreatorChangeNothingAndSucceed)
{
    const QString path = dir.filePath("shown.pfj");
    const QFileInfo before(path);
    EXPECT_TRUE(changeFileTypeAndCreator(path, "'TEXT'", "'ToyS'"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "x");
    EXPECT_EQ(QFileInfo(path).lastModified(), before.lastModified());
}

TEST_F(FileUtilTest, ARenameNeverReplaces)
{
    EXPECT_TRUE(renameWithoutReplacing(dir.filePath("shown.pfj"), dir.filePath("moved.pfj")).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath("shown.pfj")));
    // The target exists, so the call must fail, leaving the source where it is and the target with
    // its old content.
    const Result<void> refused = renameWithoutReplacing(dir.filePath("moved.pfj"), dir.filePath(".hidden.pfj"));
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("moved.pfj")));
    QFile kept(dir.filePath(".hidden.pfj"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "x");
}

// The Trash of the home file system, under a data folder that does not exist yet.
TEST_F(FileUtilTest, TheTrashIsMadeWhenMissingAndNothingGoesElsewhere)
{
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    // Both variables point into the temporary folder, so the user's own Trash is not touched.
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data/share")));
    EXPECT_TRUE(moveFileToTrash(dir.filePath("shown.pfj")).ok());
    EXPECT_TRUE(QFile::exists(dir.filePath("data/share/Trash/files/shown.pfj")));
    // The freedesktop layout: the file itself goes to files, and a record with the same name plus
    // .trashinfo goes to info.
    EXPECT_TRUE(QFile::exists(dir.filePath("data/share/Trash/info/shown.pfj.trashinfo")));
    // Other users must not be able to read what was thrown away.
    EXPECT_EQ(QFileInfo(dir.filePath("data/share/Trash")).permissions() & QFileDevice::ReadOther, 0);

    QFile::remove(dir.filePath("data/share/Trash/files/shown.pfj"));
    QDir(dir.filePath("data/share/Trash")).removeRecursively();
    // A plain file now takes the folder's name, so the Trash can't be made.
    QFile(dir.filePath("data/share/Trash")).open(QIODevice::WriteOnly);
    const Result<void> refused = moveFileToTrash(dir.filePath(".hidden.pfj"));
    EXPECT_EQ(refused.error(), "the Trash folder “" + dir.filePath("data/share/Trash") + "” cannot be made");
    EXPECT_TRUE(QFile::exists(dir.filePath(".hidden.pfj")));
    // The refused file must not end up in a folder relative to the working directory.
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/files/.hidden.pfj"));
    qputenv("HOME", previousHome);
    qputenv("XDG_DATA_HOME", previousData);
}

} // namespace
