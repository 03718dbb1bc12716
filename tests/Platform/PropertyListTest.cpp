/*
 * Checks that property lists are written and read back in XML and binary form without loss, and
 * that bad input gives an error instead of a value. A shared sample and small helpers build the
 * input; results come back in an object that holds either a value or an error text, so the tests
 * check for success before they use the value. Special care goes to key order, dates far from the
 * present, and files that are links or folders.
 */
#include "PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Wraps a fragment in the XML header and root element, so that the tests spell out only the part
// that matters.
QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// The file is closed when the function returns, so the bytes are on their way to the reader before
// the test opens the path.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Holds each kind of value the round trip covers. The keys are deliberately out of alphabetical
// order, so sorting would be noticed, and the byte array is given its length because it starts
// with a NUL.
PlistValue sample()
{
    PlistDictionary inner{{"z", "last"}, {"a", 1.5}};
    return PlistDictionary{{"string", "héllo"}, {"int", qint64(-3)}, {"bool", true},
                           {"data", QByteArray("\x00\x01\xff", 3)},
                           {"date", QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)},
                           {"array", PlistArray{PlistValue("x"), PlistValue(inner)}}};
}
}

TEST(PropertyList, RoundTripsEveryTypeInBothFormatsKeepingKeyOrder)
{
    for (PropertyList::Format format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        Result<PlistValue> back = PropertyList::fromData(PropertyList::toData(sample(), format));
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back.value(), sample());
        // Dictionaries compare equal whatever their order, so the key order needs checks of its
        // own, here for the outer dictionary and below for the one inside the array.
        EXPECT_EQ(back->toDictionary().keys(), sample().toDictionary().keys());
        EXPECT_EQ(back->toDictionary().value("array").toArray()[1].toDictionary().keys(), (QStringList{"z", "a"}));
    }
}

TEST(PropertyList, ReadsKeysInFileOrder)
{
    Result<PlistValue> v = PropertyList::fromData(xmlPlist("<dict><key>b</key><string>1</string><key>a</key><string>2</string></dict>"));
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->toDictionary().keys(), (QStringList{"b", "a"}));
}

struct BadFileCase {
    const char *name;
    QByteArray bytes;
    const char *messagePart;
};

void PrintTo(const BadFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class PropertyListBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PropertyListBadFile, GivesAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.plist");
    writeBytes(path, GetParam().bytes);
    Result<PlistDictionary> d = PropertyList::readDictionaryFile(path);
    ASSERT_FALSE(d.ok());
    // The message must hold both the path and the reason, so that a user can tell which file is
    // bad and why.
    EXPECT_TRUE(d.error().contains(path)) << d.error().toStdString();
    EXPECT_TRUE(d.error().contains(GetParam().messagePart)) << d.error().toStdString();
}

// The truncated row keeps 60 bytes: 39 for the XML header with its line end and 21 for the opening
// plist tag, so the dictionary is cut off entirely. The last row is a valid list and fails only
// because its top value is an array.
INSTANTIATE_TEST_SUITE_P(All, PropertyListBadFile, ::testing::Values(
    BadFileCase{"empty", QByteArray(), "empty"},
    BadFileCase{"text", QByteArray("just some text"), "not a property list"},
    BadFileCase{"truncated", xmlPlist("<dict><key>a</key>").left(60), "not a property list"},
    BadFileCase{"binaryGarbage", QByteArray("bplist00\xff\xff\xff\xff", 12), "not a property list"},
    BadFileCase{"wrongType", xmlPlist("<array><string>a</string></array>"), "not a dictionary"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PropertyList, MissingFileIsAnError)
{
    // Here the path alone is checked in the message, not the wording of the reason.
    Result<PlistValue> v = PropertyList::readFile("/nonexistent/x.plist");
    ASSERT_FALSE(v.ok());
    EXPECT_TRUE(v.error().contains("/nonexistent/x.plist"));
}

TEST(PropertyList, FailedWriteLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, PlistDictionary{{"k", "old"}}).ok());
    // A write into a folder that does not exist must fail and say so.
    Result<void> failed = PropertyList::writeFile(dir.filePath("missing/new.plist"), PlistDictionary{{"k", "new"}});
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    // The earlier file still has its value after the failed write beside it.
    EXPECT_EQ(PropertyList::readDictionaryFile(path)->value("k").toString(), "old");
}

struct DateCase {
    const char *name;
    QDateTime date;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs each date through a write and a read; the row's name becomes part of the test's name.
class PropertyListDates : public ::testing::TestWithParam<DateCase> {};

// The library's own dates are 32-bit seconds after 2001, which wrap after 2069 and before 1933.
TEST_P(PropertyListDates, SurviveAWriteAndReadInBothFormats)
{
    // The date is placed both under a key and inside an array, so dates are checked in both kinds
    // of container.
    const PlistValue written(PlistDictionary{{"when", GetParam().date}, {"again", PlistArray{GetParam().date}}});
    for (PropertyList::Format format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const Result<PlistValue> back = PropertyList::fromData(PropertyList::toData(written, format));
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back->toDictionary().value("when").toDate(), GetParam().date)
            << back->toDictionary().value("when").toDate().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(back.value(), written);
    }
}

// The dates are in UTC and in whole seconds, the precision of the XML form. 2038-01-19 03:14:07 is
// the last second that fits a signed 32-bit count from 1970; the other rows lie on both sides of
// the 32-bit range counted from 2001.
INSTANTIATE_TEST_SUITE_P(
    All, PropertyListDates,
    ::testing::Values(DateCase{"epoch", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)},
                      DateCase{"lastBefore2038", QDateTime(QDate(2038, 1, 19), QTime(3, 14, 7), Qt::UTC)},
                      DateCase{"after2069", QDateTime(QDate(2070, 6, 15), QTime(12, 34, 56), Qt::UTC)},
                      DateCase{"farFuture", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
                      DateCase{"before1933", QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1), Qt::UTC)},
                      DateCase{"beforeTheCommonEra", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PropertyList, ReadsAFarDateWrittenByAnotherProgram)
{
    // The XML is spelled out by hand, so this checks reading without the help of the matching
    // writer. One date lies after the 32-bit range and one before it.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                           "<array><date>2150-03-04T05:06:07Z</date><date>1850-01-02T00:00:00Z</date></array>\n</plist>\n";
    const Result<PlistValue> value = PropertyList::fromData(xml);
    ASSERT_TRUE(value.ok()) << value.error().toStdString();
    EXPECT_EQ(value->toArray()[0].toDate(), QDateTime(QDate(2150, 3, 4), QTime(5, 6, 7), Qt::UTC));
    EXPECT_EQ(value->toArray()[1].toDate(), QDateTime(QDate(1850, 1, 2), QTime(0, 0), Qt::UTC));
}

TEST(PropertyList, ReadsOnlyAPlainFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.plist");
    ASSERT_TRUE(PropertyList::writeFile(target, PlistDictionary{{"k", "v"}}).ok());
    const QString link = dir.filePath("link.plist");
    // The same link is read twice below: it opens when links are followed and is refused when they
    // are not, though its target is a valid list.
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_TRUE(PropertyList::readFile(link, PlainFile::Links::Follow).ok());
    const Result<PlistValue> refused = PropertyList::readFile(link, PlainFile::Links::Refuse);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains("is a link")) << refused.error().toStdString();
    // A folder is refused without any special option, and with a message of its own.
    const Result<PlistValue> folder = PropertyList::readFile(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_TRUE(folder.error().contains("not a plain file")) << folder.error().toStdString();
}
