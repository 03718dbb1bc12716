/*
 * Feeds handwritten SOAP replies through the same two steps a getter uses, decoding and then row
 * building, and compares the resulting rows and console lines with a table of cases. The small
 * text builders nest: entries go into a record, records into a field of a response element, and
 * that into an envelope. Each case names both the list and the operation, because decoding depends
 * on the operation and the row layout on the list. Console lines are caught by a sink that is
 * installed only while one case runs.
 */
#include "WebServiceClient.h"

#include "PrintServiceReplyDecoder.h"
#include "PrintServiceSoapResponse.h"

#include "Console.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;
using List = WebServiceClient::List;
using Id = PrintServiceOperationId;

// Declares the soap, xsi and ns1 prefixes, which the xsi:type attributes written by the other
// builders rely on. The body goes in as it is, so it has to be well-formed XML already.
QByteArray envelope(const QByteArray &body)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"vq:zova\"><soap:Body>"
           + body + "</soap:Body></soap:Envelope>";
}

// Key and value are not escaped, so a case must not use characters such as & or < in them.
QByteArray entry(const char *key, const char *value)
{
    return QByteArray("<item key=\"") + key + "\"><val>" + value + "</val></item>";
}

// The entries keep the order in which they are joined; the custom paper case uses this to put Name
// ahead of Index.
QByteArray record(const QByteArray &entries)
{
    return "<item xsi:type=\"ns1:PropDict\">" + entries + "</item>";
}

// The rows and console lines a getter's decoding path gives for one reply.
struct LayoutCase {
    const char *name;
    List list;
    // Decides how the reply is decoded. It has to belong to the same getter as the list, since
    // nothing here derives one from the other.
    Id operation;
    QByteArray reply;
    // Expected rows in order. An empty list means no row at all, while {{}} means one row without
    // fields; the ColorSubst and CmsSpotGetAll cases rest on that difference.
    ServerList rows;
    QStringList console;
    int profileKind = 0;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; otherwise a failure would print the bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

// The record is the same for each caller and only the fields before it change, so a case without
// rows shows that the status or detail was refused, not that the record was unreadable.
QByteArray jobResources(const QByteArray &fields)
{
    return envelope("<GetJobResourceListResponse>" + fields + "<resInfo>"
                    + record(entry("JobRecListName", "P") + entry("JobRecListDateTimeValue", "T")) + "</resInfo>"
                    + "</GetJobResourceListResponse>");
}

// Must be defined before layoutCases, which copies it during static initialization in the order of
// this file.
const ServerList jobResourceRows{{"P", "T"}};

QByteArray withStatus(const char *element, const char *status, const char *field, const QByteArray &records)
{
    return envelope(QByteArray("<") + element + "><status>" + status + "</status><" + field + ">" + records + "</"
                    + field + "></" + element + ">");
}

// For JobResource, an OK status without nDetail gives the row, and so does nDetail 0 without a
// status; with neither, the status counts as missing. A detail of 3 is refused even beside an OK
// status. DeviceLinkFile keeps row A from its first part although the second reports Error. Font
// looks at result, in exact case: "ok" fails where "OK" passes, even beside a SOAP fault.
const LayoutCase layoutCases[] = {
    {"JobResourceStatusOne", List::JobResource, Id::GetJobResourceList, jobResources("<status>OK</status>"),
     jobResourceRows, {}},
    {"JobResourceStatusZeroWithDetailZero", List::JobResource, Id::GetJobResourceList,
     jobResources("<nDetail>0</nDetail>"), jobResourceRows, {}},
    {"JobResourceStatusZeroWithoutDetail", List::JobResource, Id::GetJobResourceList, jobResources(""), {},
     {"###Failed to get status."}},
    {"JobResourceDetailNotZero", List::JobResource, Id::GetJobResourceList,
     jobResources("<status>OK</status><nDetail>3</nDetail>"), {}, {"###Detail is not 0."}},
    {"JobResourceStatusNotOK", List::JobResource, Id::GetJobResourceList,
     jobResources("<status>InitializeError</status><nDetail>0</nDetail>"), {}, {"###status is not OK."}},
    {"StatusLogged", List::ColorSubst, Id::getColorSubstListData,
     withStatus("getColorSubstListDataResponse", "RscLocked", "resInfo", record(entry("Name", "x"))), {},
     {"###PrintService error: 12"}},
    {"StatusNotLogged", List::SpotColorAllInfo, Id::getSpotColorAllInfoListData,
     withStatus("getSpotColorAllInfoListDataResponse", "Error", "resInfo", record(entry("Name", "x"))), {}, {}},
    {"RowsBeforeAFailingPartStay", List::DeviceLinkFile, Id::getDeviceLinkFileList,
     envelope("<getDeviceLinkFileListResponse><status>OK</status><arry>" + record(entry("Name", "A"))
              + "</arry></getDeviceLinkFileListResponse><getDeviceLinkFileListResponse><status>Error</status><arry>"
              + record(entry("Name", "B")) + "</arry></getDeviceLinkFileListResponse>"),
     {{"A"}}, {}},
    {"SpotRecordWithoutListedKeysGivesNoRow", List::CmsSpotGetAll, Id::getCmsSpotGetAllListData,
     withStatus("getCmsSpotGetAllListDataResponse", "OK", "resInfo", record(entry("Other", "1")) + record(entry("Name", "N"))),
     {{"N"}}, {}},
    {"ColorSubstRecordWithoutKeysGivesAnEmptyRow", List::ColorSubst, Id::getColorSubstListData,
     withStatus("getColorSubstListDataResponse", "OK", "resInfo", record(entry("Other", "1"))), {{}}, {}},
    {"TextsAndNestedValuesAmongRecords", List::ColorSubst, Id::getColorSubstListData,
     withStatus("getColorSubstListDataResponse", "OK", "resInfo",
                "<item xsi:type=\"xsd:string\">loose</item>"
                + record("<item key=\"Name\"><val xsi:type=\"ns1:PropArray\"/></item>" + entry("Comment", "c"))),
     {{"", "c"}}, {}},
    {"CustomPaperNameBeforeIndex", List::PrePostDevice, Id::getPrePostDeviceList,
     envelope("<getPrePostDeviceResponse><status>OK</status><dict><item key=\"CustomPaperArray\"><val xsi:type=\"ns1:PropArray\">"
              + record(entry("Name", "Bond") + entry("Other", "x") + entry("Index", "4")) + record(entry("Index", "5"))
              + "</val></item></dict></getPrePostDeviceResponse>"),
     {{"4-Bond", "Custom_Off_Uncoated_Off_None_4"}}, {}},
    {"JobFolderWithoutFolderArray", List::JobFolder, Id::getJobFolderList,
     envelope("<GetJobFolderListResponse><status>OK</status><dict>" + entry("Other", "x") + "</dict></GetJobFolderListResponse>"),
     {}, {}},
    {"CMYKProfileOfAnotherKind", List::CMYKInputProfile, Id::getCMYKInputProfileList,
     withStatus("getCMYKInputProfileListResponse", "OK", "resInfo", record(entry("Name", "A") + entry("Type", "ICC"))),
     {}, {}, 0},
    {"FontRequiresResultOK", List::Font, Id::getFontList,
     envelope("<getFontListResponse><result>ok</result><stdFontList>" + record(entry("FontName", "F"))
              + "</stdFontList></getFontListResponse>"),
     {}, {"###PrintService error: 0"}},
    {"FaultAndResponse", List::Font, Id::getFontList,
     envelope("<soap:Fault><faultstring>x</faultstring></soap:Fault><getFontListResponse><result>OK</result><optFontList>"
              + record(entry("FontName", "F") + entry("DisplayName", "D")) + "</optFontList></getFontListResponse>"),
     {{"F", "D"}}, {}},
};

class RowLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RowLayout, GivesTheRowsAndLinesOfTheGetter)
{
    QStringList console;
    // Installed before decoding so that lines from both steps are caught. The lambda refers to a
    // local variable, so the sink has to be removed before this function ends.
    Console::setSink([&console](const QString &line) { console << line; });
    PrintServiceSoapResponse response;
    PrintServiceReplyDecoder::decode(GetParam().reply, PrintServiceOperationInfo::of(GetParam().operation), response);
    const ServerList rows = WebServiceClient::rowsFromResponse(GetParam().list, response, GetParam().profileKind);
    Console::setSink(nullptr);
    EXPECT_EQ(rows, GetParam().rows);
    EXPECT_EQ(console, GetParam().console);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RowLayout, ::testing::ValuesIn(layoutCases),
                         test_support::CaseName());

// With two fields, index 1 is the last valid one and 2 the first beyond it; -1 covers the other
// side. The result must be empty but not null, which isEmpty alone would not tell apart.
TEST(RowField, AShortRowGivesEmptyTextWhereAFieldIsMissing)
{
    const QStringList row{u"Gold"_s, u"Metallic"_s};
    EXPECT_EQ(WebServiceRowLayouts::field(row, 1), u"Metallic"_s);
    for (const qsizetype outside : {qsizetype(2), qsizetype(9), qsizetype(-1)}) {
        EXPECT_TRUE(WebServiceRowLayouts::field(row, outside).isEmpty()) << outside;
        EXPECT_FALSE(WebServiceRowLayouts::field(row, outside).isNull()) << outside;
    }
}

} // namespace
