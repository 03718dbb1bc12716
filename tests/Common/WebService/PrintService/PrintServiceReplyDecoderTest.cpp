/*
 * Feeds raw reply bytes to the reply decoder and checks the response it fills, which ends up with
 * body parts, with an error, or with neither. One parameterized suite reads stored reply files and
 * compares list sizes; the other keeps small replies inline, each with its own check function, and
 * single tests cover nesting, encoding and size. The lookup helpers return pointers into the
 * response, so the response has to stay alive while they are used. The inline table is a
 * namespace-scope constant, so its replies, and the temporary file one of them refers to, are made
 * before the first test runs.
 */
#include "PrintServiceReplyDecoder.h"

#include "PrintServiceSoapResponse.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace Qt::Literals::StringLiterals;
using Id = PrintServiceOperationId;

// The decoder fills a response passed in by reference, and the operation's info tells it what to
// look for. The same bytes can therefore give a record under one operation and nothing under
// another.
PrintServiceSoapResponse decode(Id id, const QByteArray &reply)
{
    PrintServiceSoapResponse response;
    PrintServiceReplyDecoder::decode(reply, PrintServiceOperationInfo::of(id), response);
    return response;
}

// The prefixes xsi, xsd and ns1 are bound on the envelope, so a body can write
// xsi:type="ns1:PropDict" without declaring anything. The body is inserted as it stands, which
// lets a case pass in broken or foreign markup.
QByteArray envelope(const QByteArray &body)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:ns1=\"vq:zova\"><soap:Body>"
           + body + "</soap:Body></soap:Envelope>";
}

// Gives null when there is no body part, when there are several, and when the single part is
// something other than a response record, such as a SOAP fault. Callers assert on the result
// before they read from it.
const PrintServiceResponseRecord *onlyRecord(const PrintServiceSoapResponse &response)
{
    if (response.bodyParts.size() != 1)
        return nullptr;
    return dynamic_cast<const PrintServiceResponseRecord *>(response.bodyParts.front().get());
}

// Every shipped reply of the simulator decodes into the response record of its operation.
struct FixtureCase {
    const char *name;
    Id operation;
    const char *file;
    std::vector<std::pair<const char *, std::size_t>> listItems; // list field -> entries
};
// GoogleTest finds this overload by the argument's type and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FixtureCase &c, std::ostream *os) { *os << c.name; }

// The file name is kept apart from the operation because the two can differ in case:
// getJobResourceSetList reads GetJobResourceSetList. A reply with two lists, such as the font
// list, has an entry for both.
const FixtureCase fixtureCases[] = {
    {"DeviceLinkFileList", Id::getDeviceLinkFileList, "getDeviceLinkFileList", {{"arry", 2}}},
    {"CMYKInputProfileList", Id::getCMYKInputProfileList, "getCMYKInputProfileList", {{"resInfo", 2}}},
    {"RGBInputProfileList", Id::getRGBInputProfileList, "getRGBInputProfileList", {{"resInfo", 2}}},
    {"OutputProfileList", Id::getOutputProfileList, "getOutputProfileList", {{"resInfo", 3}}},
    {"FontList", Id::getFontList, "getFontList", {{"stdFontList", 2}, {"optFontList", 1}}},
    {"UserTrcProfileList", Id::getUserTrcProfileList, "getUserTrcProfileList", {{"resInfo", 2}}},
    {"DensityAdjustProfileList", Id::getDensityAdjustProfileList, "getDensityAdjustProfileList", {{"resInfo", 2}}},
    {"CalibFileList", Id::getCalibFileList, "getCalibFileList", {{"arry", 3}}},
    {"JobResourceSetList", Id::getJobResourceSetList, "GetJobResourceSetList", {{"resInfo", 2}}},
    {"JobResourceList", Id::GetJobResourceList, "GetJobResourceList", {{"resInfo", 2}}},
    {"ColorSubstListData", Id::getColorSubstListData, "getColorSubstListData", {{"resInfo", 3}}},
    {"SpotColorAllInfoListData", Id::getSpotColorAllInfoListData, "getSpotColorAllInfoListData", {{"resInfo", 3}}},
    {"CmsSpotGetAllListData", Id::getCmsSpotGetAllListData, "getCmsSpotGetAllListData", {{"resInfo", 4}}},
    {"PrePostDeviceList", Id::getPrePostDeviceList, "getPrePostDeviceList", {{"dict", 3}}},
    {"JobFolderList", Id::getJobFolderList, "getJobFolderList", {{"dict", 1}}},
    {"FeederInfoList", Id::getFeederInfoList, "getFeederInfoList", {{"ary", 3}}},
    {"StackerInfoList", Id::getStackerInfoList, "getStackerInfoList", {{"ary", 3}}},
};

class ShippedReply : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ShippedReply, DecodesIntoItsResponseRecord)
{
    QFile file(QStringLiteral(SOAP_REPLIES_DIR "/") + QString::fromLatin1(GetParam().file) + u".xml"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const PrintServiceSoapResponse response = decode(GetParam().operation, file.readAll());
    EXPECT_FALSE(response.error);
    const PrintServiceResponseRecord *record = onlyRecord(response);
    // A fatal check, since the lines below read through the pointer.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->typeName(), PrintServiceOperationInfo::of(GetParam().operation).recordTypeName());
    EXPECT_EQ(record->status, 1);
    for (const auto &[field, count] : GetParam().listItems) {
        const QLatin1StringView name(field);
        // A list field is held either as a dictionary or as an array, so both lookups are tried. A
        // name that matches neither is reported as a failure; without that branch a misspelled
        // field in the table would pass unnoticed.
        if (const PrintService_PropDict *dict = record->dictionary(name)) {
            EXPECT_EQ(dict->item.size(), count) << field;
            EXPECT_EQ(dict->d, 0);
        } else if (const PrintService_PropArray *array = record->array(name)) {
            EXPECT_EQ(array->item.size(), count) << field;
            // The array size alone would also be right for plain text entries, so the entries are
            // checked to be dictionaries as well.
            for (const PrintServiceValue &item : array->item)
                EXPECT_NE(printServiceRecord<PrintService_PropDict>(item), nullptr) << field;
        } else {
            ADD_FAILURE() << "no list " << field;
        }
    }
    // Only this operation's reply is checked for these two fields. Comparing with true and 0.0
    // also fails when the field was left unset.
    if (GetParam().operation == Id::GetJobResourceList) {
        EXPECT_EQ(record->bResult, true);
        EXPECT_EQ(record->nDetail, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllOperations, ShippedReply, ::testing::ValuesIn(fixtureCases),
                         test_support::CaseName());

// Replies that are not what the decoder would like to see.
struct ReplyCase {
    const char *name;
    Id operation;
    QByteArray reply;
    // Receives the whole response, so a case can look at the error, at the parts or at both. It
    // returns void because the fatal ASSERT macros leave the function with a plain return.
    std::function<void(const PrintServiceSoapResponse &)> check;
};
void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }

// The domain is a parameter because it depends on the operation: the truncated job folder reply
// reports another one than the font and spot color replies. A parse error also means no body
// parts, so a caller never gets half of a reply.
void expectParseError(const PrintServiceSoapResponse &response, const char *domain)
{
    ASSERT_TRUE(response.error);
    EXPECT_EQ(response.error->domain, QString::fromLatin1(domain));
    EXPECT_EQ(response.error->code, 1);
    EXPECT_EQ(response.error->description, u"Errors while parsing returned XML"_s);
    EXPECT_TRUE(response.bodyParts.empty());
}

// Neither error nor record is the outcome for input that holds nothing the operation knows: an
// empty reply, an HTML page, a fault without the SOAP namespace, or the response element of
// another name.
void expectNothing(const PrintServiceSoapResponse &response)
{
    EXPECT_FALSE(response.error);
    EXPECT_TRUE(response.bodyParts.empty());
}

// Null covers two cases, no single record and a record whose resInfo is not an array. Cases that
// must tell them apart assert on onlyRecord first.
const PrintService_PropArray *resInfo(const PrintServiceSoapResponse &response)
{
    const PrintServiceResponseRecord *record = onlyRecord(response);
    return record ? record->array("resInfo"_L1) : nullptr;
}

// Walks from the resInfo array to its first item as a dictionary and on to the first key and value
// in it. It stops with null at the first step that is missing or of another type, so one assertion
// in the caller covers the whole way.
const PrintService_PropKeyValue *firstEntry(const PrintServiceSoapResponse &response)
{
    const PrintService_PropArray *array = resInfo(response);
    if (!array || array->item.empty())
        return nullptr;
    const auto *dict = printServiceRecord<PrintService_PropDict>(array->item.front());
    return dict && !dict->item.empty() ? dynamic_cast<const PrintService_PropKeyValue *>(dict->item.front().get()) : nullptr;
}

// Wraps the list under test in an element that is otherwise in order, with status OK, so only the
// inner part decides the outcome. The element carries the ns1 prefix here and none in the font
// replies; the decoder takes both.
QByteArray spotReply(const QByteArray &inner)
{
    return envelope("<ns1:getSpotColorAllInfoListDataResponse><status>OK</status>" + inner
                    + "</ns1:getSpotColorAllInfoListDataResponse>");
}

QByteArray entityFile()
{
    // Static, because the folder is deleted along with this object. A plain local would remove the
    // file on return, long before the case that names it in its DOCTYPE is decoded.
    static QTemporaryDir folder;
    QFile file(folder.filePath(u"secret.txt"_s));
    if (file.open(QIODevice::WriteOnly))
        file.write("TOP-SECRET-MARKER");
    return file.fileName().toUtf8();
}

// Status texts are matched with their case: "OK" gives 1, while "ok" or no text at all gives 0.
// "Error" depends on the operation, 2 for the calibration files and 41 for the fonts. When status
// occurs twice the later one counts, so OK followed by RscLocked gives 12, and a second, empty
// Body discards the record of the first. A declared type is resolved through its namespace, not
// its prefix; if that fails the record remains but its list is unset. The truncated replies are
// cut inside the envelope's start tag.
const ReplyCase replyCases[] = {
    {"FontResultOK", Id::getFontList, envelope("<getFontListResponse><result>OK</result></getFontListResponse>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 1); }},
    {"FontResultLowerCase", Id::getFontList, envelope("<getFontListResponse><result>ok</result></getFontListResponse>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 0); }},
    {"FontWithoutResult", Id::getFontList, envelope("<getFontListResponse/>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 0); }},
    {"ErrorIsTwoForResources", Id::getCalibFileList,
     envelope("<getCalibFileListResponse><status>Error</status></getCalibFileListResponse>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 2); }},
    {"ErrorIsFortyOneForTheService", Id::getFontList,
     envelope("<getFontListResponse><result>Error</result></getFontListResponse>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 41); }},
    {"LaterStatusWins", Id::getCalibFileList,
     envelope("<getCalibFileListResponse><status>OK</status><status>RscLocked</status></getCalibFileListResponse>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 12); }},
    {"SoapFaultOnly", Id::getFontList,
     envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Busy</faultstring></soap:Fault>"),
     [](const auto &r) {
         // A SOAP fault arrives as a body part of its own type and not as response.error, which is
         // kept for failures such as unreadable XML.
         ASSERT_EQ(r.bodyParts.size(), 1u);
         const auto *fault = dynamic_cast<const PrintServiceSoapFault *>(r.bodyParts.front().get());
         ASSERT_TRUE(fault);
         EXPECT_EQ(fault->faultCode, u"soap:Server"_s);
         EXPECT_EQ(fault->faultString, u"Busy"_s);
         EXPECT_FALSE(r.error);
     }},
    {"FaultWithoutNamespaceIsSkipped", Id::getFontList, envelope("<Fault><faultstring>x</faultstring></Fault>"),
     expectNothing},
    {"UnknownElementsAreSkipped", Id::getCalibFileList,
     envelope("<!-- note --><other>1</other><getCalibFileListResponse><status>OK</status><extra>x</extra>"
              "</getCalibFileListResponse><?pi x?>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_EQ(onlyRecord(r)->status, 1); }},
    {"AnotherOperationsReply", Id::getPrePostDeviceList,
     envelope("<getPrePostDeviceListResponse><status>OK</status></getPrePostDeviceListResponse>"), expectNothing},
    {"JobFolderNeedsCapitalG", Id::getJobFolderList,
     envelope("<getJobFolderListResponse><status>OK</status></getJobFolderListResponse>"), expectNothing},
    {"HtmlErrorPage", Id::getFontList, "<html><body><h1>500</h1></body></html>", expectNothing},
    {"EmptyReply", Id::getFontList, "", expectNothing},
    {"LastBodyWins", Id::getFontList,
     "<e:Envelope xmlns:e=\"urn:x\"><e:Body><getFontListResponse><result>OK</result></getFontListResponse></e:Body>"
     "<e:Body></e:Body></e:Envelope>",
     expectNothing},
    {"UntypedResInfoIsAnArray", Id::getSpotColorAllInfoListData, spotReply("<resInfo/>"),
     [](const auto &r) { EXPECT_TRUE(resInfo(r)); }},
    {"TypedUnderAnyPrefixOfTheService", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo xmlns:q=\"vq:zova\" xsi:type=\"q:PropArray\"/>"), [](const auto &r) { EXPECT_TRUE(resInfo(r)); }},
    {"WrongDeclaredTypeLeavesTheListNone", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo xsi:type=\"ns1:PropList\"><item>x</item></resInfo>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_FALSE(onlyRecord(r)->lists[0]); }},
    {"UnboundPrefixLeavesTheListNone", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo xsi:type=\"zz:PropArray\"/>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_FALSE(onlyRecord(r)->lists[0]); }},
    {"NamespaceOutsideTheTable", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo xmlns:o=\"urn:other\" xsi:type=\"o:PropArray\"/>"),
     [](const auto &r) { ASSERT_TRUE(onlyRecord(r)); EXPECT_FALSE(onlyRecord(r)->lists[0]); }},
    {"TypedItemsWithoutTextGiveNoEntry", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo><item xsi:type=\"xsd:string\">A</item><item xsi:type=\"ns1:PropDict\"/>"
               "<item xsi:type=\"xsd:string\"></item></resInfo>"),
     [](const auto &r) {
         const PrintService_PropArray *array = resInfo(r);
         ASSERT_TRUE(array);
         // Three items give two entries: the text "A" and the dictionary, which counts although it
         // is empty. The item typed as a string but without text adds nothing.
         ASSERT_EQ(array->item.size(), 2u);
         EXPECT_EQ(*printServiceText(array->item[0]), u"A"_s);
         EXPECT_TRUE(printServiceRecord<PrintService_PropDict>(array->item[1]));
     }},
    {"UntypedItemWithTextGivesOneEntry", Id::getSpotColorAllInfoListData, spotReply("<resInfo><item>B</item></resInfo>"),
     [](const auto &r) {
         ASSERT_TRUE(resInfo(r));
         ASSERT_EQ(resInfo(r)->item.size(), 1u);
         EXPECT_EQ(*printServiceText(resInfo(r)->item[0]), u"B"_s);
     }},
    {"IndentationGivesNoEntry", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo>\n  <item xsi:type=\"ns1:PropDict\">\n    <item key=\"Name\">\n      <val>Gold</val>\n    </item>\n"
               "  </item>\n</resInfo>"),
     [](const auto &r) {
         ASSERT_TRUE(resInfo(r));
         // The line breaks and spaces between the elements are text nodes to an XML parser. Were
         // they taken as values, this list would have more than one entry.
         ASSERT_EQ(resInfo(r)->item.size(), 1u);
         const PrintService_PropKeyValue *entry = firstEntry(r);
         ASSERT_TRUE(entry && entry->textVal());
         EXPECT_EQ(*entry->textVal(), u"Gold"_s);
         EXPECT_EQ(entry->key, u"Name"_s);
     }},
    {"IntValueKeepsItsText", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo><item xsi:type=\"ns1:PropDict\" d=\" -3x\"><item key=\"N\"><val xsi:type=\"xsd:int\">5</val>"
               "</item></item></resInfo>"),
     [](const auto &r) {
         const PrintService_PropKeyValue *entry = firstEntry(r);
         ASSERT_TRUE(entry && entry->textVal());
         // A value declared as xsd:int is still handed out as its text, so callers convert it
         // themselves.
         EXPECT_EQ(*entry->textVal(), u"5"_s);
         // The attribute is " -3x": the leading space is skipped, the digits are read up to the
         // first other character, and the rest is ignored.
         EXPECT_EQ(printServiceRecord<PrintService_PropDict>(resInfo(r)->item[0])->d, -3);
     }},
    {"EmptyValIsNone", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo><item xsi:type=\"ns1:PropDict\"><item key=\"N\"><val xsi:type=\"xsd:string\"/></item></item>"
               "</resInfo>"),
     [](const auto &r) {
         const PrintService_PropKeyValue *entry = firstEntry(r);
         ASSERT_TRUE(entry);
         // The entry itself is kept when its value is empty, so a missing value has to be checked
         // for separately from a missing key.
         EXPECT_FALSE(entry->val);
     }},
    {"EntitiesAndCdataAreText", Id::getSpotColorAllInfoListData,
     spotReply("<resInfo><item xsi:type=\"ns1:PropDict\"><item key=\"N\"><val>R&amp;D &#x65E5; <![CDATA[<x>]]></val>"
               "</item></item></resInfo>"),
     [](const auto &r) {
         const PrintService_PropKeyValue *entry = firstEntry(r);
         ASSERT_TRUE(entry && entry->textVal());
         // An entity, a character reference and a CDATA section are separate pieces in the XML,
         // and the decoder joins them into one string: &amp; gives the ampersand and the CDATA
         // part keeps its angle brackets.
         EXPECT_EQ(*entry->textVal(), u"R&D 日 <x>"_s);
     }},
    {"JobResourceFields", Id::GetJobResourceList,
     envelope("<GetJobResourceListResponse><status>OK</status><nDetail>0</nDetail><bResult>True</bResult>"
              "</GetJobResourceListResponse>"),
     [](const auto &r) {
         ASSERT_TRUE(onlyRecord(r));
         EXPECT_EQ(onlyRecord(r)->nDetail, 0.0);
         // "True" with a capital is not recognized and leaves the field unset, which is different
         // from false. The next case shows that lower-case "false" is read.
         EXPECT_EQ(onlyRecord(r)->bResult, std::nullopt);
     }},
    {"JobResourceDetailNumber", Id::GetJobResourceList,
     envelope("<GetJobResourceListResponse><nDetail> 2.5e1abc</nDetail><bResult>false</bResult>"
              "</GetJobResourceListResponse>"),
     [](const auto &r) {
         ASSERT_TRUE(onlyRecord(r));
         // The number is read as far as it goes: the space in front is skipped, 2.5e1 gives 25,
         // and the letters after it are dropped.
         EXPECT_EQ(onlyRecord(r)->nDetail, 25.0);
         EXPECT_EQ(onlyRecord(r)->bResult, false);
     }},
    {"TruncatedFont", Id::getFontList, envelope("<getFontListResponse><result>OK</result>").left(120),
     [](const auto &r) { expectParseError(r, "PrintServiceSoapResponseXML"); }},
    {"TruncatedJobFolder", Id::getJobFolderList, envelope("<GetJobFolderListResponse>").left(90),
     [](const auto &r) { expectParseError(r, "PrintServiceResponseXML"); }},
    {"DoctypeWithEntities", Id::getFontList,
     "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
         + envelope("<getFontListResponse><result>&lol2;</result></getFontListResponse>"),
     [](const auto &r) { expectParseError(r, "PrintServiceSoapResponseXML"); }},
    {"ExternalEntity", Id::getSpotColorAllInfoListData,
     "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + entityFile() + "\">]>"
         + spotReply("<resInfo><item>&x;</item></resInfo>"),
     [](const auto &r) {
         // The entity refers to the file written by entityFile. The reply is refused as a whole,
         // and the file's text must not show up in the error either.
         expectParseError(r, "PrintServiceSoapResponseXML");
         EXPECT_FALSE(r.error->text().contains(u"TOP-SECRET"_s));
     }},
    {"UndefinedEntity", Id::getFontList, envelope("<getFontListResponse><result>&x;</result></getFontListResponse>"),
     [](const auto &r) { expectParseError(r, "PrintServiceSoapResponseXML"); }},
};

class DecodedReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(DecodedReply, GivesTheRecordsItHolds)
{
    GetParam().check(decode(GetParam().operation, GetParam().reply));
}

INSTANTIATE_TEST_SUITE_P(Replies, DecodedReply, ::testing::ValuesIn(replyCases),
                         test_support::CaseName());

// The single tests share the suite name of the parameterized class, but GoogleTest lists the
// latter under the prefix Replies, so the two do not clash.
TEST(DecodedReply, ARecordNestedAsAValueKeepsItsType)
{
    // The response element for this operation is getPrePostDeviceResponse; the table above shows
    // that the longer name with List in it gives nothing.
    const PrintServiceSoapResponse response = decode(
        Id::getPrePostDeviceList,
        envelope("<getPrePostDeviceResponse><status>OK</status><dict><item key=\"A\"><val xsi:type=\"ns1:PropArray\">"
                 "<item xsi:type=\"ns1:PropDict\"><item key=\"Index\"><val>1</val></item></item></val></item>"
                 "<item xsi:type=\"ns1:PropKeyValue\" key=\"B\"><val>b</val></item><item xsi:type=\"xsd:string\">t</item>"
                 "</dict></getPrePostDeviceResponse>"));
    const PrintServiceResponseRecord *record = onlyRecord(response);
    ASSERT_TRUE(record);
    const PrintService_PropDict *dict = record->dictionary("dict"_L1);
    ASSERT_TRUE(dict);
    ASSERT_EQ(dict->item.size(), 2u) << "an item typed as text is no entry of a dictionary";
    // The untyped first item is read as a key with a value, just like the second one that declares
    // the type, and the entries keep the order of the reply.
    const auto *first = dynamic_cast<const PrintService_PropKeyValue *>(dict->item[0].get());
    ASSERT_TRUE(first && first->val);
    // A value can itself be a list, so it is asked for as a record here and not as text.
    const auto *nested = printServiceRecord<PrintService_PropArray>(*first->val);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->item.size(), 1u);
    const auto *second = dynamic_cast<const PrintService_PropKeyValue *>(dict->item[1].get());
    ASSERT_TRUE(second && second->textVal());
    EXPECT_EQ(*second->textVal(), u"b"_s);
}

TEST(DecodedReply, DeepNestingIsRefusedBeforeTheDecoderRecursesIntoIt)
{
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<item xsi:type=\"ns1:PropArray\">";
    const PrintServiceSoapResponse response =
        decode(Id::getSpotColorAllInfoListData, spotReply("<resInfo>" + deep + "</resInfo>"));
    expectParseError(response, "PrintServiceSoapResponseXML");
}

TEST(DecodedReply, ABadEncodingIsAnErrorOfTheCallNotALineOnStandardError)
{
    // Capturing starts right before the decoder runs and ends right after it, so output of the
    // assertions is not mixed in. The XML library may write its complaints to standard error by
    // default; the bytes here are not valid in the declared encoding, which would provoke one.
    testing::internal::CaptureStderr();
    const PrintServiceSoapResponse response =
        decode(Id::getFontList, "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xBA\x73tr\xD1\x3E</a>");
    const std::string written = testing::internal::GetCapturedStderr();
    expectParseError(response, "PrintServiceSoapResponseXML");
    EXPECT_EQ(written, "");
}

TEST(DecodedReply, AReplyOverTheSizeLimitIsRefused)
{
    // The spaces alone fill the limit, so the envelope around them pushes the reply over it.
    // Without this padding the same reply decodes, as the FontResultOK case shows, so size is the
    // only reason for the refusal.
    QByteArray padding(PrintServiceReplyDecoder::maxReplyBytes, ' ');
    const PrintServiceSoapResponse response =
        decode(Id::getFontList, envelope("<getFontListResponse><result>OK</result></getFontListResponse>" + padding));
    expectParseError(response, "PrintServiceSoapResponseXML");
}

} // namespace
