#include "PlainFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A file in a folder every user may write to is read only when it is this user's: a file another
// user put there is refused, whatever its mode.
TEST(PlainFile, ReadsAnotherUsersFileOnlyWhenAnyOwnerWillDo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("line");
    file.close();
    EXPECT_EQ(PlainFile::readAll(path, 64, PlainFile::Links::Refuse, PlainFile::Owner::CurrentUser).value(), QByteArray("line"));

    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    const Result<QByteArray> refused = PlainFile::readAll(path, 64, PlainFile::Links::Refuse, PlainFile::Owner::CurrentUser);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("belongs to another user"))) << refused.error().toStdString();
    EXPECT_EQ(PlainFile::readAll(path, 64).value(), QByteArray("line"));
}

} // namespace
