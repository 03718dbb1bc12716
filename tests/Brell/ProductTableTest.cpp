/*
 * Exercises lookups in the product table of a launcher bundle in both directions: from a printer
 * name to a type and subtype, and from that pair to the strings of its entry. Entries are keyed
 * "type:subtype", so "13:2" is type 13, subtype 2. The fixture writes a small bundle into a
 * temporary folder before each test, and some tests then replace or remove the table. The lookups
 * take the bundle as an argument and go to the file when called, so a table has to be written
 * before the call that should see it.
 */
#include "Bundle.h"
#include "DestinationInfo.h"
#include "ProductTable.h"
#include "PropertyList.h"
#include "TamselExtensionMethods.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A launcher bundle of version 2.0 with a product table, some of its entries malformed; "TAMS" and "TAMS1"
// both begin the printer name "TAMS1-Queue".
class ProductTableFixture : public ::testing::Test {
protected:
    // The version in Info.plist has to be there as well as the table, because values keyed by
    // version are chosen by it.
    void SetUp() override
    {
        root = dir.filePath("Launcher.app");
        QDir().mkpath(root + "/Contents/Resources");
        PropertyList::writeFile(root + "/Contents/Info.plist",
                                PlistDictionary{{"CFBundleShortVersionString", "2.0"}});
        // The odd entries each probe one rule. "14:" has no subtype and counts as subtype 0, while
        // "nocolon" and ":3" yield no type at all. The empty prefix of "15:0" must match nothing,
        // although every string begins with the empty string; otherwise "Other-Queue" would come
        // out as type 15.
        writeTable(PlistDictionary{
            {"13:1", PlistDictionary{{"matchPrefix", "TAMS"}, {"iotName", "Tamsel S"}, {"matchProduct", "S"},
                                     {"ppdFileName", "TamselS"}, {"panesTreeFileName", "PanesS"},
                                     {"convertTableFileName", "ConvertS"}}},
            {"13:2", PlistDictionary{{"matchPrefix", "TAMS1"}, {"iotName", "Tamsel S1"}, {"matchProduct", "S1"},
                                     {"ppdFileName", PlistDictionary{{"1.0", "Old"}, {"2.0", "TamselS1"}}},
                                     {"panesTreeFileName", PlistDictionary{{"1.0", "Old"}}},
                                     {"convertTableFileName", PlistArray{PlistValue("x")}}}},
            {"14:", PlistDictionary{{"matchPrefix", "ORB40"}, {"iotName", "Orb"}}},
            {"nocolon", PlistDictionary{{"matchPrefix", "LUM50"}, {"iotName", "Lum"}}},
            {":3", PlistDictionary{{"matchPrefix", "EMP00"}, {"iotName", "Empty type"}}},
            {"15:0", PlistDictionary{{"matchPrefix", ""}, {"iotName", "No code"}}},
            {"16:0", PlistDictionary{{"iotName", "Caption only"}}},
        });
    }
    // Replaces the whole table, so a test that calls this no longer sees the entries from SetUp.
    // It returns void because ASSERT_TRUE leaves the function with a plain return.
    void writeTable(const PlistDictionary &table)
    {
        ASSERT_TRUE(PropertyList::writeFile(root + "/Contents/Resources/iotTypes.plist", table).ok());
    }
    // Only the two numbers are set, since they are what the information lookups select an entry
    // by.
    DestinationInfo destination(int iotType, int iotSubType)
    {
        DestinationInfo info;
        info.setIotType(iotType);
        info.setIotSubType(iotSubType);
        return info;
    }

    // The folder is deleted with this member, so the bundle exists exactly as long as the fixture
    // object of one test.
    QTemporaryDir dir;
    QString root;
};

// The name becomes part of the generated test name, so it must be unique in the list and made of
// letters and digits.
struct PrinterNameCase {
    const char *name;
    QString printerName;
    int iotType, iotSubType;
};

class PrinterNames : public ProductTableFixture, public ::testing::WithParamInterface<PrinterNameCase> {};

TEST_P(PrinterNames, SetupIotTypeTakesTheLongestProductCode)
{
    const Bundle bundle(root);
    DestinationInfo info;
    // 99 matches no entry and differs from the 0 expected without a match, so a call that left the
    // old numbers in place would fail the cases that expect 0.
    info.setIotType(99);
    info.setIotSubType(99);
    info.setNbpObject(GetParam().printerName);
    TamselExtensionMethods::setupIotType(info, bundle);
    EXPECT_EQ(info.iotType(), GetParam().iotType);
    EXPECT_EQ(info.iotSubType(), GetParam().iotSubType);
    // The flag picks the half of the pair: false answers the type, true the subtype. For
    // "TAMS1-Queue" that is 13 and then 2.
    EXPECT_EQ(TamselExtensionMethods::_stringToIotType(GetParam().printerName, false, bundle), GetParam().iotType);
    EXPECT_EQ(TamselExtensionMethods::_stringToIotType(GetParam().printerName, true, bundle), GetParam().iotSubType);
}

// "TAMS9-Queue" begins with "TAMS" but not with "TAMS1", so it gets 13:1. "TAMS1-Queue" begins
// with both, and the longer code gives 13:2. "xTAMS1" contains a code without beginning with it
// and gets 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, PrinterNames,
    ::testing::Values(PrinterNameCase{"ShortCodeOnly", "TAMS9-Queue", 13, 1},
                      PrinterNameCase{"LongerCodeWins", "TAMS1-Queue", 13, 2},
                      PrinterNameCase{"NoCode", "Other-Queue", 0, 0},
                      PrinterNameCase{"CodeMustBeginTheName", "xTAMS1", 0, 0},
                      PrinterNameCase{"NothingAfterColon", "ORB40-A", 14, 0},
                      PrinterNameCase{"KeyWithoutColon", "LUM50-A", 0, 0},
                      PrinterNameCase{"NothingBeforeColon", "EMP00-A", 0, 0},
                      PrinterNameCase{"EmptyName", "", 0, 0}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProductTableFixture, LongestCodeWinsWhateverTheFileOrder)
{
    // The fixture lists the shorter code first and this table lists it last. Together they rule
    // out both a first-match and a last-match rule.
    writeTable(PlistDictionary{{"13:2", PlistDictionary{{"matchPrefix", "TAMS1"}}},
                               {"13:1", PlistDictionary{{"matchPrefix", "TAMS"}}}});
    EXPECT_EQ(TamselExtensionMethods::_stringToIotType("TAMS1-Queue", true, Bundle(root)), 2);
}

// The four strings are the expected answers; an empty one means that the entry or a usable value
// is missing. A null QString also equals "", so the checks accept either form.
struct InformationCase {
    const char *name;
    int iotType, iotSubType;
    QString iotName, ppd, panesTree, convertTable;
};

class Informations : public ProductTableFixture, public ::testing::WithParamInterface<InformationCase> {};

TEST_P(Informations, AnswerTheEntryOfTheDestinationsType)
{
    const Bundle bundle(root);
    const InformationCase &c = GetParam();
    const DestinationInfo info = destination(c.iotType, c.iotSubType);
    EXPECT_EQ(TamselExtensionMethods::iotName(info, bundle), c.iotName);
    EXPECT_EQ(TamselExtensionMethods::ppdFileName(info, bundle), c.ppd);
    EXPECT_EQ(TamselExtensionMethods::panesTreeFileName(info, bundle), c.panesTree);
    EXPECT_EQ(TamselExtensionMethods::convertTableFileName(info, bundle), c.convertTable);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Informations,
    ::testing::Values(InformationCase{"Strings", 13, 1, "Tamsel S", "TamselS", "PanesS", "ConvertS"},
                      // By version: 2.0 is there for the PPD, not for the panes tree; an array is no value.
                      InformationCase{"VersionKeyed", 13, 2, "Tamsel S1", "TamselS1", "", ""},
                      InformationCase{"NoEntry", 7, 7, "", "", "", ""},
                      InformationCase{"EntryWithoutTheKeys", 16, 0, "Caption only", "", "", ""}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProductTableFixture, MissingOrBrokenTableGivesEmptyAnswers)
{
    QFile::remove(root + "/Contents/Resources/iotTypes.plist");
    DestinationInfo info = destination(13, 1);
    EXPECT_EQ(TamselExtensionMethods::iotName(info, Bundle(root)), "");
    EXPECT_FALSE(TamselExtensionMethods::_infomationsForIot(info, Bundle(root)));
    // The text is cut off and its outermost element is an array, not a dictionary, so it differs
    // from a table in both form and kind.
    QFile broken(root + "/Contents/Resources/iotTypes.plist");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<plist><array>");
    broken.close();
    info.setNbpObject("TAMS1");
    TamselExtensionMethods::setupIotType(info, Bundle(root));
    // The destination came in with type 13 and a name beginning with a known code. Without a
    // readable table the type is still overwritten with 0, not kept.
    EXPECT_EQ(info.iotType(), 0);
    EXPECT_FALSE(ProductTable::read(Bundle(root)));
}

TEST_F(ProductTableFixture, TableIsReadAnewOnEveryUse)
{
    // One Bundle object serves both lookups, so a table remembered by it would answer the old name
    // the second time.
    const Bundle bundle(root);
    const DestinationInfo info = destination(13, 1);
    EXPECT_EQ(TamselExtensionMethods::iotName(info, bundle), "Tamsel S");
    writeTable(PlistDictionary{{"13:1", PlistDictionary{{"iotName", "Renamed"}}}});
    EXPECT_EQ(TamselExtensionMethods::iotName(info, bundle), "Renamed");
}

TEST_F(ProductTableFixture, EntryWithCaptionIsTheFirstInFileOrder)
{
    // The keys are written in the opposite of sorted order. Getting "BBBBB" therefore shows that
    // file order decides, since sorting by key would put "1:0" and "AAAAA" first.
    writeTable(PlistDictionary{{"2:0", PlistDictionary{{"iotName", "Same"}, {"matchPrefix", "BBBBB"}}},
                               {"1:0", PlistDictionary{{"iotName", "Same"}, {"matchPrefix", "AAAAA"}}}});
    const auto table = ProductTable::read(Bundle(root));
    ASSERT_TRUE(table);
    const PlistDictionary *entry = table->entryWithIotName("Same");
    // The lookup answers null for an unknown caption, so the pointer is checked before it is used.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value("matchPrefix").toString(), "BBBBB");
    EXPECT_FALSE(table->entryWithIotName("None"));
    EXPECT_EQ(ProductTable::productApplicationName("S1"), "VQ Tamsel for S1");
}

} // namespace
