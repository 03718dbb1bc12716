/*
 * Turns the version numbers that SystemInfo reports into version codes and yes-or-no answers. Two
 * separate scales are in use: the isOSVer tests go through the framework version and the table
 * below, the AppleTalk and applet tests through the hexadecimal system version. Nothing is cached
 * here, so each call asks the current SystemInfo again.
 */
#include "SystemUtil.h"

#include "SystemInfo.h"

#include <cmath>

namespace {

// One row of a table searched from the top, where the first bound not below the version wins; the
// rows must therefore stay in ascending order.
struct VersionBound {
    double appKitAtMost;
    int code;
};

// Framework version numbers of the last release of each system version.
constexpr VersionBound versionBounds[] = {
    {577, 1000},     {620, 1010},      {663.6, 1020},  {743.36, 1030}, {824.41, 1040}, {949.33, 1050},
    {1038, 10060},   {1138.47, 10070}, {1187, 10080},  {1265, 10090},
};
constexpr int newestVersionCode = 10100;

// The classic form of 10.6.0: the first system without AppleTalk, and the first whose applets
// are application bundles.
constexpr int version10_6 = 0x1060;

constexpr int noErr = 0;

} // namespace

int osVersionFromAppKitVersion()
{
    // Rounding down keeps updates with their release: 1038.36 becomes 1038 and gives 10060, where
    // unrounded it would pass that bound and give 10070.
    const double version = std::floor(SystemInfo::instance().appKitVersionNumber());
    for (const VersionBound &bound : versionBounds) {
        if (version <= bound.appKitAtMost)
            return bound.code;
    }
    return newestVersionCode;
}

// Despite "After", these tests include the named version itself. A plain comparison works across
// both code forms because 1050 is still less than 10060.
bool isOSVer_After10_2() { return osVersionFromAppKitVersion() >= 1020; }
bool isOSVer_After10_3() { return osVersionFromAppKitVersion() >= 1030; }
bool isOSVer_After10_4() { return osVersionFromAppKitVersion() >= 1040; }
bool isOSVer_After10_9() { return osVersionFromAppKitVersion() >= 10090; }
bool isOSVer_After10_10() { return osVersionFromAppKitVersion() >= 10100; }

int osVersionFromGestaltManager()
{
    return SystemInfo::instance().gestaltSystemVersion();
}

bool isSystemSupportedAppleTalk()
{
    // An unknown version, 0, compares as older than 10.6, so it answers true here and false in
    // isDropletApplicationBundle.
    return osVersionFromGestaltManager() < version10_6;
}

bool isDropletApplicationBundle()
{
    return osVersionFromGestaltManager() >= version10_6;
}

int signatureOfThisApplication(QString &signature)
{
    signature = SystemInfo::instance().applicationSignature();
    return noErr;
}

int countProcess(const QString &signature, int &count)
{
    count = SystemInfo::instance().countProcessesWithSignature(signature);
    return noErr;
}
