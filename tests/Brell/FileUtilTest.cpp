#include "FileUtil.h"

#include <QDir>
#include <QFile>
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
    EXPECT_TRUE(isFileInVisible(dir.filePath(".folder/")));
    EXPECT_FALSE(isFileInVisible(dir.filePath("shown.pfj")));
    EXPECT_FALSE(isFileInVisible(dir.filePath(".missing")));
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

} // namespace
