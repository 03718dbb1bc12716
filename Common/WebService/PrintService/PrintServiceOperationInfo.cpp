/*
 * Holds one constant table that drives both sides of a call: which element and parameters are
 * sent, and how the reply is decoded into a record. A row is reached by operation id, or by the
 * type name a reply declares, since that name is built from the row's reply element. Rows are
 * handed out by reference and response records keep a pointer to theirs, so the table must stay in
 * place and unchanged as long as records exist.
 */
#include "PrintServiceOperationInfo.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using Id = PrintServiceOperationId;
using Kind = PrintServiceResultKind;

// The dictionary flag counts only when the reply's list element declares no xsi:type; a declared
// type decides for itself.
constexpr PrintServiceListField array(QLatin1StringView name)
{
    return {name, false};
}
constexpr PrintServiceListField dictionary(QLatin1StringView name)
{
    return {name, true};
}

// The domain ends up in the error made for a reply that fails to parse. The last three rows use
// the plain domain, the others the SOAP one.
constexpr QLatin1StringView soapDomain = "PrintServiceSoapResponseXML"_L1;
constexpr QLatin1StringView plainDomain = "PrintServiceResponseXML"_L1;

constexpr QLatin1StringView iotIdOne = "<iotId>1</iotId>"_L1;
constexpr QLatin1StringView iotIdOneDefaultSet = "<iotId>1</iotId><resourceSet>SYSTEM_DEFAULT</resourceSet>"_L1;

// Rows must stand in the order of the enumerators, because of() uses the id as the index; two
// swapped rows would give each operation the other's request and reply layout. Reply elements must
// stay unique, or forRecordTypeName() would stop at the first of two equal ones. One list field
// leaves the second slot's name empty, so listFieldCount() is 1; getFontList fills both and gets
// 2. The parameters use the prefixes xsi and xsd without declaring them, so the enclosing envelope
// has to bind both.
const std::array<PrintServiceOperationInfo, printServiceOperationCount> operations{{
    {Id::getDeviceLinkFileList, "getDeviceLinkFileList"_L1, "getDeviceLinkFileList"_L1,
     R"(<initDict d="0"><item key="IotId"><val xsi:type="xsd:int">1</val></item></initDict>)"_L1,
     "getDeviceLinkFileListResponse"_L1, "status"_L1, Kind::CmsResResult, {array("arry"_L1)}, false, soapDomain},
    {Id::getCMYKInputProfileList, "getCMYKInputProfileList"_L1, "getCMYKInputProfileList"_L1, {},
     "getCMYKInputProfileListResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false, soapDomain},
    {Id::getRGBInputProfileList, "getRGBInputProfileList"_L1, "getRGBInputProfileList"_L1, {},
     "getRGBInputProfileListResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false, soapDomain},
    {Id::getOutputProfileList, "getOutputProfileList"_L1, "getOutputProfileList"_L1, iotIdOne,
     "getOutputProfileListResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false, soapDomain},
    // The language parameter is chosen per call (PrintServiceRequestBody).
    {Id::getFontList, "getFontList"_L1, "getFontList"_L1, {},
     "getFontListResponse"_L1, "result"_L1, Kind::ServiceResult,
     {array("stdFontList"_L1), array("optFontList"_L1)}, false, soapDomain},
    {Id::getUserTrcProfileList, "getUserTrcProfileList"_L1, "getUserTrcProfileList"_L1, iotIdOneDefaultSet,
     "getUserTrcProfileListResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false, soapDomain},
    {Id::getDensityAdjustProfileList, "getDensityAdjustProfileList"_L1, "getDensityAdjustProfileList"_L1,
     iotIdOneDefaultSet, "getDensityAdjustProfileListResponse"_L1, "status"_L1, Kind::ResourceResult,
     {array("resInfo"_L1)}, false, soapDomain},
    {Id::getCalibFileList, "getCalibFileList"_L1, "getCalibFileList"_L1,
     R"(<initDict d="0"><item key="IotId"><val xsi:type="xsd:unsignedInt">1</val></item></initDict>)"_L1,
     "getCalibFileListResponse"_L1, "status"_L1, Kind::ResourceResult, {array("arry"_L1)}, false, soapDomain},
    {Id::getJobResourceSetList, "getJobResourceSetList"_L1, "GetJobResourceSetList"_L1, "<type>0</type>"_L1,
     "GetJobResourceSetListResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false, soapDomain},
    // The parameters are filled from the request (PrintServiceRequestBody).
    {Id::GetJobResourceList, "GetJobResourceList"_L1, "GetJobResourceList"_L1, {},
     "GetJobResourceListResponse"_L1, "status"_L1, Kind::ServiceResult, {array("resInfo"_L1)}, true, soapDomain},
    {Id::getColorSubstListData, "getColorSubstListData"_L1, "getColorSubstListData"_L1,
     R"(<dict d="0"><item key="IotId"><val xsi:type="xsd:int">1</val></item></dict>)"_L1,
     "getColorSubstListDataResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false, soapDomain},
    {Id::getSpotColorAllInfoListData, "getSpotColorAllInfoListData"_L1, "getSpotColorAllInfoListData"_L1,
     R"(<dict d="0"><item key="iotId"><val xsi:type="xsd:unsignedInt">1</val></item></dict>)"_L1,
     "getSpotColorAllInfoListDataResponse"_L1, "status"_L1, Kind::ResourceResult, {array("resInfo"_L1)}, false,
     soapDomain},
    {Id::getCmsSpotGetAllListData, "getCmsSpotGetAllListData"_L1, "getCmsSpotGetAllListData"_L1,
     R"(<dict d="0">)"
     R"(<item key="Print"><val xsi:type="xsd:string">1</val></item>)"
     R"(<item key="ColorMode"><val xsi:type="xsd:int">1</val></item>)"
     R"(<item key="ProfileType"><val xsi:type="xsd:string"/></item>)"
     R"(<item key="ProfileName"><val xsi:type="xsd:string"/></item>)"
     R"(<item key="Intent"><val xsi:type="xsd:int">2</val></item>)"
     R"(<item key="iotId"><val xsi:type="xsd:unsignedInt">1</val></item>)"
     R"(<item key="IsWithouDelete"><val xsi:type="xsd:boolean">true</val></item>)"
     R"(</dict>)"_L1,
     "getCmsSpotGetAllListDataResponse"_L1, "status"_L1, Kind::ServiceResult, {array("resInfo"_L1)}, false, soapDomain},
    {Id::getPrePostDeviceList, "getPrePostDeviceList"_L1, "getPrePostDeviceList"_L1, iotIdOne,
     "getPrePostDeviceResponse"_L1, "status"_L1, Kind::ServiceResult, {dictionary("dict"_L1)}, false, soapDomain},
    {Id::getJobFolderList, "getJobFolderList"_L1, "getJobFolderList"_L1, {},
     "GetJobFolderListResponse"_L1, "status"_L1, Kind::ServiceResult, {dictionary("dict"_L1)}, false, plainDomain},
    {Id::getFeederInfoList, "getFeederInfoList"_L1, "getFeederInfoList"_L1, iotIdOne,
     "getFeederInfoListResponse"_L1, "status"_L1, Kind::ServiceResult, {array("ary"_L1)}, false, plainDomain},
    {Id::getStackerInfoList, "getStackerInfoList"_L1, "getStackerInfoList"_L1, iotIdOne,
     "getStackerInfoListResponse"_L1, "status"_L1, Kind::ServiceResult, {array("ary"_L1)}, false, plainDomain},
}};

} // namespace

// Built from the reply element, not from the operation's name, as the two can differ:
// getPrePostDeviceList gives "PrintService_getPrePostDeviceResponse".
QString PrintServiceOperationInfo::recordTypeName() const
{
    return QStringLiteral("PrintService_") + replyElement;
}

const PrintServiceOperationInfo &PrintServiceOperationInfo::of(PrintServiceOperationId id)
{
    // The id must be a declared enumerator, since it becomes the index as it is; getFontList has
    // the value 4 and picks the fifth row.
    return operations[std::size_t(id)];
}

const std::array<PrintServiceOperationInfo, printServiceOperationCount> &PrintServiceOperationInfo::all()
{
    return operations;
}

const PrintServiceOperationInfo *PrintServiceOperationInfo::forRecordTypeName(QStringView typeName)
{
    constexpr QLatin1StringView prefix = "PrintService_"_L1;
    // A name without the prefix, such as the schema type "_string", cannot belong to a row.
    if (!typeName.startsWith(prefix))
        return nullptr;
    // Dropping the 13 characters of the prefix turns "PrintService_getFontListResponse" into
    // "getFontListResponse", the fifth row's reply element.
    const QStringView element = typeName.mid(prefix.size());
    for (const PrintServiceOperationInfo &operation : operations) {
        // The comparison is case-sensitive: "GetJobFolderListResponse" finds its row,
        // "getJobFolderListResponse" finds none.
        if (element == operation.replyElement)
            return &operation;
    }
    return nullptr;
}
