/*
 * Answers the panes' requests for lists by asking a web service at the current destination
 * address. Each list getter only chooses a WebServiceClient method and its extra arguments;
 * askServer creates the client and makes the call. Many getters share one client method and differ
 * in the number they pass, and their WithResourceSet forms add the resource set name currently
 * held by the panes' controls. No result is stored here, so a repeated request goes to the client
 * again.
 */
#include "PanePlugInMgr.h"

#include "WebServiceClient.h"
#include "ZOVAMgr.h"

namespace {

// The resource set a list asked "with the resource set" selects when no pane shows the option.
const QString systemDefaultResourceSet = QStringLiteral("SYSTEM_DEFAULT");

// One call of a new client (it lives for this request only); the client answers nothing, and
// makes no call, without an address.
template <class... Params, class... Args>
PanePlugInCallbackProtocol::ServerList askServer(const QString &address,
                                                 std::optional<ServerList> (WebServiceClient::*getter)(const QString &,
                                                                                                      Params...),
                                                 Args &&...arguments)
{
    // The client is local and ends with this function. The list is returned by value, so it does
    // not depend on the client's lifetime.
    WebServiceClient client;
    // The parentheses are required, since a call binds tighter than the member pointer operator.
    // Params comes from the client method and Args from the caller, deduced separately, so an
    // argument may convert to the method's parameter type, for example a QString temporary to a
    // const reference.
    return (client.*getter)(address, std::forward<Args>(arguments)...);
}

} // namespace

// Gives a null string when the environment supplies no address callback. The callback runs for
// each request, so a changed destination takes effect with the next list.
QString PanePlugInMgr::destinationAddress()
{
    return env_.currentDestinationAddress ? env_.currentDestinationAddress() : QString();
}

// Read at each request, so that the list follows the set chosen in the panes. A control without
// a value selects an empty name; never the absent value, which the request would spell "(null)".
QString PanePlugInMgr::currentJobResourceSet()
{
    // The dictionary separates two cases that the control table's getStringValue answers alike
    // with a null string: a keyword without a control is missing here, while a control without a
    // value has an empty entry. Only the missing one selects the system default.
    const PlistValue value = _zovaMgr->getAllValueDictionary().value(QStringLiteral("JobRscSetName"));
    if (value.isNull())
        return systemDefaultResourceSet;
    const QString name = value.toString();
    // A control value of "SetA" is returned as it is. A null string is replaced by an empty,
    // non-null one.
    return name.isNull() ? QStringLiteral("") : name;
}

// The simplest form of getter: the client method needs nothing but the address. The getters up to
// getCalibFileList follow the same pattern.
PanePlugInMgr::ServerList PanePlugInMgr::getStackerInfoList()
{
    return askServer(destinationAddress(), &WebServiceClient::getStackerInfoList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getFeederInfoList()
{
    return askServer(destinationAddress(), &WebServiceClient::getFeederInfoList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getDeviceList()
{
    return askServer(destinationAddress(), &WebServiceClient::getDeviceList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getJobFolderList()
{
    return askServer(destinationAddress(), &WebServiceClient::getJobFolderList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getPrePostDeviceList()
{
    return askServer(destinationAddress(), &WebServiceClient::getPrePostDeviceList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getCmsSpotGetAllListData()
{
    return askServer(destinationAddress(), &WebServiceClient::getCmsSpotGetAllListData);
}

PanePlugInMgr::ServerList PanePlugInMgr::getSpotColorAllInfoListData()
{
    return askServer(destinationAddress(), &WebServiceClient::getSpotColorAllInfoListData);
}

PanePlugInMgr::ServerList PanePlugInMgr::getColorSubstList()
{
    return askServer(destinationAddress(), &WebServiceClient::getColorSubstList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getFontList()
{
    return askServer(destinationAddress(), &WebServiceClient::getFontList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getDensityAdjustProfileList()
{
    return askServer(destinationAddress(), &WebServiceClient::getDensityAdjustProfileList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getUserTrcProfileList()
{
    return askServer(destinationAddress(), &WebServiceClient::getUserTrcProfileList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getRGBInputProfileFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::getRGBInputProfileFileList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getDeviceLinkFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::getDeviceLinkFileList);
}

// Takes no set name, so the answer does not depend on the set currently chosen in the panes.
PanePlugInMgr::ServerList PanePlugInMgr::getJobResourceSetList()
{
    return askServer(destinationAddress(), &WebServiceClient::getJobResourceSetList);
}

PanePlugInMgr::ServerList PanePlugInMgr::getCalibFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::getCalibFileList);
}

// The number tells the shared client method which kind of list to fetch. It must stay the same as
// in getImpositionFileListWithResourceSet, or the two would return different kinds. The same holds
// for each pair below.
PanePlugInMgr::ServerList PanePlugInMgr::getImpositionFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 2);
}

PanePlugInMgr::ServerList PanePlugInMgr::getImpositionFileListWithResourceSet()
{
    // Both the address and the set name are read before askServer creates the client. The
    // temporary name lives until the whole call has returned, so forwarding it by reference is
    // sound.
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 2,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getNormalizerFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 3);
}

PanePlugInMgr::ServerList PanePlugInMgr::getNormalizerFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 3,
                     currentJobResourceSet());
}

// This getter differs from the two plain ones above only in its number, so a wrong number would
// still compile and would return another kind of list.
PanePlugInMgr::ServerList PanePlugInMgr::getTrappingFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 4);
}

PanePlugInMgr::ServerList PanePlugInMgr::getTrappingFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 4,
                     currentJobResourceSet());
}

// The numbers are not consecutive: 4 is followed by 6, and further down 7 by 9 and 9 by 14. A new
// getter needs the number the client expects, not the next free one.
PanePlugInMgr::ServerList PanePlugInMgr::getWaterMarkFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 6);
}

PanePlugInMgr::ServerList PanePlugInMgr::getWaterMarkFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 6,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getTonquilFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 7);
}

PanePlugInMgr::ServerList PanePlugInMgr::getTonquilFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 7,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getFormFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 9);
}

PanePlugInMgr::ServerList PanePlugInMgr::getFormFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 9,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getPagenationFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 14);
}

PanePlugInMgr::ServerList PanePlugInMgr::getPagenationFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 14,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getCustomNoteFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 15);
}

PanePlugInMgr::ServerList PanePlugInMgr::getCustomNoteFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 15,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getNoteFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 16);
}

PanePlugInMgr::ServerList PanePlugInMgr::getNoteFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 16,
                     currentJobResourceSet());
}

PanePlugInMgr::ServerList PanePlugInMgr::getColorPatchFileList()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceList, 17);
}

// With "SetA" in the panes the client receives the address, 17 and "SetA". With no control for the
// option it receives the address, 17 and "SYSTEM_DEFAULT".
PanePlugInMgr::ServerList PanePlugInMgr::getColorPatchFileListWithResourceSet()
{
    return askServer(destinationAddress(), &WebServiceClient::GetJobResourceListWithResourceSet, 17,
                     currentJobResourceSet());
}

// The kind comes from the caller and is passed on unchecked, unlike the fixed numbers above. It
// goes to a client method of its own, so it is not one of the job resource numbers.
PanePlugInMgr::ServerList PanePlugInMgr::getOutputProfileFileList(int kind)
{
    return askServer(destinationAddress(), &WebServiceClient::getOutputProfileFileList, kind);
}

// Passes the kind through in the same way as getOutputProfileFileList, but to a different client
// method.
PanePlugInMgr::ServerList PanePlugInMgr::getCMYKInputProfileFileList(int kind)
{
    return askServer(destinationAddress(), &WebServiceClient::getCMYKInputProfileFileList, kind);
}
