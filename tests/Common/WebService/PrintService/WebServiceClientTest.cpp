/*
 * Tests WebServiceClient from its getters down to the wire, against a simulator process started by
 * SoapServer. One table of getters runs through four situations: a shipped reply, an empty reply,
 * a refusing status and a refused connection. The outcome has two levels: an optional without a
 * value means that no call was made, while a call that failed gives an empty list, with its reason
 * on the console in many cases. The simulator's command log shows what was really sent. The rest
 * covers single faults, the address and host checks, IPv6 addresses and a server that stays
 * silent.
 */
#include "WebServiceClient.h"

#include "PrintServiceOperationInfo.h"
#include "SoapServer.h"

#include "Bundle.h"
#include "Console.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

using namespace Qt::Literals::StringLiterals;

// Collects the console lines of one test.
class ConsoleLines {
public:
    // The sink keeps a pointer to this object, so the object has to stay in place until its
    // destructor removes the sink.
    ConsoleLines()
    {
        Console::setSink([this](const QString &line) { lines_ << line; });
    }
    // The sink is cleared, not set back to an earlier one, so two collectors must not overlap in
    // one test.
    ~ConsoleLines() { Console::setSink(nullptr); }
    const QStringList &lines() const { return lines_; }

private:
    QStringList lines_;
};

// The getters differ in name and in their extra arguments. Each case wraps its call in a function
// that takes just the client and the address, which lets one test body serve them all.
struct GetterCase {
    const char *name;
    std::function<std::optional<ServerList>(WebServiceClient &, const QString &)> get;
    const char *operation; // the element sent: the operation the simulator logs, its fixture's name
    ServerList rows;       // from the simulator's shipped fixture
};
void PrintTo(const GetterCase &c, std::ostream *os) { *os << c.name; }

// Several cases share one operation, so the difference lies in what the client makes of the reply.
// Device and PrePostDevice read different rows from getPrePostDeviceList. The output profile
// getter is called with 0, 1 and 2: 0 gives the two coated profiles, 1 the ICC one, and 2 matches
// nothing and gives an empty list. Rows need not be equally long: a resource set has three or four
// columns, and one ColorSubst row has none at all. A change to a shipped fixture has to be
// repeated here.
const GetterCase getterCases[] = {
    {"StackerInfo", [](WebServiceClient &c, const QString &a) { return c.getStackerInfoList(a); },
     "getStackerInfoList", {{"MainTray", "Type"}, {"LargeCapacityStacker", "Type"}}},
    {"FeederInfo", [](WebServiceClient &c, const QString &a) { return c.getFeederInfoList(a); },
     "getFeederInfoList", {{"1", "Number"}, {"2", "Number"}, {"3", "Number"}}},
    {"Device", [](WebServiceClient &c, const QString &a) { return c.getDeviceList(a); },
     "getPrePostDeviceList", {{"FS-532", "Finisher"}, {"PI-502", "Inserter"}}},
    {"PrePostDevice", [](WebServiceClient &c, const QString &a) { return c.getPrePostDeviceList(a); },
     "getPrePostDeviceList",
     {{"1-Coated 128", "Custom_Off_Uncoated_Off_None_1"}, {"2-Bond 80", "Custom_Off_Uncoated_Off_None_2"}}},
    {"JobFolder", [](WebServiceClient &c, const QString &a) { return c.getJobFolderList(a); },
     "getJobFolderList", {{"Common", ""}, {"Hold", "Hold"}, {"Proof", "Proof"}, {"Archive", "Archive"}}},
    // The picker reads field 1 as the category, 2 as the name and 6 to 9 as C, M, Y, K.
    {"CmsSpotGetAll", [](WebServiceClient &c, const QString &a) { return c.getCmsSpotGetAllListData(a); },
     "getCmsSpotGetAllListData",
     {{"0", "DIC", "DIC 156", "52.1", "68.4", "-2.3", "0", "90", "10", "0"},
      {"1", "USER", "Corporate Red", "47.0", "66.0", "45.0", "0", "95", "85", "5"},
      {"0", "PANTONE+ Solid Coated-V3", "PANTONE 186 C", "44.3", "67.9", "40.1", "2", "100", "82", "6"}}},
    {"SpotColorAllInfo", [](WebServiceClient &c, const QString &a) { return c.getSpotColorAllInfoListData(a); },
     "getSpotColorAllInfoListData", {{"Gold", "Metallic"}, {"Clear", "Clear Coat"}}},
    {"ColorSubst", [](WebServiceClient &c, const QString &a) { return c.getColorSubstList(a); },
     "getColorSubstListData",
     {{"Brand Blue", "Swap to 2925", "2024/03/01 10:15:00"}, {}, {"2024/04/02 08:00:00", "Logo Green", ""}}},
    {"JobResourceWithSet",
     [](WebServiceClient &c, const QString &a) { return c.GetJobResourceListWithResourceSet(a, 7, u"Gold set"_s); },
     "GetJobResourceList",
     {{"Star pattern", "Front", "2024/05/10 09:30:00"}, {"Wave", "", "2024/05/11 14:00:00"}}},
    {"JobResource", [](WebServiceClient &c, const QString &a) { return c.GetJobResourceList(a, 3); },
     "GetJobResourceList",
     {{"Star pattern", "Front", "2024/05/10 09:30:00"}, {"Wave", "", "2024/05/11 14:00:00"}}},
    {"JobResourceSet", [](WebServiceClient &c, const QString &a) { return c.getJobResourceSetList(a); },
     "GetJobResourceSetList",
     {{"SYSTEM_DEFAULT", "Default set", "2024/01/01 00:00:00"}, {"Gold set", "Both sides", "2024/02/03 12:00:00", "12"}}},
    // The toner target is the last column whatever its place in the record.
    {"CalibFile", [](WebServiceClient &c, const QString &a) { return c.getCalibFileList(a); },
     "getCalibFileList",
     {{"Front calibration", "Gloss", "2024/06/01 07:45:00", "1"},
      {"Back calibration", "Matt", "2024/06/02 07:45:00", "2"},
      {"Duplex calibration", "", "2024/06/03 07:45:00", "12"}}},
    {"DensityAdjustProfile", [](WebServiceClient &c, const QString &a) { return c.getDensityAdjustProfileList(a); },
     "getDensityAdjustProfileList",
     {{"Density Standard", "Factory", "2024/01/15 10:00:00"}, {"Density Light", "Lighter shadows", "2024/02/15 10:00:00"}}},
    {"UserTrcProfile", [](WebServiceClient &c, const QString &a) { return c.getUserTrcProfileList(a); },
     "getUserTrcProfileList", {{"Linear", "", "2024/01/20 10:00:00"}, {"Contrast+", "Steeper midtones", "2024/03/20 10:00:00"}}},
    {"Font", [](WebServiceClient &c, const QString &a) { return c.getFontList(a); }, "getFontList",
     {{"Helvetica", "Helvetica"}, {"Times-Roman", "Times Roman"}, {"Gothic Medium", "GothicMB101-Medium"}}},
    {"OutputProfileColorimetry", [](WebServiceClient &c, const QString &a) { return c.getOutputProfileFileList(a, 0); },
     "getOutputProfileList",
     {{"Gloss Coated", "Measured", "2024/02/01 11:00:00"}, {"Matt Coated", "", "2024/02/03 11:00:00"}}},
    {"OutputProfileICC", [](WebServiceClient &c, const QString &a) { return c.getOutputProfileFileList(a, 1); },
     "getOutputProfileList", {{"Uncoated ICC", "Vendor", "2024/02/02 11:00:00"}}},
    {"OutputProfileOtherKind", [](WebServiceClient &c, const QString &a) { return c.getOutputProfileFileList(a, 2); },
     "getOutputProfileList", {}},
    {"RGBInputProfile", [](WebServiceClient &c, const QString &a) { return c.getRGBInputProfileFileList(a); },
     "getRGBInputProfileList",
     {{"sRGB IEC61966-2.1", "Standard RGB", "2023/11/01 09:00:00"}, {"Wide RGB", "Wide gamut", "2023/11/01 09:00:00"}}},
    {"CMYKInputProfileICC", [](WebServiceClient &c, const QString &a) { return c.getCMYKInputProfileFileList(a, 1); },
     "getCMYKInputProfileList", {{"Japan Color 2011", "Sheet-fed", "2023/12/01 08:00:00"}}},
    {"DeviceLinkFile", [](WebServiceClient &c, const QString &a) { return c.getDeviceLinkFileList(a); },
     "getDeviceLinkFileList",
     {{"Press to Proof", "Device link", "2024/04/04 16:20:00"}, {"2024/04/05 16:20:00", "CMYK to CMYK", ""}}},
};

// An empty list of the right shape for every operation: the status says OK, the lists are empty.
QString writeEmptyReplies(const QTemporaryDir &folder)
{
    // Going through the operation table gives each operation a reply, so a getter added to the
    // cases needs no new code here.
    for (const PrintServiceOperationInfo &operation : PrintServiceOperationInfo::all()) {
        QString lists;
        // Each list field the operation declares is present but has no children, so the client
        // meets an empty list and not a missing one.
        for (int i = 0; i < operation.listFieldCount(); ++i) {
            const auto &field = operation.listFields[std::size_t(i)];
            lists += u"<%1 xsi:type=\"ns1:%2\" d=\"0\"/>"_s.arg(field.name, field.isDictionary ? u"PropDict"_s : u"PropArray"_s);
        }
        // The call to arg with several values fills all places in one pass, and %1 and %2 may each
        // appear twice: the reply element and the result field are both opened and closed.
        const QString reply =
            u"<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"vq:zova\"><soap:Body>"
            "<ns1:%1><%2>OK</%2>%3</ns1:%1></soap:Body></soap:Envelope>"_s.arg(operation.replyElement, operation.resultField, lists);
        // The simulator finds a reply by the name of the element sent, so the file takes that name
        // and not the one of the reply element. The file is closed at the end of each round, when
        // the object goes out of scope.
        QFile file(folder.filePath(QString(operation.elementSent) + u".xml"_s));
        // A file that cannot be opened ends the work with an empty string in place of the folder's
        // path.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(reply.toUtf8());
    }
    return folder.path();
}

// The application's bundle, for its strings table.
class WebServiceGetter : public ::testing::TestWithParam<GetterCase> {
protected:
    // The main bundle is shared by the whole process and also decides whether the client may
    // communicate, so it is set anew before each test.
    void SetUp() override { Bundle::setMainBundle(QStringLiteral(VARNICK_APP_BUNDLE)); }
};

TEST_P(WebServiceGetter, AnswersTheRowsOfTheServersReply)
{
    SoapServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    WebServiceClient client;
    const std::optional<ServerList> rows = GetParam().get(client, server.host());
    // Fatal, because the next line reads the optional, which must hold a value by then.
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, GetParam().rows);
    // The log must hold exactly one entry: the getter sends its own operation, once, and nothing
    // besides.
    EXPECT_EQ(server.process().commands(), QStringList{QString::fromLatin1(GetParam().operation)});
}

TEST_P(WebServiceGetter, AnswersAnEmptyListForAnEmptyReply)
{
    // Declared before the server so that it is destroyed after it; the temporary folder must exist
    // as long as the simulator can read from it.
    QTemporaryDir replies;
    SoapServer server({u"--soap-replies"_s, writeEmptyReplies(replies)});
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    WebServiceClient client;
    const std::optional<ServerList> rows = GetParam().get(client, server.host());
    ASSERT_TRUE(rows.has_value());
    // Compared as string_view because == on two char pointers would compare addresses. The flag
    // only chooses the failure message: the shipped reply gives a "Common" row, and an empty reply
    // must not.
    const bool jobFolders = std::string_view(GetParam().name) == "JobFolder";
    EXPECT_EQ(*rows, ServerList()) << (jobFolders ? "no FolderArray, so not even the common folder" : "");
}

TEST_P(WebServiceGetter, AnswersAnEmptyListWhenTheStatusRefuses)
{
    // The fault names one operation, so this only works when the case's operation is the one the
    // getter really sends.
    SoapServer server({u"--fault"_s, QString::fromLatin1(GetParam().operation) + u":refuse"_s});
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    ConsoleLines console;
    WebServiceClient client;
    const std::optional<ServerList> rows = GetParam().get(client, server.host());
    // A refusal still counts as a call that was made, so the optional holds a value, though an
    // empty list.
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, ServerList());
}

TEST_P(WebServiceGetter, AnswersAnEmptyListWhenTheConnectionIsRefused)
{
    // No simulator on this address: the connection is refused at once.
    ConsoleLines console;
    WebServiceClient client;
    const std::optional<ServerList> rows = GetParam().get(client, SoapServer::randomLoopback());
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, ServerList());
    // The last line is the one looked at, because the binding may write its own line about the
    // transport before the getter does.
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith(u"###Response: Error Domain=PrintServiceConnection Code=7 "_s))
        << console.lines().last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllGetters, WebServiceGetter, ::testing::ValuesIn(getterCases),
                         test_support::CaseName());

// The fault text has the form operation:kind and is passed to the simulator as it stands.
struct FaultCase {
    const char *name;
    const char *fault;
    QStringList console; // the lines the getter writes
};
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

// An empty console list means that the getter must stay silent, as for a SOAP fault or a 503.
// Reset is the exception: it does write lines, but the test matches them by their beginnings and
// does not use this list.
const FaultCase faultCases[] = {
    {"Refused", "getCalibFileList:refuse", {"###PrintService error: 2"}},
    {"SoapFault", "getCalibFileList:soapfault", {}},
    {"HttpError", "getCalibFileList:status=503", {}},
    {"Truncated", "getCalibFileList:truncate",
     {"###Response: Error Domain=PrintServiceSoapResponseXML Code=1 \"Errors while parsing returned XML\""}},
    {"Malformed", "getCalibFileList:malformed",
     {"###Response: Error Domain=PrintServiceSoapResponseXML Code=1 \"Errors while parsing returned XML\""}},
    {"Reset", "getCalibFileList:reset", {}},
};

class WebServiceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WebServiceFault, GivesAnEmptyListWithItsConsoleLine)
{
    SoapServer server({u"--fault"_s, QString::fromLatin1(GetParam().fault)});
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    ConsoleLines console;
    WebServiceClient client;
    // An optional equals a plain list only when it holds a value, so a missing value fails here
    // too.
    EXPECT_EQ(client.getCalibFileList(server.host()), ServerList());
    if (std::string_view(GetParam().name) == "Reset") {
        // The transport's own error, logged by the binding and by the getter.
        ASSERT_EQ(console.lines().size(), 2);
        EXPECT_TRUE(console.lines()[0].startsWith(u"###ResponseError:\nError Domain=PrintServiceConnection"_s));
        EXPECT_TRUE(console.lines()[1].startsWith(u"###Response: Error Domain=PrintServiceConnection"_s));
    } else {
        // The whole list is compared, so one line too many fails as well as a missing one.
        EXPECT_EQ(console.lines(), GetParam().console);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, WebServiceFault, ::testing::ValuesIn(faultCases),
                         test_support::CaseName());

// A second simulator on the same address finds port 8888 taken: it serves the job CGI alone and
// says so, and the first one still answers the lists.
TEST(SoapService, APortTakenOnTheAddressLeavesTheJobProtocolServed)
{
    SoapServer first;
    ASSERT_TRUE(first.start()) << first.errorText().toStdString();
    // Port 0 asks the system for a free port, so the job protocol of the second process does not
    // collide with the first on the shared address.
    PrintServerProcess second({}, first.host() + u":0"_s);
    ASSERT_TRUE(second.start(TestEnvironment::buildDir())) << second.errorText().toStdString();
    EXPECT_FALSE(second.servesResourceLists());
    WebServiceClient client;
    // The three feeders come from the shipped fixture, which shows that the first simulator still
    // has the list port.
    EXPECT_EQ(client.getFeederInfoList(first.host())->size(), 3);
    EXPECT_EQ(second.commands(), QStringList());
}

TEST(WebServiceClient, SendsTheResourceSetNameAsTheServerReadsIt)
{
    SoapServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    WebServiceClient client;
    // The characters & and < would break the request if they went into the XML as they are. The
    // name has to come out of the simulator's parser unchanged.
    ASSERT_TRUE(client.GetJobResourceListWithResourceSet(server.host(), 7, u"R&D <proof> set"_s).has_value());
    ASSERT_TRUE(client.GetJobResourceList(server.host(), 4).has_value());
    // The log is compared in the order of the calls. The getter without a set name still sends
    // one, SYSTEM_DEFAULT.
    EXPECT_EQ(server.process().requestLog(), (QStringList{u"GetJobResourceList\ttype=7\tselect=R&D <proof> set"_s,
                                                          u"GetJobResourceList\ttype=4\tselect=SYSTEM_DEFAULT"_s}));
}

TEST(WebServiceClient, MakesNoCallWithoutAnAddress)
{
    ConsoleLines console;
    WebServiceClient client;
    // Two getters are refused, yet the console may hold one line in all, so not every refusal
    // writes its own.
    EXPECT_EQ(client.getDeviceList(QString()), std::nullopt);
    EXPECT_EQ(client.getFontList(QString()), std::nullopt);
    EXPECT_EQ(console.lines(), QStringList{u"###アドレスが指定されていない"_s});
}

TEST(WebServiceClient, MakesNoCallInsideAHostThatMayNotCommunicate)
{
    QTemporaryDir bundle;
    ASSERT_TRUE(QDir(bundle.path()).mkpath(u"Host.app/Contents"_s));
    QFile info(bundle.filePath(u"Host.app/Contents/Info.plist"_s));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleName</key><string>Acrobat Pro</string></dict></plist>)");
    // Closing writes the buffered text to disk before the bundle is read from there.
    info.close();
    SoapServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // Kept as a path, since the main bundle itself is replaced on the next line.
    const QString previous = Bundle::mainBundle().bundlePath();
    Bundle::setMainBundle(bundle.filePath(u"Host.app"_s));
    WebServiceClient client;
    // Up to the line that restores the bundle there are only EXPECT checks. A failing ASSERT would
    // leave the function there, and later tests would run inside the foreign host.
    EXPECT_FALSE(WebServiceClient::isCommunicationPossible());
    // The address is valid and a simulator is listening, so the missing value can only be due to
    // the host bundle.
    EXPECT_EQ(client.getCalibFileList(server.host()), std::nullopt);
    Bundle::setMainBundle(previous);
    EXPECT_TRUE(WebServiceClient::isCommunicationPossible());
    EXPECT_EQ(server.process().commands(), QStringList());
}

struct AddressCase {
    const char *name;
    const char *address;
    const char *converted;
};
void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }

class ConvertUrlAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ConvertUrlAddress, BracketsIPv6AndEscapesItsZone)
{
    EXPECT_EQ(WebServiceClient::convertUrlAddress(QString::fromUtf8(GetParam().address)),
              QString::fromUtf8(GetParam().converted));
}

// IPv4 addresses and host names pass unchanged. An IPv6 address gets brackets, and the % before
// its zone becomes %25, as a bare % would start an escape in a URL: fe80::1%en0 turns into
// [fe80::1%25en0]. An address already in brackets gets no second pair, but its zone is still
// escaped.
INSTANTIATE_TEST_SUITE_P(Addresses, ConvertUrlAddress,
                         ::testing::Values(AddressCase{"IPv4", "192.168.1.20", "192.168.1.20"},
                                           AddressCase{"HostName", "press-01.local", "press-01.local"},
                                           AddressCase{"IPv6", "fe80::1", "[fe80::1]"},
                                           AddressCase{"IPv6WithZone", "fe80::1%en0", "[fe80::1%25en0]"},
                                           AddressCase{"BracketedWithZone", "[fe80::1%en0]", "[fe80::1%25en0]"}),
                         test_support::CaseName());

// A server that accepts the call and never answers: the call ends after the 30 s without
// progress, with the transport's error and no rows, and the caller's timers keep running.
TEST(WebServiceClient, GivesUpOnASilentServerAfterThirtySeconds)
{
    SoapServer server({u"--fault"_s, u"getFontList:silent"_s});
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    ConsoleLines console;
    int ticks = 0;
    QTimer ticker;
    // The timer can only fire while an event loop runs, so the ticks show that the waiting call
    // keeps handling events.
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1000);
    QElapsedTimer clock;
    clock.start();
    WebServiceClient client;
    EXPECT_EQ(client.getFontList(server.host()), ServerList());
    const qint64 elapsed = clock.elapsed();
    // The lower bound leaves one second for timer inaccuracy below the 30 s, and the upper one
    // leaves ample room for a loaded machine.
    EXPECT_GE(elapsed, 29'000);
    EXPECT_LT(elapsed, 90'000);
    // About 30 ticks are possible at one per second; 10 are enough to rule out a call that blocks
    // the thread throughout.
    EXPECT_GE(ticks, 10);
    // The binding reports the time-out first and the getter second, both with code 28.
    ASSERT_EQ(console.lines().size(), 2);
    EXPECT_TRUE(console.lines()[0].startsWith(u"###ResponseError:\nError Domain=PrintServiceConnection Code=28 "_s))
        << console.lines()[0].toStdString();
    EXPECT_TRUE(console.lines()[1].startsWith(u"###Response: Error Domain=PrintServiceConnection Code=28 "_s));
}

} // namespace
