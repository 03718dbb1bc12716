#pragma once

#include "WebServiceRowLayouts.h"

#include <QString>

#include <optional>

class PrintServiceSoap;
class PrintServiceSoapResponse;

// The server lists the settings panes offer, from the print server's resource-list service on
// port 8888 of the destination's address. Each getter makes exactly one synchronous call and
// answers its rows (layouts: WebServiceRowLayouts); nothing is cached. A getter answers nothing
// (no call made) without an address or inside a host that may not communicate; an empty list
// when the server gave no rows, refused, or could not be reached.
//
// Thread: the caller's; the call's wait serves no user input (PrintServiceSoap). No shared
// state, so calls from different threads do not interfere.
class WebServiceClient {
public:
    // Each list the getters answer, for the decoding path on its own.
    enum class List {
        StackerInfo, FeederInfo, Device, PrePostDevice, JobFolder, CmsSpotGetAll, SpotColorAllInfo,
        ColorSubst, JobResource, JobResourceSet, CalibFile, DensityAdjustProfile, UserTrcProfile, Font,
        OutputProfile, RGBInputProfile, CMYKInputProfile, DeviceLinkFile,
    };

    // An address usable in a URL: an IPv6 address in brackets (unless it has them), its zone
    // separator "%" written "%25"; anything without ":" unchanged.
    static QString convertUrlAddress(const QString &address);
    // NO inside a host application whose bundle name contains "Adobe Reader" or "Acrobat".
    static bool isCommunicationPossible();

    std::optional<ServerList> getStackerInfoList(const QString &address);
    std::optional<ServerList> getFeederInfoList(const QString &address);
    std::optional<ServerList> getDeviceList(const QString &address);
    std::optional<ServerList> getPrePostDeviceList(const QString &address);
    std::optional<ServerList> getJobFolderList(const QString &address);
    std::optional<ServerList> getCmsSpotGetAllListData(const QString &address);
    std::optional<ServerList> getSpotColorAllInfoListData(const QString &address);
    std::optional<ServerList> getColorSubstList(const QString &address);
    std::optional<ServerList> GetJobResourceListWithResourceSet(const QString &address, int resourceType,
                                                                const QString &resourceset);
    std::optional<ServerList> GetJobResourceList(const QString &address, int resourceType);
    std::optional<ServerList> getJobResourceSetList(const QString &address);
    std::optional<ServerList> getCalibFileList(const QString &address);
    std::optional<ServerList> getDensityAdjustProfileList(const QString &address);
    std::optional<ServerList> getUserTrcProfileList(const QString &address);
    std::optional<ServerList> getFontList(const QString &address);
    // Kind 0: "Colorimetry" profiles, kind 1: "ICC"; any other kind gives no rows.
    std::optional<ServerList> getOutputProfileFileList(const QString &address, int type);
    std::optional<ServerList> getRGBInputProfileFileList(const QString &address);
    std::optional<ServerList> getCMYKInputProfileFileList(const QString &address, int type);
    std::optional<ServerList> getDeviceLinkFileList(const QString &address);

    // The rows of a response as the getter of that list builds them, with its status test and
    // console lines. `profileKind` serves the two profile lists that filter by kind.
    static ServerList rowsFromResponse(List list, const PrintServiceSoapResponse &response, int profileKind = 0);

private:
    template <class Call>
    static std::optional<ServerList> fetch(const QString &address, List list, Call call, int profileKind = 0);
};
