#include "FileName.h"

#include "ByteNamedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char *name;
    QByteArray bytes;
    // Whether the bytes are valid UTF-8, which must read exactly as Qt reads them.
    bool valid;
};

class FileNameBytes : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameBytes, ComeBackExactlyAndValidTextReadsAsBefore)
{
    const NameCase &row = GetParam();
    const QString path = FileName::fromSystem(row.bytes);
    EXPECT_EQ(FileName::toSystem(path), row.bytes);
    EXPECT_EQ(FileName::isText(path), row.valid);
    if (row.valid)
        EXPECT_EQ(path, QFile::decodeName(row.bytes));
    else
        EXPECT_NE(QFile::encodeName(path), row.bytes) << "the case shows nothing QFile could not do";
}

INSTANTIATE_TEST_SUITE_P(
    All, FileNameBytes,
    ::testing::Values(NameCase{"Ascii", "/tmp/a b.pdf", true},
                      NameCase{"TwoAndFourByteCharacters", "/tmp/caf\xc3\xa9-\xf0\x9f\x98\x80.pdf", true},
                      // U+1F080 is the pair D83C DC80: its low half lies in the escape range.
                      NameCase{"PairWhoseLowHalfLooksLikeAnEscape", "/\xf0\x9f\x82\x80\xe9", false},
                      NameCase{"LatinOneByte", "/tmp/caf\xe9.pdf", false},
                      NameCase{"TruncatedSequenceAtTheEnd", "/tmp/a\xc3", false},
                      NameCase{"Overlong", "/\xc0\xaf", false},
                      NameCase{"EncodedSurrogate", "/\xed\xb2\x80", false},
                      NameCase{"BeyondTheLastCodePoint", "/\xf4\x90\x80\x80", false},
                      NameCase{"LoneContinuationAndFF", "/\x80x\xff", false}),
    [](const ::testing::TestParamInfo<NameCase> &row) { return std::string(row.param.name); });

TEST(FileName, EachUndecodableByteIsOneEscapeBetweenTheTextAroundIt)
{
    EXPECT_EQ(FileName::fromSystem("caf\xe9.pdf"), QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".pdf"));
}

// Text from elsewhere (a dialog, a typed name) has no escapes: it goes to the system as UTF-8.
TEST(FileName, TextWithoutEscapesIsItsUtf8)
{
    const QString typed = QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9 \xf0\x9f\x82\x80.pdf");
    EXPECT_EQ(FileName::toSystem(typed), typed.toUtf8());
    EXPECT_TRUE(FileName::isText(typed));
}

// A drag names its files by URL: the percent-encoded bytes are the name's, UTF-8 or not.
TEST(FileName, LocalFileUrlGivesTheNameOfItsBytes)
{
    EXPECT_EQ(FileName::toSystem(FileName::fromLocalFileUrl(QUrl("file:///tmp/caf%E9.pdf"))), QByteArray("/tmp/caf\xe9.pdf"));
    for (const QUrl &url : {QUrl("file:///tmp/caf%C3%A9%20a.pdf"), QUrl::fromLocalFile("/tmp/x y#%.pdf"), QUrl("file://host/share/a.pdf")})
        EXPECT_EQ(FileName::fromLocalFileUrl(url), url.toLocalFile()) << url.toString().toStdString();
}

TEST(FileName, StatusReachesTheFileOfTheExactBytes)
{
    QTemporaryDir folder;
    const ByteNamedFile document(folder.path(), "caf\xe9.pdf", "12345");

    const FileName::Status status = FileName::status(FileName::fromSystem(document.path()));
    EXPECT_TRUE(status.exists);
    EXPECT_FALSE(status.isFolder);
    EXPECT_EQ(status.size, 5);
    EXPECT_TRUE(FileName::status(folder.path()).isFolder);
    EXPECT_FALSE(FileName::status(folder.path() + "/caf\xef\xbf\xbd.pdf").exists);
}

} // namespace
