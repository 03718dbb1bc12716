/*
 * Writes favorite files, reads them back and compares their exact bytes. A file has a line each
 * for version, device type and encoding code, then the comment line and the options as key=value,
 * each closed by two tabs. The reader takes the encoding from the file, while the writer derives
 * it from the application's script and the process variant. Most tests go through the fixture,
 * which keeps one sample file in a temporary folder; a refused file is known by the state that
 * expectRefused() checks.
 */
#include "FavoriteFile.h"

#include "ScopedProcessVariant.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The second line of a file must hold exactly this number, or the reader refuses the file.
constexpr int deviceType = 13;

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened apart from an empty one in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A function of its own returning void, because ASSERT can't be used in read(), which returns a
// value.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FavoriteFileFixture : public ::testing::Test {
protected:
    QString path(const QString &name = QStringLiteral("Sample")) const
    {
        return FavoriteFile::pathWithName(name, dir.path());
    }
    // Replaces the sample file with these bytes before reading, so one test can call it several
    // times.
    FavoriteFile read(const QByteArray &bytes) const
    {
        writeBytes(path(), bytes);
        return FavoriteFile::favoriteFileWithContentsOfFile(path(), deviceType);
    }
    static FavoriteFile favorite(const QString &comment, const PrintOptions &options)
    {
        FavoriteFile file;
        file.setComment(comment);
        file.setOptions(options);
        return file;
    }
    static FavoriteFile::WriteSettings japanese(QSet<QString> secure = {})
    {
        return {deviceType, FavoriteFile::japaneseScript, std::move(secure)};
    }

    QTemporaryDir dir;
};

// A refused file differs from a newly made FavoriteFile, whose version and encoding are 0: here
// both are -1. The comment must be null and not just empty.
void expectRefused(const FavoriteFile &file)
{
    EXPECT_EQ(file.version(), -1);
    EXPECT_EQ(file.iotType(), 0);
    EXPECT_EQ(file.encoding(), -1);
    EXPECT_TRUE(file.comment().isNull());
    EXPECT_TRUE(file.options().isEmpty());
}

// ---- the layout, both ways

TEST_F(FavoriteFileFixture, WritesTheLayoutAndReadsItBack)
{
    ASSERT_TRUE(favorite("A", {{"P", "X"}, {"Q", "Y"}}).writeToFile(path(), japanese()));
    // The bytes are spelled out, since a round trip alone would also pass if writer and reader
    // shared the same mistake. The last pair ends in two tabs as well, with no line feed after it.
    EXPECT_EQ(contentsOf(path()), QByteArray("2\n13\n0\nComment=A\nP=X\t\tQ=Y\t\t"));

    const FavoriteFile back = FavoriteFile::favoriteFileWithContentsOfFile(path(), deviceType);
    EXPECT_EQ(back.version(), 2);
    EXPECT_EQ(back.iotType(), 13);
    EXPECT_EQ(back.encoding(), 0);
    EXPECT_EQ(back.comment(), "A");
    EXPECT_EQ(back.options(), PrintOptions({{"P", "X"}, {"Q", "Y"}}));
}

TEST_F(FavoriteFileFixture, WithoutACommentTheCommentLineIsEmpty)
{
    // The line is written even for a null comment, with nothing after the equals sign.
    ASSERT_TRUE(favorite(QString(), {{"P", "X"}}).writeToFile(path(), japanese()));
    EXPECT_EQ(contentsOf(path()), QByteArray("2\n13\n0\nComment=\nP=X\t\t"));
    EXPECT_EQ(FavoriteFile(path(), deviceType).comment(), "");
}

TEST(FavoriteFileState, PlainAndMissingFileStates)
{
    // Never read from anything, so all three numbers are 0; a path that can't be read gives the
    // refused state instead.
    const FavoriteFile plain;
    EXPECT_EQ(plain.version(), 0);
    EXPECT_EQ(plain.iotType(), 0);
    EXPECT_EQ(plain.encoding(), 0);
    expectRefused(FavoriteFile(QStringLiteral("/nonexistent/favorite.pfj"), deviceType));
    expectRefused(FavoriteFile(QString(), deviceType));
}

TEST(FavoriteFileState, NullCommentLeavesTheOldOne)
{
    FavoriteFile file;
    file.setComment("kept");
    // A null string is no request to clear the comment.
    file.setComment(QString());
    EXPECT_EQ(file.comment(), "kept");
}

struct ReadCase {
    const char *name;
    QByteArray bytes;
    // When false, the fields below are not looked at: the test checks the refused state and
    // returns.
    bool accepted;
    int version;
    int encoding;
    QString comment;   // null: no comment line
    PrintOptions options;
};

class ReadingFavorites : public FavoriteFileFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingFavorites, FollowTheLayout)
{
    const ReadCase &c = GetParam();
    const FavoriteFile file = read(c.bytes);
    if (!c.accepted) {
        expectRefused(file);
        return;
    }
    EXPECT_EQ(file.version(), c.version);
    EXPECT_EQ(file.iotType(), deviceType);
    EXPECT_EQ(file.encoding(), c.encoding);
    EXPECT_EQ(file.comment(), c.comment);
    // Needed besides the comparison above, because QString treats null and empty as equal. Null
    // means that the file had no comment line, empty that the line held no text.
    EXPECT_EQ(file.comment().isNull(), c.comment.isNull());
    EXPECT_EQ(file.options(), c.options);
}

// Header numbers are matched strictly: 013 and 13x are refused although they begin with or amount
// to 13. Version 1 has no encoding line, so its encoding reads as -1 and its text is taken as
// Shift JIS. A value not closed by two tabs is lost while its key stays, so Q=Y at the end gives Q
// with an empty value. In the overlong comment 256 of the 300 letters are kept; the other 44, the
// line feed and P together become the first key.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadingFavorites,
    ::testing::Values(
        ReadCase{"OtherDeviceType", "2\n12\n0\nComment=A\nP=X\t\t", false, 0, 0, {}, {}},
        ReadCase{"ThreeCharacterDeviceType", "2\n013\n0\nComment=A\nP=X\t\t", false, 0, 0, {}, {}},
        ReadCase{"DeviceTypeWithTrailingText", "2\n13x\n0\nComment=A\nP=X\t\t", false, 0, 0, {}, {}},
        ReadCase{"VersionAboveTwo", "3\n13\n0\nComment=A\nP=X\t\t", false, 0, 0, {}, {}},
        ReadCase{"VersionOfTwoDigits", "22\n13\n0\nComment=A\nP=X\t\t", false, 0, 0, {}, {}},
        ReadCase{"LanguageCodeNotADigit", "2\n13\nx\nComment=A\nP=X\t\t", false, 0, 0, {}, {}},
        ReadCase{"EmptyFile", "", false, 0, 0, {}, {}},
        ReadCase{"CommentWithoutPairs", "2\n13\n0\nComment=A\n", false, 0, 0, {}, {}},
        ReadCase{"HeaderCutByTheEnd", "2\n13", false, 0, 0, {}, {}},
        ReadCase{"VersionOneIsShiftJis", "1\n13\nComment=\x83\x65\nP=\x83\x65\t\t", true, 1, -1,
                 QStringLiteral("テ"), {{"P", QStringLiteral("テ")}}},
        ReadCase{"WithoutCommentLineFromTheFirstPair", "2\n13\n0\nP=X\t\tQ=Y\t\t", true, 2, 0, {}, {{"P", "X"}, {"Q", "Y"}}},
        ReadCase{"EmptyValue", "2\n13\n0\nComment=\nP=\t\tQ=Y\t\t", true, 2, 0, "", {{"P", ""}, {"Q", "Y"}}},
        ReadCase{"ValueCutByTheEnd", "2\n13\n0\nComment=\nP=X\t\tQ=Y", true, 2, 0, "", {{"P", "X"}, {"Q", ""}}},
        ReadCase{"RepeatedKeyKeepsTheLaterValue", "2\n13\n0\nComment=\nP=X\t\tP=Z\t\t", true, 2, 0, "", {{"P", "Z"}}},
        ReadCase{"EucJp", "2\n13\n2\nComment=\xa5\xc6\nP=X\t\t", true, 2, 2, QStringLiteral("テ"), {{"P", "X"}}},
        ReadCase{"CodePage1252", "2\n13\n3\nComment=\xe9\nP=\xe9\t\t", true, 2, 3, QStringLiteral("é"),
                 {{"P", QStringLiteral("é")}}},
        ReadCase{"CodePage936", "2\n13\n4\nComment=\xd6\xd0\nP=X\t\t", true, 2, 4, QStringLiteral("中"), {{"P", "X"}}},
        ReadCase{"UnknownCodeIsShiftJis", "2\n13\n7\nComment=\x83\x65\nP=X\t\t", true, 2, 7, QStringLiteral("テ"),
                 {{"P", "X"}}},
        // The format has no escapes: what passes a limit is read as the next token.
        ReadCase{"OverlongCommentSpillsIntoTheFirstKey", "2\n13\n0\nComment=" + QByteArray(300, 'c') + "\nP=X\t\t", true,
                 2, 0, QString(256, u'c'), {{QString(44, u'c') + "\nP", "X"}}},
        ReadCase{"CommentCutByTheEnd", "2\n13\n0\nComment=A", false, 0, 0, {}, {}}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(FavoriteFileFixture, AFolderOrAnOversizedFileIsRefused)
{
    expectRefused(FavoriteFile(dir.path(), deviceType));
    // The header and every pair are well formed, so the size is what gets this file refused. The
    // loop stops with the first pair that takes it past the limit.
    QByteArray large("2\n13\n0\nComment=\n");
    while (large.size() <= FavoriteFile::maximumFileSize)
        large += "P=XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\t\t";
    expectRefused(read(large));
}

// ---- writing: encodings, secure options, failures

struct EncodingCase {
    const char *name;
    // A script number as the application uses it, not the code that is written to the file.
    int applicationTextEncoding;
    QString text;
    // The third line expected in the file, the code from which the reader chooses its encoding.
    QByteArray codeLine;
};

class WritingEncodings : public FavoriteFileFixture, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(WritingEncodings, TextReadsBackUnchanged)
{
    const EncodingCase &c = GetParam();
    const FavoriteFile::WriteSettings settings{deviceType, c.applicationTextEncoding, {}};
    ASSERT_TRUE(favorite(c.text, {{"P", c.text}}).writeToFile(path(), settings));
    // The code is checked in the bytes, because text in plain ASCII would read back the same under
    // a wrong code.
    EXPECT_TRUE(contentsOf(path()).startsWith("2\n13\n" + c.codeLine + "\n"));
    // Reading gets no script number; the file alone must say how its text is encoded.
    const FavoriteFile back(path(), deviceType);
    EXPECT_EQ(back.comment(), c.text);
    EXPECT_EQ(back.options().value("P"), c.text);
}

// Roman gives code 3 (code page 1252), Japanese 0 (Shift JIS) and simplified Chinese 4 (code page
// 936). The other scripts listed fall back to 0. That is enough for plain ASCII and for Cyrillic,
// since the Japanese character set includes Cyrillic letters.
INSTANTIATE_TEST_SUITE_P(
    Scripts, WritingEncodings,
    ::testing::Values(EncodingCase{"RomanAccents", FavoriteFile::macRomanScript, QStringLiteral("Café"), "3"},
                      EncodingCase{"Japanese", FavoriteFile::japaneseScript, QStringLiteral("テスト"), "0"},
                      EncodingCase{"SimplifiedChinese", FavoriteFile::simplifiedChineseScript, QStringLiteral("中文"), "4"},
                      EncodingCase{"KoreanAscii", FavoriteFile::koreanScript, QStringLiteral("Plain"), "0"},
                      EncodingCase{"TraditionalChineseAscii", FavoriteFile::traditionalChineseScript,
                                   QStringLiteral("Plain"), "0"},
                      EncodingCase{"CyrillicScriptInShiftJis", 7, QStringLiteral("Привет"), "0"},
                      EncodingCase{"ArabicScriptAscii", 4, QStringLiteral("Plain"), "0"}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(FavoriteFileFixture, SecureOptionsAreLeftOutButReadWhenAFileHasThem)
{
    // The secure option stands between two others, to show that both neighbours and their tabs
    // survive its removal.
    ASSERT_TRUE(favorite("A", {{"P", "X"}, {"JobPassword", "1234"}, {"Q", "Y"}})
                    .writeToFile(path(), japanese({"JobPassword"})));
    EXPECT_EQ(contentsOf(path()), QByteArray("2\n13\n0\nComment=A\nP=X\t\tQ=Y\t\t"));

    // The filter works on writing only, so a password that is already in a file still reaches the
    // options.
    const FavoriteFile old = read("2\n13\n0\nComment=A\nJobPassword=1234\t\t");
    EXPECT_EQ(old.options().value("JobPassword"), "1234");
}

struct WriteFailureCase {
    const char *name;
    int applicationTextEncoding;
    QString comment;
    PrintOptions options;
    QSet<QString> secure;
};

class WriteFailures : public FavoriteFileFixture, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailures, AreReportedAndKeepTheOldFile)
{
    const WriteFailureCase &c = GetParam();
    // Stands for a favorite saved earlier; a failed write must leave its bytes untouched.
    writeBytes(path(), "old");
    const Result<void> written = favorite(c.comment, c.options)
                                     .writeToFile(path(), {deviceType, c.applicationTextEncoding, c.secure});
    ASSERT_FALSE(written);
    // The message has to name the file that could not be written.
    EXPECT_TRUE(written.error().contains(path())) << written.error().toStdString();
    EXPECT_EQ(contentsOf(path()), QByteArray("old"));
}

// The format has no escapes, so an equals sign in a key, a tab in a value or a line feed in a
// comment would be read back as something else. Overlong text would spill into the next token in
// the same way. When the secure options are the only ones, none is left to write, and the reader
// refuses a file without pairs.
INSTANTIATE_TEST_SUITE_P(
    Refused, WriteFailures,
    ::testing::Values(
        WriteFailureCase{"KeyWithEqualsSign", FavoriteFile::japaneseScript, "", {{"P=Q", "X"}}, {}},
        WriteFailureCase{"ValueWithTab", FavoriteFile::japaneseScript, "", {{"P", "X\tY"}}, {}},
        WriteFailureCase{"CommentWithLineFeed", FavoriteFile::japaneseScript, "A\nB", {{"P", "X"}}, {}},
        WriteFailureCase{"EmptyKey", FavoriteFile::japaneseScript, "", {{"", "X"}}, {}},
        WriteFailureCase{"CommentOverTheReaderLimit", FavoriteFile::japaneseScript, QString(256, u'c'), {{"P", "X"}}, {}},
        WriteFailureCase{"ValueOverTheReaderLimit", FavoriteFile::japaneseScript, "", {{"P", QString(513, u'v')}}, {}},
        WriteFailureCase{"KeyOverTheReaderLimit", FavoriteFile::japaneseScript, "", {{QString(129, u'k'), "X"}}, {}},
        WriteFailureCase{"NotInTheLocalEncoding", FavoriteFile::macRomanScript, QStringLiteral("テ"), {{"P", "X"}}, {}},
        WriteFailureCase{"ArabicWithoutAnEncoding", 4, QStringLiteral("مرحبا"), {{"P", "X"}}, {}},
        WriteFailureCase{"OnlySecureOptions", FavoriteFile::japaneseScript, "", {{"JobPassword", "1"}}, {"JobPassword"}},
        WriteFailureCase{"NoOptions", FavoriteFile::japaneseScript, "A", {}, {}}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(FavoriteFileFixture, WriteIntoAMissingFolderOrToAnEmptyPathFails)
{
    const FavoriteFile file = favorite("A", {{"P", "X"}});
    EXPECT_FALSE(file.writeToFile(dir.filePath("missing/Sample.pfj"), japanese()));
    // The missing folder is not made on the way.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/Sample.pfj")));
    EXPECT_FALSE(file.writeToFile(QString(), japanese()));
}

// ---- names and paths

TEST(FavoriteFileNames, PathsAndNames)
{
    EXPECT_EQ(FavoriteFile::pathWithName("Mine", "/f"), "/f/Mine.pfj");
    // A null name or folder gives a null path, so that a missing part can't turn into a path that
    // looks usable.
    EXPECT_TRUE(FavoriteFile::pathWithName(QString(), "/f").isNull());
    EXPECT_TRUE(FavoriteFile::pathWithName("Mine", QString()).isNull());
    // Only the last suffix goes; the dot inside the name stays.
    EXPECT_EQ(FavoriteFile::nameWithPath("/f/Two words.v2.pfj"), "Two words.v2");
    EXPECT_EQ(FavoriteFile::nameWithPath("/f/Plain"), "Plain");
    EXPECT_TRUE(FavoriteFile::nameWithPath(QString()).isNull());
    EXPECT_EQ(FavoriteFile::stringByAppendingExtension("/f/x"), "/f/x.pfj");
    EXPECT_TRUE(FavoriteFile::stringByAppendingExtension(QString()).isNull());
    EXPECT_TRUE(FavoriteFile::hasExtension("/f/x.pfj"));
    // The extension is compared with its case, and the dot belongs to it.
    EXPECT_FALSE(FavoriteFile::hasExtension("/f/x.PFJ"));
    EXPECT_FALSE(FavoriteFile::hasExtension("/f/xpfj"));
    EXPECT_FALSE(FavoriteFile::hasExtension(QString()));
    EXPECT_EQ(FavoriteFile::nameAppendingClassic("Mine"), "Mine (Classic)");
}

// A Roman-script system: the application writes in its local encoding (code page 1252), the
// launcher in the server encoding (code page 932), whatever language it runs in.
class BothApplicationsFavorites : public FavoriteFileFixture, public ::testing::WithParamInterface<ProcessVariant::Value> {
protected:
    bool launcher() const { return GetParam() == ProcessVariant::Value::Launcher; }
    // Made together with the fixture, so the variant is in place before the test body writes
    // anything.
    ScopedProcessVariant process{GetParam()};
};

TEST_P(BothApplicationsFavorites, AreWrittenInTheLocalOrTheServerEncoding)
{
    const FavoriteFile::WriteSettings roman{deviceType, FavoriteFile::macRomanScript, {}};
    // Japanese has no place in code page 1252, "é" none in code page 932.
    const QString japanese = QStringLiteral("テスト");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the letter e would be read as part of the number. X and g are no hex digits and need no
    // split. The bytes are 83 65, 83 58 and 83 67, one pair for each character.
    const QByteArray inCp932 = "\x83" "e\x83X\x83g";
    // The two writes must turn out opposite. The application can write the accented text and fails
    // on the Japanese one; the launcher does the reverse, although both get the same Roman
    // settings.
    EXPECT_EQ(bool(favorite(QStringLiteral("Café"), {{"P", "X"}}).writeToFile(path("Roman"), roman)), !launcher());
    // ASSERT, as the checks below read the file that this write leaves or refuses.
    ASSERT_EQ(bool(favorite(japanese, {{"P", japanese}}).writeToFile(path(), roman)), launcher());
    if (launcher()) {
        EXPECT_EQ(contentsOf(path()), "2\n13\n0\nComment=" + inCp932 + "\nP=" + inCp932 + "\t\t");
        EXPECT_EQ(FavoriteFile(path(), deviceType).comment(), japanese);
    } else {
        EXPECT_EQ(contentsOf(path("Roman")), QByteArray("2\n13\n3\nComment=Caf\xe9\nP=X\t\t"));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, BothApplicationsFavorites, bothProcessVariants(), processVariantName);

} // namespace
