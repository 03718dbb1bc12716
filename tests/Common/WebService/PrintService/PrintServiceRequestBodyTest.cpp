/*
 * Pins the request bodies and header fields sent to the print service, byte for byte. A table row
 * builds a body through a function, and the test compares it with the fixed envelope start, the
 * row's operation element and the envelope end, then checks its total length and parses it with
 * libxml2. The later tests go through the binding: its preferred languages decide the font list
 * body, and the operation it makes from an operation info and a body gives the header lines.
 * Nothing is sent; the operations are only built and read.
 */
#include "PrintServiceRequestBody.h"

#include "PrintServiceOperationInfo.h"
#include "PrintServiceRequests.h"
#include "PrintServiceSoap.h"
#include "PrintServiceSoapOperation.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <functional>

namespace {

using Id = PrintServiceOperationId;

// The xsi and xsd prefixes are bound on the Body element, which is why the operation elements
// below can use xsi:type="xsd:int" without declarations of their own. The spelling has to match
// the code under test exactly, down to the spaces.
const QByteArray envelopeStart = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                 "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
const QByteArray envelopeEnd = "</s:Body></s:Envelope>";

struct BodyCase {
    const char *name;
    // A function and not a finished body, so the code under test runs inside the test and not
    // while the table is being set up.
    std::function<QByteArray()> body;
    const char *operationElement; // everything between the envelope's start and end
    int length;                   // of the whole body, as the server's documentation gives it
};
void PrintTo(const BodyCase &c, std::ostream *os) { *os << c.name; }

// For operations whose body takes no input from the caller: the operation info alone decides the
// text.
QByteArray fixedBody(Id id)
{
    return PrintServiceRequestBody::fixed(PrintServiceOperationInfo::of(id));
}

// Both fields stay optional so that a row can leave them unset. That is not the same as empty: an
// unset type is sent as 0 and an unset select as the text (null).
PrintService_GetJobResourceList jobResources(std::optional<double> type, std::optional<QString> select)
{
    PrintService_GetJobResourceList request;
    request.type = type;
    request.select = std::move(select);
    return request;
}

// The texts are not uniform, and their differences are deliberate parts of the comparison: the key
// is IotId in some operations and iotId in others, and the number is typed xsd:int or
// xsd:unsignedInt. For fonts only the first preferred language counts: ja with or without a region
// gives ja-HJP, while en-GB followed by ja, German, Chinese or no language give en-US. A type of
// -3.7 is cut to -3. In names the ampersand and angle brackets are escaped but quotes are not, and
// other characters go out as UTF-8.
const BodyCase bodyCases[] = {
    {"getDeviceLinkFileList", [] { return fixedBody(Id::getDeviceLinkFileList); },
     R"(<getDeviceLinkFileList xmlns="vq:zova"><initDict d="0"><item key="IotId"><val xsi:type="xsd:int">1</val></item></initDict></getDeviceLinkFileList>)",
     339},
    {"getCMYKInputProfileList", [] { return fixedBody(Id::getCMYKInputProfileList); },
     R"(<getCMYKInputProfileList xmlns="vq:zova"/>)", 235},
    {"getRGBInputProfileList", [] { return fixedBody(Id::getRGBInputProfileList); },
     R"(<getRGBInputProfileList xmlns="vq:zova"/>)", 234},
    {"getOutputProfileList", [] { return fixedBody(Id::getOutputProfileList); },
     R"(<getOutputProfileList xmlns="vq:zova"><iotId>1</iotId></getOutputProfileList>)", 270},
    {"getFontListJapanese", [] { return PrintServiceRequestBody::fontList({"ja-JP", "en"}); },
     R"(<getFontList xmlns="vq:zova"><lang>ja-HJP</lang></getFontList>)", 255},
    {"getFontListJapaneseWithoutRegion", [] { return PrintServiceRequestBody::fontList({"ja"}); },
     R"(<getFontList xmlns="vq:zova"><lang>ja-HJP</lang></getFontList>)", 255},
    {"getFontListEnglish", [] { return PrintServiceRequestBody::fontList({"en-GB", "ja"}); },
     R"(<getFontList xmlns="vq:zova"><lang>en-US</lang></getFontList>)", 254},
    {"getFontListGerman", [] { return PrintServiceRequestBody::fontList({"de"}); },
     R"(<getFontList xmlns="vq:zova"><lang>en-US</lang></getFontList>)", 254},
    {"getFontListChinese", [] { return PrintServiceRequestBody::fontList({"zh-Hans"}); },
     R"(<getFontList xmlns="vq:zova"><lang>en-US</lang></getFontList>)", 254},
    {"getFontListNoLanguage", [] { return PrintServiceRequestBody::fontList({}); },
     R"(<getFontList xmlns="vq:zova"><lang>en-US</lang></getFontList>)", 254},
    {"getUserTrcProfileList", [] { return fixedBody(Id::getUserTrcProfileList); },
     R"(<getUserTrcProfileList xmlns="vq:zova"><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet></getUserTrcProfileList>)",
     313},
    {"getDensityAdjustProfileList", [] { return fixedBody(Id::getDensityAdjustProfileList); },
     R"(<getDensityAdjustProfileList xmlns="vq:zova"><iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet></getDensityAdjustProfileList>)",
     325},
    {"getCalibFileList", [] { return fixedBody(Id::getCalibFileList); },
     R"(<getCalibFileList xmlns="vq:zova"><initDict d="0"><item key="IotId"><val xsi:type="xsd:unsignedInt">1</val></item></initDict></getCalibFileList>)",
     337},
    {"getJobResourceSetList", [] { return fixedBody(Id::getJobResourceSetList); },
     R"(<GetJobResourceSetList xmlns="vq:zova"><type>0</type></GetJobResourceSetList>)", 270},
    {"GetJobResourceListDefaultSet",
     [] { return PrintServiceRequestBody::jobResourceList(jobResources(7, QStringLiteral("SYSTEM_DEFAULT"))); },
     R"(<GetJobResourceList xmlns="vq:zova"><type>7</type><select>SYSTEM_DEFAULT</select></GetJobResourceList>)", 295},
    {"GetJobResourceListEscapedName",
     [] { return PrintServiceRequestBody::jobResourceList(jobResources(12, QStringLiteral("A&B <x> \"q\""))); },
     R"(<GetJobResourceList xmlns="vq:zova"><type>12</type><select>A&amp;B &lt;x&gt; "q"</select></GetJobResourceList>)",
     303},
    {"GetJobResourceListNothingSet", [] { return PrintServiceRequestBody::jobResourceList(jobResources({}, {})); },
     R"(<GetJobResourceList xmlns="vq:zova"><type>0</type><select>(null)</select></GetJobResourceList>)", 287},
    {"GetJobResourceListNegativeFractionalType",
     [] { return PrintServiceRequestBody::jobResourceList(jobResources(-3.7, QStringLiteral("日本"))); },
     "<GetJobResourceList xmlns=\"vq:zova\"><type>-3</type><select>\xE6\x97\xA5\xE6\x9C\xAC</select></GetJobResourceList>",
     288},
    {"getColorSubstListData", [] { return fixedBody(Id::getColorSubstListData); },
     R"(<getColorSubstListData xmlns="vq:zova"><dict d="0"><item key="IotId"><val xsi:type="xsd:int">1</val></item></dict></getColorSubstListData>)",
     331},
    {"getSpotColorAllInfoListData", [] { return fixedBody(Id::getSpotColorAllInfoListData); },
     R"(<getSpotColorAllInfoListData xmlns="vq:zova"><dict d="0"><item key="iotId"><val xsi:type="xsd:unsignedInt">1</val></item></dict></getSpotColorAllInfoListData>)",
     351},
    {"getCmsSpotGetAllListData", [] { return fixedBody(Id::getCmsSpotGetAllListData); },
     R"(<getCmsSpotGetAllListData xmlns="vq:zova"><dict d="0"><item key="Print"><val xsi:type="xsd:string">1</val></item><item key="ColorMode"><val xsi:type="xsd:int">1</val></item><item key="ProfileType"><val xsi:type="xsd:string"/></item><item key="ProfileName"><val xsi:type="xsd:string"/></item><item key="Intent"><val xsi:type="xsd:int">2</val></item><item key="iotId"><val xsi:type="xsd:unsignedInt">1</val></item><item key="IsWithouDelete"><val xsi:type="xsd:boolean">true</val></item></dict></getCmsSpotGetAllListData>)",
     711},
    {"getPrePostDeviceList", [] { return fixedBody(Id::getPrePostDeviceList); },
     R"(<getPrePostDeviceList xmlns="vq:zova"><iotId>1</iotId></getPrePostDeviceList>)", 270},
    {"getJobFolderList", [] { return fixedBody(Id::getJobFolderList); }, R"(<getJobFolderList xmlns="vq:zova"/>)", 228},
    {"getFeederInfoList", [] { return fixedBody(Id::getFeederInfoList); },
     R"(<getFeederInfoList xmlns="vq:zova"><iotId>1</iotId></getFeederInfoList>)", 264},
    {"getStackerInfoList", [] { return fixedBody(Id::getStackerInfoList); },
     R"(<getStackerInfoList xmlns="vq:zova"><iotId>1</iotId></getStackerInfoList>)", 266},
};

class RequestBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RequestBody, IsTheServersTextByteForByte)
{
    const QByteArray body = GetParam().body();
    EXPECT_EQ(body, envelopeStart + GetParam().operationElement + envelopeEnd);
    // The length is counted in bytes and is a second, independent check. For
    // getCMYKInputProfileList it is 171 for the start, 42 for the element and 22 for the end, 235
    // together; the two Japanese characters of one select value count as six.
    EXPECT_EQ(body.size(), GetParam().length);
    // Every body is well-formed XML, whatever names it carries.
    xmlDocPtr doc = xmlReadMemory(body.constData(), int(body.size()), nullptr, nullptr, XML_PARSE_NONET);
    // libxml2 returns null for text that is not well-formed. Freeing is done without a check
    // because xmlFreeDoc accepts null.
    EXPECT_NE(doc, nullptr);
    xmlFreeDoc(doc);
}

INSTANTIATE_TEST_SUITE_P(AllOperations, RequestBody, ::testing::ValuesIn(bodyCases),
                         test_support::CaseName());

// The frames add 193 bytes to a body. If one of these sizes changes, the lengths in the table
// change with it, and this test tells that apart from a change in an operation element.
TEST(RequestBody, EnvelopeFramesAreTheSizesTheServerCounts)
{
    EXPECT_EQ(envelopeStart.size(), 171);
    EXPECT_EQ(envelopeEnd.size(), 22);
}

TEST(RequestBody, FontListFollowsTheBindingsPreferredLanguage)
{
    PrintServiceSoap binding(QStringLiteral("http://127.0.0.1:8888"));
    binding.setPreferredLanguages({QStringLiteral("ja-JP")});
    EXPECT_TRUE(binding.fontListBody().contains("<lang>ja-HJP</lang>"));
    // The new list replaces the old one, and the body is made anew on the call. Japanese is still
    // in the list but no longer first, so English is sent.
    binding.setPreferredLanguages({QStringLiteral("en-US"), QStringLiteral("ja-JP")});
    EXPECT_TRUE(binding.fontListBody().contains("<lang>en-US</lang>"));
}

// The header fields of one request, in the order they are sent.
TEST(RequestHeaders, ArePinnedInOrderWithTheHostAlone)
{
    PrintServiceSoap binding(QStringLiteral("http://192.0.2.7:8888"));
    const auto &operation = PrintServiceOperationInfo::of(Id::getJobFolderList);
    const PrintServiceSoapOperation call = binding.operationFor(operation, PrintServiceRequestBody::fixed(operation));
    // Comparing the whole list pins the order as well as the texts. SOAPAction is sent with
    // nothing after the colon, Content-Length is the size of the job folder body from the table,
    // and Host leaves out the port given in the address.
    EXPECT_EQ(call.headerFields(), (QList<QByteArray>{
                                       "User-Agent: Varnick-PrintService/1.0",
                                       "SOAPAction:",
                                       "Content-Type: text/xml; charset=utf-8",
                                       "Content-Length: 228",
                                       "Host: 192.0.2.7",
                                   }));
}

TEST(RequestHeaders, AnIPv6HostKeepsItsBrackets)
{
    PrintServiceSoap binding(QStringLiteral("http://[fe80::1%25en0]:8888"));
    const auto &operation = PrintServiceOperationInfo::of(Id::getJobFolderList);
    // The body can be anything here, since only the host line is looked at.
    const PrintServiceSoapOperation call = binding.operationFor(operation, QByteArray("x"));
    // Taking the last field relies on the order pinned in the test before. The brackets and the
    // encoded percent sign of the zone stay as they were given, and only the port is dropped.
    EXPECT_EQ(call.headerFields().last(), QByteArray("Host: [fe80::1%25en0]"));
}

} // namespace
