/*
 * Exercises PrintOptionConverter in both directions: PPD keywords to tags with toInputMgrFormat,
 * and tags back to PPD keywords with toPpdKeywordFormat. The convert table is a property list that
 * the tests write into a temporary bundle folder. A test has to write the table before it makes
 * its converter, because the converter keeps what it read when it was made. The parameterised
 * suites all run on the same sample table, one small input per row, while the single tests cover
 * round trips, absent or damaged tables and the table inside the built application bundle.
 */
#include "PrintOptionConverter.h"

#include "Bundle.h"
#include "PropertyList.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A null tagValue leaves the key out altogether instead of storing a null, which is how the
// "NoTagValue" entry gets an item that matches "x1" but has nothing to convert it to.
PlistDictionary item(const char *optionKeyword, PlistValue tagValue)
{
    PlistDictionary d{{"optionKeyword", optionKeyword}};
    if (!tagValue.isNull())
        d.set("tagValue", std::move(tagValue));
    return d;
}

PlistDictionary withItems(const char *tag, PlistArray items)
{
    return PlistDictionary{{"tagKey", tag}, {"items", std::move(items)}};
}

// One entry of each kind the table knows, keyed by PPD keyword. "Zeta" stands before "Alpha" in
// the file and both name the tag "DUP": the file order decides the way back.
PlistDictionary sampleTable()
{
    // Item order matters as much as entry order, because the first item that fits wins. "x5" gives
    // 99 under "ExactFirst", but under "NumberedFirst" the pattern "x%d" catches it first and
    // gives 0 + 5 = 5. The tagValue of a "%d" item is an offset added to the number read, so "%d"
    // with 10 turns 12 into 22. "NoTag" has no tagKey and so converts to nothing.
    return PlistDictionary{
        {"Numbered", withItems("NUM", {item("x%d", 0)})},
        {"AnyNumber", withItems("ANY", {item("%d", 10)})},
        {"ExactFirst", withItems("EXA", {item("x5", 99), item("x%d", 0)})},
        {"NumberedFirst", withItems("NUF", {item("x%d", 0), item("x5", 99)})},
        {"Choice", withItems("CHO", {item("Left", 1), item("Right", "2")})},
        {"NoTagValue", withItems("NTV", {item("x%d", {})})},
        {"Flag", PlistDictionary{{"tagKey", "FLG"}, {"tagValueType", "Boolean"}}},
        {"Scaled", PlistDictionary{{"tagKey", "SCL"}, {"magnification", 10}, {"format", "0.0"}}},
        {"Halved", PlistDictionary{{"tagKey", "HLF"}, {"magnification", "0.5"}}},
        {"Thirds", PlistDictionary{{"tagKey", "THR"}, {"magnification", 3}}},
        {"ZeroScale", PlistDictionary{{"tagKey", "ZER"}, {"magnification", 0}}},
        {"Formatted", PlistDictionary{{"tagKey", "FMT"}, {"format", "0.00"}}},
        {"BadFormat", PlistDictionary{{"tagKey", "BAD"}, {"magnification", 10}, {"format", "0.0%"}}},
        {"Plain", PlistDictionary{{"tagKey", "PLN"}}},
        {"NoTag", PlistDictionary{{"format", "0"}}},
        {"Zeta", PlistDictionary{{"tagKey", "DUP"}}},
        {"Alpha", PlistDictionary{{"tagKey", "DUP"}}},
        {"KWSRGBAuto", PlistDictionary{{"tagKey", "CL_SRGBAUTO"}}},
        {"KWSRGBAutoType", PlistDictionary{{"tagKey", "CL_SRGBTYPE"}}},
    };
}

// A bundle folder holding the convert table "Table.plist"; every test gets a fresh one.
class ConverterFixture {
public:
    // The Resources folder has to exist before writeTable() can put a file there. No table is
    // written here, so a test that skips writeTable() runs against a bundle without one.
    ConverterFixture()
    {
        QDir().mkpath(resources());
        bundle_ = std::make_unique<Bundle>(dir_.path() + "/Sample.app");
    }
    QString resources() const { return dir_.path() + "/Sample.app/Contents/Resources"; }
    // A failed ASSERT in a helper returns from the helper only. The calling test is marked as
    // failed but goes on.
    void writeTable(const PlistDictionary &table) const
    {
        ASSERT_TRUE(PropertyList::writeFile(resources() + "/Table.plist", table).ok());
    }
    // Each call makes a new converter and so reads the table again as it stands on disk. A test
    // that needs the earlier contents has to keep its converter.
    PrintOptionConverter converter(const QString &tableName = "Table") const
    {
        return PrintOptionConverter(*bundle_, tableName);
    }

private:
    // Declared before bundle_ so that the folder outlives the Bundle that points into it: members
    // are destroyed in reverse order.
    QTemporaryDir dir_;
    std::unique_ptr<Bundle> bundle_;
};

class ConverterTest : public ::testing::Test, public ConverterFixture {};

// One keyword on its way to a tag. In rows whose tagValue is null the tag isn't compared with
// anything.
struct ForwardCase {
    const char *keyword;
    const char *ppdValue;
    const char *tag;
    PlistValue tagValue;  // null: the keyword is dropped
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the row in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ForwardCase &c, std::ostream *os) { *os << c.keyword << "=" << c.ppdValue; }
class ToInputMgrFormat : public ::testing::TestWithParam<ForwardCase>, public ConverterFixture {};
TEST_P(ToInputMgrFormat, MapsOneKeyword)
{
    const ForwardCase &c = GetParam();
    writeTable(sampleTable());
    const PlistDictionary result = converter().toInputMgrFormat(PrintOptions{{c.keyword, c.ppdValue}});
    if (c.tagValue.isNull()) {
        EXPECT_TRUE(result.isEmpty()) << c.keyword << "=" << c.ppdValue;
    } else {
        // Comparing the whole key list proves that the keyword produced this one tag and nothing
        // beside it. The value is read only after that has held.
        ASSERT_EQ(result.keys(), QStringList{c.tag}) << c.keyword << "=" << c.ppdValue;
        EXPECT_EQ(result.value(c.tag), c.tagValue) << c.keyword << "=" << c.ppdValue << " gave "
                                                   << result.value(c.tag).description().toStdString();
    }
}
// A "%d" takes the first run of digits and ignores what follows: "x12y" gives 12, and "ab12c"
// gives 12 + 10 = 22. A bare "%d" doesn't read the sign, so "-4" gives 4 + 10 = 14. Numbered
// values come out as integers, scaled ones as text: "1.5" times 10 is "15". Text that isn't a
// number with a decimal point, such as "1,5", passes through unscaled. Choices match by case
// ("left" finds nothing), while a Boolean accepts "true" in any case and turns other text into 0.
INSTANTIATE_TEST_SUITE_P(
    All, ToInputMgrFormat,
    ::testing::Values(
        ForwardCase{"Numbered", "x3", "NUM", qint64(3)}, ForwardCase{"Numbered", "x12y", "NUM", qint64(12)},
        ForwardCase{"Numbered", "y3", "NUM", {}}, ForwardCase{"Numbered", "x", "NUM", {}},
        ForwardCase{"AnyNumber", "ab12c", "ANY", qint64(22)}, ForwardCase{"AnyNumber", "-4", "ANY", qint64(14)},
        ForwardCase{"AnyNumber", "abc", "ANY", {}},
        ForwardCase{"ExactFirst", "x5", "EXA", qint64(99)}, ForwardCase{"ExactFirst", "x6", "EXA", qint64(6)},
        ForwardCase{"NumberedFirst", "x5", "NUF", qint64(5)},
        ForwardCase{"Choice", "Left", "CHO", qint64(1)}, ForwardCase{"Choice", "Right", "CHO", "2"},
        ForwardCase{"Choice", "left", "CHO", {}}, ForwardCase{"NoTagValue", "x1", "NTV", {}},
        ForwardCase{"Flag", "true", "FLG", qint64(1)}, ForwardCase{"Flag", "TRUE", "FLG", qint64(1)},
        ForwardCase{"Flag", "True", "FLG", qint64(1)}, ForwardCase{"Flag", "yes", "FLG", qint64(0)},
        ForwardCase{"Flag", "False", "FLG", qint64(0)}, ForwardCase{"Flag", "", "FLG", qint64(0)},
        ForwardCase{"Scaled", "1.5", "SCL", "15"}, ForwardCase{"Scaled", "-0.25", "SCL", "-2.5"},
        ForwardCase{"Scaled", "abc", "SCL", "abc"}, ForwardCase{"Scaled", "1,5", "SCL", "1,5"},
        ForwardCase{"Halved", "3", "HLF", "1.5"}, ForwardCase{"Plain", "a b", "PLN", "a b"},
        ForwardCase{"Plain", "", "PLN", ""}, ForwardCase{"NoTag", "1", "", {}},
        ForwardCase{"NotInTable", "1", "", {}}));

// One tag on its way back to a keyword. ppdValue is a plain pointer so that a dropped tag can be
// told from one that converts to an empty value.
struct BackwardCase {
    const char *tag;
    PlistValue tagValue;
    const char *keyword;
    const char *ppdValue;  // nullptr: the tag is dropped
};
void PrintTo(const BackwardCase &c, std::ostream *os) { *os << c.tag << "=" << c.tagValue.description().toStdString(); }
class ToPpdKeywordFormat : public ::testing::TestWithParam<BackwardCase>, public ConverterFixture {};
TEST_P(ToPpdKeywordFormat, MapsOneTag)
{
    const BackwardCase &c = GetParam();
    writeTable(sampleTable());
    const PrintOptions result = converter().toPpdKeywordFormat(PlistDictionary{{c.tag, c.tagValue}});
    // The null check has to come first, since the other branch builds a QString from the pointer.
    if (!c.ppdValue) {
        EXPECT_TRUE(result.isEmpty()) << c.tag << " gave " << result.keywords().join(',').toStdString();
    } else {
        ASSERT_EQ(result.keywords(), QStringList{c.keyword}) << c.tag;
        EXPECT_EQ(result.value(c.keyword), QString::fromUtf8(c.ppdValue)) << c.tag;
    }
}
// The way back undoes the offset and the scale: 22 - 10 gives "12", and 15 / 10 gives "1.5". The
// format then rounds, so 1.25 / 10 = 0.125 becomes "0.1" under "0.0". Without a format the
// quotient keeps its long decimal form, as 2 / 3 shows. A magnification of 0 isn't divided by, and
// 5 stays "5". For a Boolean, 1 gives "True", while 0 and 2 give "False". A yen sign in the text
// becomes a backslash.
INSTANTIATE_TEST_SUITE_P(
    All, ToPpdKeywordFormat,
    ::testing::Values(
        BackwardCase{"NUM", 3, "Numbered", "x3"}, BackwardCase{"NUM", "5", "Numbered", "x5"},
        BackwardCase{"ANY", 22, "AnyNumber", "12"}, BackwardCase{"EXA", 99, "ExactFirst", "x5"},
        BackwardCase{"EXA", 6, "ExactFirst", "x6"}, BackwardCase{"CHO", 1, "Choice", "Left"},
        BackwardCase{"CHO", "2", "Choice", "Right"}, BackwardCase{"CHO", 3, "Choice", nullptr},
        BackwardCase{"FLG", 1, "Flag", "True"}, BackwardCase{"FLG", "1", "Flag", "True"},
        BackwardCase{"FLG", 2, "Flag", "False"}, BackwardCase{"FLG", 0, "Flag", "False"},
        BackwardCase{"SCL", 15, "Scaled", "1.5"}, BackwardCase{"SCL", "16", "Scaled", "1.6"},
        BackwardCase{"SCL", 1.25, "Scaled", "0.1"}, BackwardCase{"SCL", "n/a", "Scaled", "n/a"},
        BackwardCase{"HLF", "1.5", "Halved", "3"},
        BackwardCase{"THR", 2, "Thirds", "0.66666666666666666666666666666666666667"},
        BackwardCase{"ZER", 5, "ZeroScale", "5"}, BackwardCase{"FMT", "1.5", "Formatted", "1.50"},
        BackwardCase{"FMT", "abc", "Formatted", "abc"}, BackwardCase{"BAD", 15, "BadFormat", "1.5"}, BackwardCase{"PLN", "C:\u00A5jobs\u00A5a", "Plain", "C:\\jobs\\a"},
        BackwardCase{"PLN", 7, "Plain", "7"}, BackwardCase{"DUP", "v", "Zeta", "v"},
        BackwardCase{"UNKNOWN", "v", "", nullptr}));

// Holds whole dictionaries rather than one pair, because these tags are read in combination: one
// can change or silence what another gives.
struct FixedTagCase {
    PlistDictionary inputMgrFormat;
    PrintOptions expected;
};
void PrintTo(const FixedTagCase &c, std::ostream *os)
{
    for (qsizetype i = 0; i < c.inputMgrFormat.size(); ++i)
        *os << c.inputMgrFormat.keyAt(i).toStdString() << "=" << c.inputMgrFormat.valueAt(i).description().toStdString() << " ";
}
class FixedTags : public ::testing::TestWithParam<FixedTagCase>, public ConverterFixture {};
TEST_P(FixedTags, FollowTheTable)
{
    writeTable(sampleTable());
    const PrintOptions result = converter().toPpdKeywordFormat(GetParam().inputMgrFormat);
    EXPECT_EQ(result, GetParam().expected) << result.keywords().join(',').toStdString() << " / "
                                           << result.value("KWSaveFile").toStdString();
}
// CL_RGBMD, SP_SAVEFT and SP_TFDPI aren't in the sample table and are still converted. When
// CL_RGBMD is present it also takes over CL_SRGBAUTO and CL_SRGBTYPE: with the unknown number 9
// all three vanish, though the table lists the other two. Without it, CL_SRGBAUTO goes through the
// table as usual. SP_SAVEFT picks the file kind and SP_TFDPI the resolution, where an absent, zero
// or negative value means 600.
INSTANTIATE_TEST_SUITE_P(
    All, FixedTags,
    ::testing::Values(
        FixedTagCase{{{"CL_RGBMD", 0}}, {{"KWRGBColorCorrect", "None"}}},
        FixedTagCase{{{"CL_RGBMD", "3"}}, {{"KWRGBColorCorrect", "AdobeRGB"}}},
        FixedTagCase{{{"CL_RGBMD", 7}}, {{"KWRGBColorCorrect", "sRGBAutoOnSitePhoto"}}},
        FixedTagCase{{{"CL_SRGBAUTO", "True"}, {"CL_SRGBTYPE", "Scene"}, {"CL_RGBMD", 9}}, {}},
        FixedTagCase{{{"CL_SRGBAUTO", "True"}, {"CL_RGBMD", 1}}, {{"KWRGBColorCorrect", "sRGB"}}},
        FixedTagCase{{{"CL_SRGBAUTO", "True"}}, {{"KWSRGBAuto", "True"}}},
        FixedTagCase{{{"SP_SAVEFT", "0"}}, {{"KWSaveFile", "None"}}},
        FixedTagCase{{{"SP_SAVEFT", "1"}, {"SP_TFDPI", "300"}}, {{"KWSaveFile", "TIFF300dpi"}}},
        FixedTagCase{{{"SP_SAVEFT", 1}}, {{"KWSaveFile", "TIFF600dpi"}}},
        FixedTagCase{{{"SP_SAVEFT", "2"}, {"SP_TFDPI", "0"}}, {{"KWSaveFile", "PDF600dpi"}}},
        FixedTagCase{{{"SP_SAVEFT", "2"}, {"SP_TFDPI", -5}}, {{"KWSaveFile", "PDF600dpi"}}},
        FixedTagCase{{{"SP_SAVEFT", "3"}}, {}}, FixedTagCase{{{"SP_SAVEFT", "TIFF"}}, {}}));

TEST_F(ConverterTest, NumberedValuesMakeTheRoundTrip)
{
    writeTable(sampleTable());
    const PrintOptionConverter c = converter();
    // The values are in the spelling that the way back writes. "TRUE" would also convert to 1 but
    // would come back as "True".
    const PrintOptions ppd{{"Numbered", "x3"}, {"Scaled", "1.5"}, {"Flag", "True"}, {"Choice", "Left"}};
    EXPECT_EQ(c.toPpdKeywordFormat(c.toInputMgrFormat(ppd)), ppd);
}

TEST_F(ConverterTest, MissingOrBrokenTableConvertsNothing)
{
    const PrintOptions ppd{{"Plain", "a"}};
    const PlistDictionary tags{{"PLN", "a"}};
    // Nothing has been written yet, so the table is absent here.
    EXPECT_FALSE(converter().convertTable());
    EXPECT_TRUE(converter().toInputMgrFormat(ppd).isEmpty());
    EXPECT_TRUE(converter().toPpdKeywordFormat(tags).isEmpty());
    EXPECT_TRUE(converter("").toInputMgrFormat(ppd).isEmpty());

    QFile broken(resources() + "/Table.plist");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The dictionary is cut off after a key, so the parser meets the end of the data inside open
    // elements.
    broken.write("<?xml version=\"1.0\"?><plist><dict><key>Plain</key>");
    broken.close();
    EXPECT_FALSE(converter().convertTable());
    EXPECT_TRUE(converter().toInputMgrFormat(ppd).isEmpty());

    // This one is a well-formed property list, but its root is an array where the converter needs
    // a dictionary.
    ASSERT_TRUE(PropertyList::writeFile(resources() + "/Table.plist", PlistArray{PlistValue("Plain")}).ok());
    EXPECT_TRUE(converter().toPpdKeywordFormat(tags).isEmpty());
}

// A product's table is read once, when its converter is made, not from disk at every conversion.
TEST_F(ConverterTest, ReadsTheTableOnceWhenMade)
{
    writeTable(PlistDictionary{{"Plain", PlistDictionary{{"tagKey", "OLD"}}}});
    const PrintOptionConverter c = converter();
    // With the file gone, the converter can answer only from what it already holds. Writing a
    // different table afterwards shows that it doesn't look again either.
    QFile::remove(resources() + "/Table.plist");
    EXPECT_EQ(c.toInputMgrFormat(PrintOptions{{"Plain", "a"}}).keys(), QStringList{"OLD"});
    writeTable(PlistDictionary{{"Plain", PlistDictionary{{"tagKey", "NEW"}}}});
    EXPECT_EQ(c.toInputMgrFormat(PrintOptions{{"Plain", "a"}}).keys(), QStringList{"OLD"});
    EXPECT_EQ(converter().toInputMgrFormat(PrintOptions{{"Plain", "a"}}).keys(), QStringList{"NEW"});
}

TEST_F(ConverterTest, KeepsEveryConvertibleKeywordAndDropsTheRest)
{
    writeTable(sampleTable());
    // "Unknown" has no entry and "Choice" has no item for "Top". Neither stops the conversion of
    // the keywords around it.
    const PlistDictionary tags = converter().toInputMgrFormat(
        PrintOptions{{"Plain", "p"}, {"Unknown", "u"}, {"Choice", "Top"}, {"Flag", "True"}, {"Numbered", "x1"}});
    EXPECT_EQ(tags, (PlistDictionary{{"PLN", "p"}, {"FLG", 1}, {"NUM", 1}}));
}

TEST_F(ConverterTest, SampleProductTableLoadsFromTheBuiltBundle)
{
    // Uses the application bundle from the build folder, so this test needs the application to
    // have been built first.
    Bundle product(TestEnvironment::buildDir() + "/Varnick.app");
    const PrintOptionConverter c(product, QStringLiteral("ConvertTable"));
    const std::optional<PlistDictionary> table = c.convertTable();
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->isEmpty());
    // An entry without a tagKey would drop its keyword silently, as "NoTag" does in the sample
    // table, so the real table must not contain one.
    for (qsizetype i = 0; i < table->size(); ++i)
        EXPECT_FALSE(table->valueAt(i).toDictionary().value("tagKey").toString().isEmpty()) << table->keyAt(i).toStdString();
    const PrintOptions ppd{{"KWRGBColorCorrect", "AdobeRGB"}, {"JobName", "report"}};
    EXPECT_EQ(c.toPpdKeywordFormat(c.toInputMgrFormat(ppd)), ppd);
}

} // namespace
