/*
 * Checks how the hand-over file is named, written and placed: a fixed prefix plus the time down to
 * tenths of a second, the line as UTF-8 with nothing added, and access for the owner alone. When
 * the name is taken, a numbered suffix is tried instead of touching what is there. Each fixture
 * test writes into a temporary folder of its own, with one fixed time so that the expected path
 * can be computed beforehand.
 */
#include "HandOverFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The 234 ms become the digit 2, so the name ends in 202612181147112.
const QDateTime sampleTime(QDate(2026, 12, 18), QTime(11, 47, 11, 234));

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class HandOverFileTest : public ::testing::Test {
protected:
    QString folder() const { return dir.path(); }
    QString sampleName() const { return HandOverFile::fileNameForTime(sampleTime); }
    QString samplePath() const { return QDir(folder()).filePath(sampleName()); }

    QTemporaryDir dir;
};

} // namespace

struct NameCase {
    QTime time;
    const char *expected;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString(); }
class HandOverFileName : public ::testing::TestWithParam<NameCase> {};

// Tenths are cut off, not rounded: 99 ms gives 0, 100 ms gives 1 and 999 ms gives 9, so the
// seconds never carry over.
TEST_P(HandOverFileName, EndsWithOneDigitOfTenths)
{
    const QDateTime time(QDate(2026, 1, 2), GetParam().time);
    EXPECT_EQ(HandOverFile::fileNameForTime(time).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, HandOverFileName,
                         ::testing::Values(NameCase{QTime(3, 4, 5, 0), "__ZOVA_PRINTER_LIST__202601020304050"},
                                           NameCase{QTime(3, 4, 5, 99), "__ZOVA_PRINTER_LIST__202601020304050"},
                                           NameCase{QTime(13, 4, 5, 100), "__ZOVA_PRINTER_LIST__202601021304051"},
                                           NameCase{QTime(23, 59, 59, 999), "__ZOVA_PRINTER_LIST__202601022359599"}));

TEST_F(HandOverFileTest, HoldsExactlyTheLineReadableByItsOwnerOnly)
{
    // The tabs and the non-ASCII letter show that separators are kept and that the text is written
    // as UTF-8.
    const QString line = QStringLiteral("192.0.2.7\thttp\tPX60-queue\t13\t1\tFront desk \u00e9");
    const Result<QString> written = HandOverFile::write(line, sampleTime, folder());
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(written.value(), samplePath());
    EXPECT_EQ(contents(written.value()), line.toUtf8());

    struct stat info {};
    // lstat does not follow links, so a symbolic link would fail the regular-file check below.
    ASSERT_EQ(::lstat(QFile::encodeName(written.value()).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HandOverFileTest, NoDestinationGivesAnEmptyFile)
{
    // A null line still creates a file, which then has size 0.
    const Result<QString> written = HandOverFile::write(QString(), sampleTime, folder());
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(QFileInfo(written.value()).size(), 0);
}

TEST_F(HandOverFileTest, PlantedFileIsNeitherOverwrittenNorReused)
{
    QFile planted(samplePath());
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("planted");
    planted.close();

    const Result<QString> written = HandOverFile::write(QStringLiteral("line"), sampleTime, folder());
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_NE(written.value(), samplePath());
    EXPECT_TRUE(QFileInfo(written.value()).fileName().startsWith(sampleName()));
    EXPECT_EQ(contents(samplePath()), "planted");
    EXPECT_EQ(contents(written.value()), "line");
}

// The plain name is a link to an existing file and the name with -1 a link to nothing, so the
// write must move on to -2. A dangling link matters because opening it for writing could create
// its target.
TEST_F(HandOverFileTest, PlantedLinkIsNotFollowed)
{
    const QString target = QDir(folder()).filePath("victim");
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("precious");
    victim.close();
    ASSERT_TRUE(QFile::link(target, samplePath()));
    const QString dangling = QDir(folder()).filePath("never-created");
    ASSERT_TRUE(QFile::link(dangling, samplePath() + "-1"));

    const Result<QString> written = HandOverFile::write(QStringLiteral("line"), sampleTime, folder());
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(written.value(), samplePath() + "-2");
    EXPECT_EQ(contents(target), "precious");
    // exists() follows links, so this looks for the target itself.
    EXPECT_FALSE(QFileInfo::exists(dangling));
    EXPECT_TRUE(QFileInfo(samplePath()).isSymLink());
    EXPECT_EQ(contents(written.value()), "line");
}

TEST_F(HandOverFileTest, TwoHandOversInTheSameTenthGetTwoFiles)
{
    const Result<QString> first = HandOverFile::write(QStringLiteral("first"), sampleTime, folder());
    const Result<QString> second = HandOverFile::write(QStringLiteral("second"), sampleTime, folder());
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first.value(), second.value());
    EXPECT_TRUE(QFileInfo(second.value()).fileName().startsWith(HandOverFile::namePrefix));
    EXPECT_EQ(contents(first.value()), "first");
    EXPECT_EQ(contents(second.value()), "second");
}

TEST_F(HandOverFileTest, MissingFolderIsReportedAndLeavesNothing)
{
    const QString missing = QDir(folder()).filePath("missing");
    const Result<QString> written = HandOverFile::write(QStringLiteral("line"), sampleTime, missing);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains(missing)) << written.error().toStdString();
    // The folder is not created on the way to the error.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(HandOverFileTest, FolderComesFromTheEnvironmentElseVarTmp)
{
    // The environment belongs to the whole process, so the old value is put back at the end; a
    // variable that was set but empty ends up unset.
    const QByteArray saved = qgetenv("VARNICK_HANDOVER_DIR");
    qunsetenv("VARNICK_HANDOVER_DIR");
    EXPECT_EQ(HandOverFile::defaultFolder(), QStringLiteral("/var/tmp"));
    qputenv("VARNICK_HANDOVER_DIR", QFile::encodeName(folder()));
    EXPECT_EQ(HandOverFile::defaultFolder(), folder());
    if (saved.isEmpty())
        qunsetenv("VARNICK_HANDOVER_DIR");
    else
        qputenv("VARNICK_HANDOVER_DIR", saved);
}
