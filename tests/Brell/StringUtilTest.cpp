#include "StringUtil.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

struct LengthCase {
    QString text;
    qsizetype bytes;
    friend void PrintTo(const LengthCase &c, std::ostream *os) { *os << c.text.toStdString(); }
};

class LengthByBytes : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthByBytes, CountsUtf8Bytes)
{
    EXPECT_EQ(lengthByBytes(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, LengthByBytes,
                         ::testing::Values(LengthCase{"", 0}, LengthCase{"Favorite", 8}, LengthCase{"\u00e9", 2},
                                           LengthCase{"\u65e5\u672c", 6}, LengthCase{"\U0001F600", 4}));

struct BoolCase {
    const char *title;
    PlistValue value;
    bool expected;
    friend void PrintTo(const BoolCase &c, std::ostream *os) { *os << c.title; }
};

class BoolValueIfString : public ::testing::TestWithParam<BoolCase> {};

TEST_P(BoolValueIfString, Rules)
{
    EXPECT_EQ(boolValueIfString(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, BoolValueIfString,
                         ::testing::Values(BoolCase{"TrueString", PlistValue("True"), true},
                                           BoolCase{"AnyCase", PlistValue("tRUE"), true},
                                           BoolCase{"YesIsNotTrue", PlistValue("YES"), false},
                                           BoolCase{"OneStringIsNotTrue", PlistValue("1"), false},
                                           BoolCase{"Number", PlistValue(2), true},
                                           BoolCase{"Zero", PlistValue(0), false},
                                           BoolCase{"Boolean", PlistValue(true), true},
                                           BoolCase{"Null", PlistValue(), false}),
                         [](const auto &c) { return std::string(c.param.title); });

TEST(ToAllowedForWindows, ReplacesEveryForbiddenCharacter)
{
    EXPECT_EQ(toAllowedForWindows("a/b:c", " "), "a b c");
    EXPECT_EQ(toAllowedForWindows("\\/:;,*?\"<>|", "_"), "___________");
    EXPECT_EQ(toAllowedForWindows("report.pdf", " "), "report.pdf");
    EXPECT_EQ(toAllowedForWindows("a?b", ""), "ab");
}

struct SizeCase {
    quint64 bytes;
    const char *text;
    friend void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.bytes; }
};

class SizeToStringCases : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeToStringCases, Caption)
{
    EXPECT_EQ(SizeToString(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Bounds, SizeToStringCases,
                         ::testing::Values(SizeCase{0, "0B"}, SizeCase{1023, "1023B"}, SizeCase{1024, "1 KB"},
                                           SizeCase{2047, "1 KB"}, SizeCase{1048575, "1023 KB"},
                                           SizeCase{1048576, "1.0 MB"}, SizeCase{1572864, "1.5 MB"},
                                           SizeCase{(1ull << 30) - 1, "1024.0 MB"}, SizeCase{1ull << 30, "1.0 GB"},
                                           SizeCase{5ull << 40, "5120.0 GB"}));

TEST(ReplaceOccurrences, IgnoresCaseAndKeepsNullAndMissingArguments)
{
    EXPECT_EQ(replaceOccurrencesOfString("Tray tray TRAY", "tray", "Bin"), "Bin Bin Bin");
    EXPECT_TRUE(replaceOccurrencesOfString(QString(), "a", "b").isNull());
    EXPECT_EQ(replaceOccurrencesOfString("abc", QString(), "x"), "abc");
    EXPECT_EQ(replaceOccurrencesOfString("abc", "", "x"), "abc");
    EXPECT_EQ(replaceOccurrencesOfString("abc", "b", QString()), "abc");
    EXPECT_TRUE(isContain("Press 1", "ss"));
    EXPECT_FALSE(isContain("Press 1", "SS"));
    EXPECT_FALSE(isContain("Press 1", ""));
}

struct FillCase {
    const char *title;
    QString format;
    QStringList values;
    QString filled;
    friend void PrintTo(const FillCase &c, std::ostream *os) { *os << c.title; }
};

class FillPlaceholders : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPlaceholders, FillsByReplacementOnly)
{
    EXPECT_EQ(fillPlaceholders(GetParam().format, GetParam().values), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FillPlaceholders,
    ::testing::Values(
        FillCase{"InOrder", "at least %d characters for %@.", {"3", "Name"}, "at least 3 characters for Name."},
        FillCase{"OtherPercentsStand", "100% %s %n %x", {"x"}, "100% %s %n %x"},
        FillCase{"MissingValuesLeavePlaceholders", "%@ and %@", {"a"}, "a and %@"},
        FillCase{"ValuesAreNotScannedAgain", "Exception: %@", {"%@ %d %n"}, "Exception: %@ %d %n"},
        FillCase{"TrailingPercent", "50%", {"x"}, "50%"}),
    [](const auto &c) { return std::string(c.param.title); });

class ClassicPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("Jobs/a:b"));
        QFile file(dir.path() + "/Jobs/x.pdf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        root = QDir(dir.path()).canonicalPath();
        const QStorageInfo volume(root);
        // The names below the volume's mount point, as the classic path lists them.
        below = QDir(volume.rootPath()).relativeFilePath(root).split('/', Qt::SkipEmptyParts).join(':');
    }

    QTemporaryDir dir;
    QString root;
    QString below;
};

TEST_F(ClassicPath, FileIsVolumeThenNamesJoinedByColons)
{
    const QString classic = toClassicPath(dir.path() + "/Jobs/x.pdf");
    EXPECT_TRUE(classic.endsWith(':' + below + ":Jobs:x.pdf")) << classic.toStdString();
    EXPECT_FALSE(classic.startsWith(':')) << classic.toStdString();
}

TEST_F(ClassicPath, FolderEndsInAColonAndColonsInNamesBecomeSlashes)
{
    const QString classic = toClassicPath(dir.path() + "/Jobs/a:b/");
    EXPECT_TRUE(classic.endsWith(':' + below + ":Jobs:a/b:")) << classic.toStdString();
}

TEST_F(ClassicPath, NothingAtThePathGivesEmptyText)
{
    EXPECT_EQ(toClassicPath(dir.path() + "/missing.pdf"), "");
    EXPECT_EQ(toClassicPath(""), "");
}

TEST_F(ClassicPath, VolumeRootIsItsNameAndAColon)
{
    const QString classic = toClassicPath(QStorageInfo(root).rootPath());
    EXPECT_TRUE(classic.endsWith(':')) << classic.toStdString();
    EXPECT_EQ(classic.count(':'), 1) << classic.toStdString();
}

} // namespace
