/*
 * Turns a request for one server list into a blocking SOAP call and its reply into table rows. A
 * public getter gives fetch its List value and a lambda that makes the call; fetch checks the
 * preconditions, sets up a binding, runs the lambda and hands the response to rowsFromResponse.
 * There specOf supplies the operation and status rule, passesStatusTest gates the matching record
 * and appendRows picks the columns by List value. A getter returns nullopt when no call was made,
 * and an empty list when the call failed or gave no rows.
 */
#include "WebServiceClient.h"

#include "PrintService.h"
#include "PrintServiceOperationInfo.h"
#include "PrintServiceSoap.h"
#include "PrintServiceSoapResponse.h"

#include "Bundle.h"
#include "Console.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using List = WebServiceClient::List;
using Id = PrintServiceOperationId;

// Ordinary accepts status 1 alone. JobResource also weighs nDetail, and lets status 0 through when
// nDetail is present and zero.
enum class StatusTest { Ordinary, JobResource };

// What each getter calls and how it judges and logs the reply.
struct ListSpec {
    // Used after the call to find the matching record in the reply. The call itself is chosen by
    // the getter's lambda, so both must name the same operation, or the record is skipped and the
    // list stays empty.
    Id operation;
    bool logTransport;   // the binding's logging switch
    // Read by the Ordinary test only; the JobResource test logs its failures whatever this says.
    bool statusLogged;   // "###PrintService error: %d" when the status test fails
    StatusTest test = StatusTest::Ordinary;
};

// The switch has a case for each list that the getters use. A new List value needs an entry here
// and a case in appendRows.
ListSpec specOf(List list)
{
    switch (list) {
    case List::StackerInfo: return {Id::getStackerInfoList, true, true};
    case List::FeederInfo: return {Id::getFeederInfoList, true, false};
    case List::Device: return {Id::getPrePostDeviceList, true, true};
    // Same operation as Device: the two lists differ only in the rows that appendRows builds from
    // the reply.
    case List::PrePostDevice: return {Id::getPrePostDeviceList, true, true};
    case List::JobFolder: return {Id::getJobFolderList, true, true};
    case List::CmsSpotGetAll: return {Id::getCmsSpotGetAllListData, false, true};
    case List::SpotColorAllInfo: return {Id::getSpotColorAllInfoListData, false, false};
    case List::ColorSubst: return {Id::getColorSubstListData, true, true};
    case List::JobResource: return {Id::GetJobResourceList, true, false, StatusTest::JobResource};
    case List::JobResourceSet: return {Id::getJobResourceSetList, true, true};
    case List::CalibFile: return {Id::getCalibFileList, true, true};
    case List::DensityAdjustProfile: return {Id::getDensityAdjustProfileList, true, true};
    case List::UserTrcProfile: return {Id::getUserTrcProfileList, true, true};
    case List::Font: return {Id::getFontList, true, true};
    case List::OutputProfile: return {Id::getOutputProfileList, true, true};
    case List::RGBInputProfile: return {Id::getRGBInputProfileList, true, false};
    case List::CMYKInputProfile: return {Id::getCMYKInputProfileList, true, false};
    case List::DeviceLinkFile: return {Id::getDeviceLinkFileList, true, false};
    }
    // Reached only by a value outside the cases above; appendRows adds no rows for such a value.
    return {Id::getDeviceLinkFileList, true, false};
}

bool passesStatusTest(const ListSpec &spec, const PrintServiceResponseRecord &reply)
{
    if (spec.test == StatusTest::Ordinary) {
        if (reply.status == 1)
            return true;
        if (spec.statusLogged)
            Console::line(u"###PrintService error: "_s + QString::number(reply.status));
        return false;
    }
    // Three checks in turn: status 2 fails here; status 1 with nDetail 5 fails at the second;
    // status 0 without nDetail fails at the third. Status 1 without nDetail passes, and so does
    // status 0 with nDetail 0.
    if (reply.status != 0 && reply.status != 1) {
        Console::line(u"###status is not OK."_s);
        return false;
    }
    if (reply.nDetail && *reply.nDetail != 0) {
        Console::line(u"###Detail is not 0."_s);
        return false;
    }
    // Without nDetail there is nothing to back up a status of 0, so only status 1 is enough.
    if (!reply.nDetail && reply.status == 0) {
        Console::line(u"###Failed to get status."_s);
        return false;
    }
    return true;
}

using Columns = WebServiceRowLayouts::Columns;
const QStringList nameCommentUpdated{u"Name"_s, u"Comment"_s, u"UpdatedDateTime"_s};

// Kind 0 lists the colorimetry profiles, kind 1 the ICC ones.
std::optional<QString> profileType(int kind)
{
    if (kind == 0)
        return u"Colorimetry"_s;
    if (kind == 1)
        return u"ICC"_s;
    // Any other kind has no type name; appendRows then adds nothing, although the call has already
    // been made.
    return std::nullopt;
}

// rows is handed on as it came, not cleared, so several matching records in one reply can share
// one list. profileKind matters only to the output and CMYK input profiles.
void appendRows(List list, const PrintServiceResponseRecord &reply, int profileKind, ServerList &rows)
{
    using Layouts = WebServiceRowLayouts;
    switch (list) {
    case List::StackerInfo:
        return Layouts::keyedEntries(reply, u"Type"_s, rows);
    case List::FeederInfo:
        return Layouts::keyedEntries(reply, u"Number"_s, rows);
    case List::Device:
        return Layouts::deviceEntries(reply, rows);
    case List::PrePostDevice:
        return Layouts::customPapers(reply, rows);
    case List::JobFolder:
        return Layouts::jobFolders(reply, Bundle::mainBundle().localizedString(u"#共通"_s), rows);
    case List::CmsSpotGetAll:
        return Layouts::recordColumns(reply, "resInfo"_L1,
                                      Columns{{u"SpotColorShowCategory"_s, u"Name"_s, u"inktype"_s, u"SpotColorLabL"_s,
                                               u"SpotColorLabA"_s, u"SpotColorLabB"_s, u"SpotColorC"_s,
                                               u"SpotColorM"_s, u"SpotColorY"_s, u"SpotColorK"_s},
                                              {}, true, {}},
                                      rows);
    case List::SpotColorAllInfo:
        return Layouts::recordColumns(reply, "resInfo"_L1, Columns{{u"Name"_s, u"SpotType"_s}, {}, true, {}}, rows);
    case List::ColorSubst:
        return Layouts::recordColumns(reply, "resInfo"_L1,
                                      Columns{{u"Name"_s, u"Comment"_s, u"ModifyTime"_s}, {}, false, {}}, rows);
    case List::JobResource:
        return Layouts::recordColumns(
            reply, "resInfo"_L1,
            Columns{{u"JobRecListName"_s, u"JobRecListComment"_s, u"JobRecListDateTimeValue"_s}, {}, false, {}}, rows);
    case List::JobResourceSet:
        return Layouts::recordColumns(
            reply, "resInfo"_L1,
            Columns{{u"JobRecSetName"_s, u"JobRecSetMemo"_s, u"JobResourceSetDateTime"_s}, u"TonerTarget"_s, false, {}},
            rows);
    case List::CalibFile:
        return Layouts::recordColumns(
            reply, "arry"_L1, Columns{{u"FileName"_s, u"Comment"_s, u"UpdatedDateTime"_s}, u"TonerTarget"_s, false, {}},
            rows);
    case List::DensityAdjustProfile:
    case List::UserTrcProfile:
    case List::RGBInputProfile:
        return Layouts::recordColumns(reply, "resInfo"_L1, Columns{nameCommentUpdated, {}, false, {}}, rows);
    // Both font arrays go into the same list with the same columns, stdFontList first.
    case List::Font: {
        const Columns fontColumns{{u"DisplayName"_s, u"FontName"_s}, {}, false, {}};
        Layouts::recordColumns(reply, "stdFontList"_L1, fontColumns, rows);
        return Layouts::recordColumns(reply, "optFontList"_L1, fontColumns, rows);
    }
    case List::OutputProfile:
    case List::CMYKInputProfile:
        // The type name travels in the last field of Columns, which the other lists leave empty.
        if (const std::optional<QString> type = profileType(profileKind))
            Layouts::recordColumns(reply, "resInfo"_L1, Columns{nameCommentUpdated, {}, false, *type}, rows);
        return;
    case List::DeviceLinkFile:
        return Layouts::recordColumns(reply, "arry"_L1,
                                      Columns{{u"Name"_s, u"Comment"_s, u"ModifyTime"_s}, {}, false, {}}, rows);
    }
}

} // namespace

// A colon is taken as the mark of an IPv6 literal, so the address must come without a port. For
// example, "a::b%c" becomes "[a::b%25c]", while a plain host name is returned unchanged.
QString WebServiceClient::convertUrlAddress(const QString &address)
{
    if (!address.contains(u':'))
        return address;
    // Existing brackets are kept, so an address that already has them is not wrapped twice.
    QString converted = address.contains(u'[') ? address : u'[' + address + u']';
    // The percent sign before a zone name must be escaped inside a URL. The input has to be
    // unescaped: "%25" would turn into "%2525".
    return converted.replace(u'%', u"%25"_s);
}

// The match is a case-sensitive substring test on the bundle name, so a longer name containing
// either text is barred too. An empty name bars nothing.
bool WebServiceClient::isCommunicationPossible()
{
    const QString name = Bundle::mainBundle().objectForInfoDictionaryKey(u"CFBundleName"_s).toString();
    return !name.contains(u"Adobe Reader"_s) && !name.contains(u"Acrobat"_s);
}

ServerList WebServiceClient::rowsFromResponse(List list, const PrintServiceSoapResponse &response, int profileKind)
{
    // An error is logged but does not end the method: whatever parts were decoded are still
    // examined, and with none the result is an empty list.
    if (response.error)
        Console::line(u"###Response: "_s + response.error->text());
    const ListSpec spec = specOf(list);
    const PrintServiceOperationInfo &operation = PrintServiceOperationInfo::of(spec.operation);
    ServerList rows;
    for (const PrintServiceRecordPtr &part : response.bodyParts) {
        const auto *reply = dynamic_cast<const PrintServiceResponseRecord *>(part.get());
        // Operations are compared by address, which relies on one shared PrintServiceOperationInfo
        // object per operation. Parts of another kind or operation are skipped without a status
        // test.
        if (!reply || &reply->operation() != &operation)
            continue;
        // A refused status ends the search, but rows from earlier parts are kept.
        if (!passesStatusTest(spec, *reply))
            return rows;
        appendRows(list, *reply, profileKind, rows);
    }
    return rows;
}

// The frame every getter runs: no call without an address or where communication is barred;
// otherwise one binding for "http://ADDRESS:8888", one synchronous call, its rows.
template <class Call>
std::optional<ServerList> WebServiceClient::fetch(const QString &address, List list, Call call, int profileKind)
{
    // Only the Device list reports a missing address on the console; the others return silently.
    if (address.isEmpty()) {
        if (list == List::Device)
            Console::line(u"###アドレスが指定されていない"_s);
        return std::nullopt;
    }
    if (!isCommunicationPossible())
        return std::nullopt;
    // The address is converted before the port is appended, since an unbracketed IPv6 literal
    // would run into ":8888". The binding lives only for this call.
    const std::unique_ptr<PrintServiceSoap> binding =
        PrintService::soapBinding(u"http://"_s + convertUrlAddress(address) + u":8888"_s);
    // Has to be set before the call, as the switch concerns failures during the transfer.
    binding->setLogXMLInOut(specOf(list).logTransport);
    // Blocks until the reply is decoded or the call has failed.
    const PrintServiceSoapResponse response = call(*binding);
    return rowsFromResponse(list, response, profileKind);
}

std::optional<ServerList> WebServiceClient::getStackerInfoList(const QString &address)
{
    return fetch(address, List::StackerInfo,
                 [](PrintServiceSoap &soap) { return soap.getStackerInfoListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getFeederInfoList(const QString &address)
{
    return fetch(address, List::FeederInfo,
                 [](PrintServiceSoap &soap) { return soap.getFeederInfoListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getDeviceList(const QString &address)
{
    return fetch(address, List::Device,
                 [](PrintServiceSoap &soap) { return soap.getPrePostDeviceListUsingParameters({}); });
}

// Sends the same request as getDeviceList, so a caller wanting both lists makes two exchanges.
std::optional<ServerList> WebServiceClient::getPrePostDeviceList(const QString &address)
{
    return fetch(address, List::PrePostDevice,
                 [](PrintServiceSoap &soap) { return soap.getPrePostDeviceListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getJobFolderList(const QString &address)
{
    return fetch(address, List::JobFolder,
                 [](PrintServiceSoap &soap) { return soap.getJobFolderListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getCmsSpotGetAllListData(const QString &address)
{
    return fetch(address, List::CmsSpotGetAll,
                 [](PrintServiceSoap &soap) { return soap.getCmsSpotGetAllListDataUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getSpotColorAllInfoListData(const QString &address)
{
    return fetch(address, List::SpotColorAllInfo,
                 [](PrintServiceSoap &soap) { return soap.getSpotColorAllInfoListDataUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getColorSubstList(const QString &address)
{
    return fetch(address, List::ColorSubst,
                 [](PrintServiceSoap &soap) { return soap.getColorSubstListDataUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::GetJobResourceListWithResourceSet(const QString &address, int resourceType,
                                                                             const QString &resourceset)
{
    // Capturing by reference works because fetch runs the lambda before it returns, while the
    // arguments still exist.
    return fetch(address, List::JobResource, [&](PrintServiceSoap &soap) {
        // The cast is spelled out because brace initialisation refuses an implicit int to double
        // conversion.
        return soap.GetJobResourceListUsingParameters({double(resourceType), resourceset});
    });
}

std::optional<ServerList> WebServiceClient::GetJobResourceList(const QString &address, int resourceType)
{
    return GetJobResourceListWithResourceSet(address, resourceType, u"SYSTEM_DEFAULT"_s);
}

std::optional<ServerList> WebServiceClient::getJobResourceSetList(const QString &address)
{
    return fetch(address, List::JobResourceSet,
                 [](PrintServiceSoap &soap) { return soap.getJobResourceSetListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getCalibFileList(const QString &address)
{
    return fetch(address, List::CalibFile,
                 [](PrintServiceSoap &soap) { return soap.getCalibFileListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getDensityAdjustProfileList(const QString &address)
{
    return fetch(address, List::DensityAdjustProfile,
                 [](PrintServiceSoap &soap) { return soap.getDensityAdjustProfileListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getUserTrcProfileList(const QString &address)
{
    return fetch(address, List::UserTrcProfile,
                 [](PrintServiceSoap &soap) { return soap.getUserTrcProfileListUsingParameters({}); });
}

std::optional<ServerList> WebServiceClient::getFontList(const QString &address)
{
    return fetch(address, List::Font, [](PrintServiceSoap &soap) { return soap.getFontListUsingParameters({}); });
}

// The type is not part of the request. It goes through fetch as profileKind and is applied when
// the rows are built: 0 for Colorimetry, 1 for ICC.
std::optional<ServerList> WebServiceClient::getOutputProfileFileList(const QString &address, int type)
{
    return fetch(
        address, List::OutputProfile,
        [](PrintServiceSoap &soap) { return soap.getOutputProfileListUsingParameters({}); }, type);
}

std::optional<ServerList> WebServiceClient::getRGBInputProfileFileList(const QString &address)
{
    return fetch(address, List::RGBInputProfile,
                 [](PrintServiceSoap &soap) { return soap.getRGBInputProfileListUsingParameters({}); });
}

// Handles type as getOutputProfileFileList does; a value such as 2 still costs a full call and
// gives an empty list.
std::optional<ServerList> WebServiceClient::getCMYKInputProfileFileList(const QString &address, int type)
{
    return fetch(
        address, List::CMYKInputProfile,
        [](PrintServiceSoap &soap) { return soap.getCMYKInputProfileListUsingParameters({}); }, type);
}

// A refused status leaves no console line for this list, so the caller sees just an empty result.
std::optional<ServerList> WebServiceClient::getDeviceLinkFileList(const QString &address)
{
    return fetch(address, List::DeviceLinkFile,
                 [](PrintServiceSoap &soap) { return soap.getDeviceLinkFileListUsingParameters({}); });
}
