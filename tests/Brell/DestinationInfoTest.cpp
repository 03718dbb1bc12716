/*
 * Checks the destination record in its two stored forms, a tab-separated line and a dictionary,
 * and where its password goes. Reading is lenient, so short lines, odd numbers and unfamiliar keys
 * still give a usable record. The password travels apart from both forms: storePassword() hands it
 * to a credential store, and a record read from a dictionary with authentication on gets it back
 * from there. The last group runs each test once as the application and once as the launcher,
 * which differ in what they read, write and compare.
 */
#include "DestinationInfo.h"
#include "MemoryCredentialStore.h"

#include "ScopedProcessVariant.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char *name;
    QString line;
    QString nbpZone, nbpType, nbpObject;
    int iotType, iotSubType;
    QString paramName;
};

class LineForm : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineForm, ReadsFieldsByPosition)
{
    const LineCase &c = GetParam();
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithString(c.line);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nbpZone(), c.nbpZone);
    EXPECT_EQ(info->nbpType(), c.nbpType);
    EXPECT_EQ(info->nbpObject(), c.nbpObject);
    EXPECT_EQ(info->iotType(), c.iotType);
    EXPECT_EQ(info->iotSubType(), c.iotSubType);
    EXPECT_EQ(info->httpDestinationName(), c.paramName);
}

// Each tab separates, so empty fields hold their place and missing ones read as "" or 0. Numbers
// take the leading digits: "12abc" gives 12, "-4x" gives -4, "x12" gives 0. Spaces before a field
// are dropped and those after it kept, so "  server " becomes "server "; the drop must not swallow
// a tab, or "\thttp" would lose its empty first field.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineForm,
    ::testing::Values(
        LineCase{"WellFormed", "192.0.2.7\thttp\tTAMS1-Queue\t13\t2\tFloor 3", "192.0.2.7", "http", "TAMS1-Queue", 13, 2, "Floor 3"},
        // An empty second field keeps its place: the printer name and the numbers stay put.
        LineCase{"EmptySecondField", "server\t\tPrinter\t3\t1\tSetting", "server", "", "Printer", 3, 1, "Setting"},
        LineCase{"EmptyFirstField", "\thttp\tPrinter\t3\t1\tSetting", "", "http", "Printer", 3, 1, "Setting"},
        LineCase{"FourFields", "server\thttp\tPrinter\t7", "server", "http", "Printer", 7, 0, ""},
        LineCase{"DigitsThenLetters", "server\thttp\tPrinter\t12abc\t-4x\tName", "server", "http", "Printer", 12, -4, "Name"},
        LineCase{"NoDigits", "server\thttp\tPrinter\tx12\t\tName", "server", "http", "Printer", 0, 0, "Name"},
        LineCase{"LeadingWhiteSpaceDroppedTrailingKept", "  server \t http\t Printer\t 5\t 6\t Name ", "server ", "http", "Printer", 5, 6, "Name "},
        LineCase{"FieldsAfterTheSixthIgnored", "a\tb\tc\t1\t2\tname\textra", "a", "b", "c", 1, 2, "name"},
        LineCase{"EmptyLine", "", "", "", "", 0, 0, ""},
        LineCase{"IPv6Literal", "2001:db8::1\thttp\tP\t1\t0\tV6", "2001:db8::1", "http", "P", 1, 0, "V6"}),
    [](const auto &tuple) { return std::string(tuple.param.name); });

// Null and empty differ: the EmptyLine case above gives a record with default values, a null
// string gives none.
TEST(LineForm, NullLineGivesNoRecord)
{
    EXPECT_FALSE(DestinationInfo::destinationInfoWithString(QString()));
}

TEST(LineForm, WriterGivesSixTabSeparatedFields)
{
    DestinationInfo info;
    info.setNbpZone("server.example");
    info.setNbpType("http");
    info.setNbpObject("Queue");
    info.setIotType(13);
    info.setIotSubType(2);
    info.setHttpDestinationName("Press 1");
    EXPECT_EQ(info.toString(), "server.example\thttp\tQueue\t13\t2\tPress 1");
    EXPECT_EQ(DestinationInfo().toString(), "\t\t\t0\t0\t");
}

TEST(LineForm, TabsAndLineEndsInFieldsBecomeSpacesSoTheLineReadsBack)
{
    DestinationInfo info;
    info.setNbpZone("server");
    info.setNbpType("http");
    // Written as it is, this tab would push "A" into the place of iotType, which would then read
    // as 0.
    info.setNbpObject("Queue\tA");
    info.setIotType(1);
    info.setIotSubType(1);
    info.setHttpDestinationName("Line\none\r\nend");
    const QString line = info.toString();
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_FALSE(line.contains(u'\r'));
    const DestinationInfoPtr back = DestinationInfo::destinationInfoWithString(line);
    EXPECT_EQ(back->nbpObject(), "Queue A");
    EXPECT_EQ(back->iotType(), 1);
    // Characters are replaced one for one, so "\n" gives one space and "\r\n" two.
    EXPECT_EQ(back->httpDestinationName(), "Line one  end");
}

TEST(LineForm, WrittenLineReadsBackToTheSameSixValuesEvenWithEmptyFields)
{
    DestinationInfo info;
    info.setNbpZone("host");
    info.setNbpObject("Printer");
    info.setIotType(4);
    info.setHttpDestinationName("Name");
    // The unset type makes the line "host\t\tPrinter\t4\t0\tName"; if the reader merged the two
    // tabs, "Printer" would be taken for the type.
    const DestinationInfoPtr back = DestinationInfo::destinationInfoWithString(info.toString());
    EXPECT_EQ(back->toString(), info.toString());
    EXPECT_EQ(back->nbpType(), "");
    EXPECT_EQ(back->nbpObject(), "Printer");
}

TEST(Accessors, DefaultsNullSettersAndStoredTypes)
{
    DestinationInfo info;
    EXPECT_EQ(info.nbpObject(), "");
    EXPECT_EQ(info.proxyPort(), 0);
    EXPECT_FALSE(info.isUseProxy());
    info.setNbpObject("Queue");
    // A null string is ignored and keeps "Queue", while the empty string below does replace it.
    info.setNbpObject(QString());
    EXPECT_EQ(info.nbpObject(), "Queue");
    info.setNbpObject("");
    EXPECT_EQ(info.nbpObject(), "");
    info.setIsUseAuthentication(true);
    info.setProxyPort(8080);
    const PlistDictionary d = info.toDictionary();
    // The flag is stored as the integer 1, not as a boolean, so the type matters here as well as
    // the value.
    EXPECT_EQ(d.value("isUseAuthentication").type(), PlistValue::Type::Integer);
    EXPECT_EQ(d.value("isUseAuthentication").intValue(), 1);
    EXPECT_EQ(d.value("proxyPort").intValue(), 8080);
}

TEST(Accessors, ValuesOfTheWrongTypeCountAsAbsent)
{
    MemoryCredentialStore store;
    // An array or a dictionary where text or a number belongs reads as "" or 0, but the text "12"
    // is still accepted as the number 12.
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(
        PlistDictionary{{"nbpZone", PlistArray{}}, {"iotType", "12"}, {"proxyPort", PlistDictionary{}}}, store);
    EXPECT_EQ(info->nbpZone(), "");
    EXPECT_EQ(info->iotType(), 12);
    EXPECT_EQ(info->proxyPort(), 0);
}

TEST(Copying, ACopyHasItsOwnDictionary)
{
    DestinationInfo original;
    original.setNbpObject("A");
    DestinationInfo copy = original;
    copy.setNbpObject("B");
    EXPECT_EQ(original.nbpObject(), "A");
    EXPECT_EQ(copy.nbpObject(), "B");
}

struct TupleCase {
    const char *name;
    QString zone, type, object;
    bool equal;
};

class NbpTuple : public ::testing::TestWithParam<TupleCase> {};

TEST_P(NbpTuple, ComparesZoneTypeAndObjectExactly)
{
    DestinationInfo mine;
    mine.setNbpZone("server");
    mine.setNbpType("http");
    mine.setNbpObject("Queue");
    mine.setHttpDestinationName("Mine");
    DestinationInfo other;
    other.setNbpZone(GetParam().zone);
    other.setNbpType(GetParam().type);
    other.setNbpObject(GetParam().object);
    other.setHttpDestinationName("Other name does not matter");
    EXPECT_EQ(mine.isEqualTonNbpTuple(&other), GetParam().equal);
}

// Comparison is by exact characters: "Server" differs from "server" in case, "Queue " from "Queue"
// by the space at its end.
INSTANTIATE_TEST_SUITE_P(Tuples, NbpTuple,
                         ::testing::Values(TupleCase{"Same", "server", "http", "Queue", true},
                                           TupleCase{"OtherZone", "Server", "http", "Queue", false},
                                           TupleCase{"OtherType", "server", "pap", "Queue", false},
                                           TupleCase{"OtherObject", "server", "http", "Queue ", false}),
                         [](const auto &tuple) { return std::string(tuple.param.name); });

TEST(NbpTuple, NoOtherRecordIsNotEqual)
{
    EXPECT_FALSE(DestinationInfo().isEqualTonNbpTuple(nullptr));
}

TEST(DictionaryForm, UnknownKeysSurviveAReadAndASave)
{
    MemoryCredentialStore store;
    // The record holds on to keys it does not know, so "laterKey" is written back together with
    // the changed values.
    const PlistDictionary stored{{"nbpZone", "server"}, {"paramName", "Name"}, {"laterKey", "kept"}};
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(stored, store);
    info->setNbpObject("Queue");
    const PlistDictionary saved = info->toDictionary();
    EXPECT_EQ(saved.value("laterKey").toString(), "kept");
    EXPECT_EQ(saved.value("nbpObject").toString(), "Queue");
}

TEST(DictionaryForm, NotADictionaryGivesNoRecord)
{
    MemoryCredentialStore store;
    EXPECT_FALSE(DestinationInfo::destinationInfoWithDictionary(PlistValue(), store));
    EXPECT_FALSE(DestinationInfo::destinationInfoWithDictionary(PlistValue("text"), store));
}

// Gives a record with authentication on and no password of its own. With that flag the password is
// looked up under the zone and setting name, so a test that wants one found puts it in the store
// first.
DestinationInfoPtr authenticatedDestination(MemoryCredentialStore &store)
{
    return DestinationInfo::destinationInfoWithDictionary(
        PlistDictionary{{"nbpZone", "server"}, {"paramName", "Press"}, {"isUseAuthentication", 1}, {"userName", "op"}},
        store);
}

TEST(Credentials, TheStoredFormsNeverHoldThePassword)
{
    MemoryCredentialStore store;
    const DestinationInfoPtr info = authenticatedDestination(store);
    info->setPassword("s3cret");
    EXPECT_FALSE(info->toDictionary().contains("password"));
    EXPECT_FALSE(info->toString().contains("s3cret"));
    EXPECT_FALSE(info->description().contains("s3cret"));
    EXPECT_TRUE(info->description().startsWith("DestinationInfo: "));
}

TEST(Credentials, PasswordGoesToTheStoreUnderServerAndSettingNameAndComesBack)
{
    MemoryCredentialStore store;
    const DestinationInfoPtr info = authenticatedDestination(store);
    info->setPassword("s3cret");
    ASSERT_TRUE(info->storePassword(store).ok());
    EXPECT_EQ(store.password("server", "Press"), std::optional<QString>("s3cret"));
    // The dictionary holds no password, so the one read back can only have come from the store.
    const DestinationInfoPtr read = DestinationInfo::destinationInfoWithDictionary(info->toDictionary(), store);
    EXPECT_EQ(read->password(), "s3cret");
}

TEST(Credentials, LegacyPasswordOpensAndMovesToTheStoreOnSave)
{
    MemoryCredentialStore store;
    // Here the password sits in the dictionary itself. The record can use it at once, and after
    // storePassword() the store has it and toDictionary() does not.
    const PlistDictionary legacy{{"nbpZone", "server"}, {"paramName", "Press"}, {"isUseAuthentication", 1},
                                 {"password", "old"}};
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(legacy, store);
    EXPECT_EQ(info->password(), "old");
    ASSERT_TRUE(info->storePassword(store).ok());
    EXPECT_FALSE(info->toDictionary().contains("password"));
    EXPECT_EQ(store.password("server", "Press"), std::optional<QString>("old"));
}

TEST(Credentials, LegacyPasswordWithoutAuthenticationIsKeptInTheStoreNotLost)
{
    MemoryCredentialStore store;
    // The flag is missing, so this record would not look a password up, yet saving must still move
    // the password into the store instead of dropping it.
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(
        PlistDictionary{{"nbpZone", "server"}, {"paramName", "Press"}, {"password", "old"}}, store);
    ASSERT_TRUE(info->storePassword(store).ok());
    EXPECT_EQ(store.password("server", "Press"), std::optional<QString>("old"));
}

TEST(Credentials, EmptyPasswordWithAuthenticationRemovesTheStoredOne)
{
    MemoryCredentialStore store;
    store.setPassword("server", "Press", "stale");
    const DestinationInfoPtr info = authenticatedDestination(store);
    // Reading "stale" first shows that the lookup worked; the empty password then removes the
    // entry, where storing an empty one would leave count() at 1.
    EXPECT_EQ(info->password(), "stale");
    info->setPassword("");
    ASSERT_TRUE(info->storePassword(store).ok());
    EXPECT_EQ(store.count(), 0);
}

TEST(Credentials, NoLookupWithoutAuthentication)
{
    MemoryCredentialStore store;
    store.setPassword("server", "Press", "unused");
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(
        PlistDictionary{{"nbpZone", "server"}, {"paramName", "Press"}}, store);
    EXPECT_EQ(info->password(), "");
}

// The application's and the launcher's records side by side: each row is one behaviour, with
// what each process answers.
class BothApplications : public ::testing::TestWithParam<ProcessVariant::Value> {
protected:
    bool launcher() const { return GetParam() == ProcessVariant::Value::Launcher; }
    // Built as a member from the test parameter, so it exists before the body makes its first
    // record.
    ScopedProcessVariant process{GetParam()};
};

TEST_P(BothApplications, AnElevenFieldLineGivesFieldTenAsProductCodeAndWritesSixFieldsBack)
{
    // Fields count from 0: "JX7" is field 10, and "f11" after it is ignored. Just the first six
    // are written again, so the product code does not survive in the line form.
    const QString line = "192.0.2.7\thttp\t-Press\t13\t1\tFloor 3\tf6\tf7\tf8\tf9\tJX7\tf11";
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithString(line);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nbpProduct(), launcher() ? "JX7" : "");
    EXPECT_EQ(info->toString(), "192.0.2.7\thttp\t-Press\t13\t1\tFloor 3");
    // Ten fields carry no product code.
    EXPECT_EQ(DestinationInfo::destinationInfoWithString("a\thttp\tc\t1\t2\tn\t6\t7\t8\t9")->nbpProduct(), "");
}

TEST_P(BothApplications, DestinationsDifferingOnlyInTheProductCodeAreEqualInTheApplicationOnly)
{
    DestinationInfo first;
    first.setNbpZone("192.0.2.7");
    first.setNbpType("http");
    first.setNbpObject("-Press");
    first.setNbpProduct("JX7");
    // The copy is equal until its product code changes, so that code alone decides the second
    // answer: the launcher compares it, the application does not.
    DestinationInfo second = first;
    EXPECT_TRUE(first.isEqualTonNbpTuple(&second));
    second.setNbpProduct("PX200");
    EXPECT_EQ(first.isEqualTonNbpTuple(&second), !launcher());
}

TEST_P(BothApplications, OnlyTheLauncherTellsOtherTypesFromHttpDestinations)
{
    DestinationInfo info;
    info.setNbpZone("Zone A");
    info.setNbpType("LaserWriter");
    info.setNbpObject("Proof");
    info.setIotType(13);
    info.setHttpDestinationName("Setting");
    // The application counts this LaserWriter record as HTTP in spite of its type. For the
    // launcher it is not, so it is shown as zone and object joined by a colon, and its line ends
    // after the fifth field, without the setting name.
    EXPECT_EQ(info.isHttpType(), !launcher());
    EXPECT_EQ(info.popupName(), launcher() ? "Zone A:Proof" : "Setting");
    EXPECT_EQ(info.toString(), launcher() ? "Zone A\tLaserWriter\tProof\t13\t0" : "Zone A\tLaserWriter\tProof\t13\t0\tSetting");
    info.setNbpType("http");
    EXPECT_TRUE(info.isHttpType());
    EXPECT_EQ(info.popupName(), "Setting");
}

TEST_P(BothApplications, TheLauncherHasNoProxyAuthenticationOrHostNameAndStoresNoPassword)
{
    const PlistDictionary stored{{"nbpZone", "192.0.2.7"}, {"paramName", "Press"}, {"isUseProxy", 1},
                                 {"proxyHost", "proxy.example"}, {"proxyPort", 8080}, {"isUseAuthentication", 1},
                                 {"userName", "operator"}, {"hostName", "press.local"}};
    MemoryCredentialStore store;
    // With the password in the store beforehand, the launcher's empty answer shows that it did not
    // take it from there, even though the dictionary has isUseAuthentication set.
    ASSERT_TRUE(store.setPassword("192.0.2.7", "Press", "s3cret").ok());
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(stored, store);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->isUseProxy(), !launcher());
    EXPECT_EQ(info->proxyHost(), launcher() ? "" : "proxy.example");
    EXPECT_EQ(info->proxyPort(), launcher() ? 0 : 8080);
    EXPECT_EQ(info->isUseAuthentication(), !launcher());
    EXPECT_EQ(info->userName(), launcher() ? "" : "operator");
    EXPECT_EQ(info->password(), launcher() ? "" : "s3cret");
    EXPECT_EQ(info->hostName(), launcher() ? "" : "press.local");
    // The launcher keeps the keys it does not read, and leaves the store alone.
    EXPECT_EQ(info->toDictionary(), stored);
    info->setPassword("changed");
    // storePassword() reports success in both, but in the launcher it writes nothing, so "s3cret"
    // stays although "changed" was set.
    ASSERT_TRUE(info->storePassword(store).ok());
    EXPECT_EQ(store.password("192.0.2.7", "Press"), std::optional<QString>(launcher() ? "s3cret" : "changed"));
}

INSTANTIATE_TEST_SUITE_P(Variants, BothApplications,
                         bothProcessVariants(), processVariantName);

} // namespace
