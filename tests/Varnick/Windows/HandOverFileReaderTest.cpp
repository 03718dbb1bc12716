// The launcher's hand-over file as outside input: what gives a destination, what gives none, and
// what is refused, each with what the console says.
#include "HandOverFileReader.h"

#include "Console.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Content with no destination line still gets an answer, an empty list, which differs from the
// list holding one empty string that an empty file gives.
struct ContentCase {
    const char *name;
    QByteArray content;
    QStringList lines;      // what the reader answers
    const char *console;    // a part of the one console line, or nullptr for none
};
// GoogleTest finds this by argument-dependent lookup, so a failing row is reported by its name and
// not as a dump of the struct's bytes.
void PrintTo(const ContentCase &c, std::ostream *os) { *os << c.name; }

class HandOverContent : public ::testing::TestWithParam<ContentCase> {
protected:
    // The sink captures this fixture, so TearDown has to unset it before the console member goes
    // away.
    void SetUp() override { Console::setSink([this](const QString &line) { console << line; }); }
    void TearDown() override { Console::setSink(nullptr); }
    QTemporaryDir folder;
    QStringList console;
};

TEST_P(HandOverContent, GivesTheLinesOnlyForADestinationLine)
{
    const QString path = folder.filePath(QStringLiteral("__ZOVA_PRINTER_LIST__1"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    // Closing flushes the buffered bytes, otherwise the reader could open a file that is still
    // empty.
    file.close();
    const std::optional<QStringList> lines = HandOverFileReader::destinationLines(path);
    // Even rejected content must give an engaged optional here; only a refused file gives none.
    // Stopping at this point also keeps the next line from dereferencing an empty optional.
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, GetParam().lines);
    if (!GetParam().console) {
        EXPECT_TRUE(console.isEmpty()) << console.join(u'\n').toStdString();
        return;
    }
    // Exactly one line is required before first() is used, since first() on an empty list is
    // undefined.
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console.first().contains(QLatin1String(GetParam().console))) << console.first().toStdString();
    for (const QChar c : console.first())
        EXPECT_NE(c.category(), QChar::Other_Control) << "outside bytes reach the console quoted";
}

const QByteArray sixFields = "127.0.0.2\thttp\tPX100-Press1\t13\t0\tPress 1";
// Built like a valid six-field line, so the one byte beyond the bound in the third field is the
// only reason to turn it down.
const QByteArray longField = "127.0.0.2\thttp\t" + QByteArray(HandOverFileReader::maximumFieldLength + 1, 'P') + "\t13\t0\tx";

INSTANTIATE_TEST_SUITE_P(
    Contents, HandOverContent,
    ::testing::Values(ContentCase{"SixFields", sixFields, {QString::fromUtf8(sixFields)}, nullptr},
                      ContentCase{"FiveFieldsOfAnOlderWriter", "h\thttp\tP\t13\t0", {QStringLiteral("h\thttp\tP\t13\t0")}, nullptr},
                      ContentCase{"EmptyIsNoDestinationChosen", "", {QString()}, nullptr},
                      ContentCase{"NotUtf8", "h\thttp\tPress\xff\xfe\t13\t0\tx", {}, "is not UTF-8 text"},
                      ContentCase{"PlainText", "print this", {}, "holds no destination line: \"print this\""},
                      ContentCase{"DeviceTypeNotANumber", "h\thttp\tP\tthirteen\t0\tx", {}, "holds no destination line"},
                      ContentCase{"ControlBytesAreQuoted", "\x1b[2Jwiped\x07", {}, "\\u001b[2Jwiped\\u0007"},
                      ContentCase{"FieldBeyondItsBound", longField, {}, "holds no destination line"}),
    [](const auto &row) { return std::string(row.param.name); });

// A file that cannot be trusted gives nothing and says why; the reader never waits on a FIFO.
TEST(HandOverRefusal, LinksFifosAndLargeFilesAreRefusedWithAConsoleLine)
{
    QTemporaryDir folder;
    QStringList console;
    Console::setSink([&](const QString &line) { console << line; });
    const QString target = folder.filePath(QStringLiteral("target"));
    // The temporary closes at once and leaves an empty file, which by itself would be accepted, so
    // the refusal below is owed to the link.
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // Nobody opens the writing end, so a reader that opened this FIFO in blocking mode would hang
    // the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = folder.filePath(QStringLiteral("large"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(HandOverFileReader::maximumFileSize + 1, 'x'));
    file.close();
    for (const QString &path : {link, fifo, large}) {
        // Emptied for each path so that the count of one belongs to that path alone.
        console.clear();
        EXPECT_FALSE(HandOverFileReader::destinationLines(path)) << path.toStdString();
        ASSERT_EQ(console.size(), 1) << path.toStdString();
        EXPECT_TRUE(console.first().startsWith(QStringLiteral("### hand-over file refused: "))) << console.first().toStdString();
        EXPECT_TRUE(console.first().contains(QFileInfo(path).fileName())) << console.first().toStdString();
    }
    Console::setSink(nullptr);
}

} // namespace
