#include "SystemUtil.h"

#include "SystemInfo.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

class FixedSystemInfo : public SystemInfo {
public:
    FixedSystemInfo(double appKit, int gestalt) : appKit_(appKit), gestalt_(gestalt) {}
    double appKitVersionNumber() const override { return appKit_; }
    int gestaltSystemVersion() const override { return gestalt_; }
    QString applicationSignature() const override { return "VNck"; }
    int countProcessesWithSignature(const QString &signature) const override { return signature == "VNck" ? 2 : 0; }

private:
    double appKit_;
    int gestalt_;
};

// Installs a SystemInfo for the test and puts the previous one back.
class WithSystem {
public:
    WithSystem(double appKit, int gestalt)
        : previous_(SystemInfo::install(std::make_unique<FixedSystemInfo>(appKit, gestalt)))
    {
    }
    ~WithSystem() { SystemInfo::install(std::move(previous_)); }

private:
    std::shared_ptr<SystemInfo> previous_;
};

struct VersionCase {
    double appKit;
    int code;
    bool after10_2, after10_3, after10_4, after10_9, after10_10;
    friend void PrintTo(const VersionCase &c, std::ostream *os) { *os << "AppKit " << c.appKit; }
};

class VersionCode : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCode, FromTheFrameworkVersionRoundedDown)
{
    const VersionCase &c = GetParam();
    const WithSystem system(c.appKit, 0x1099);
    EXPECT_EQ(osVersionFromAppKitVersion(), c.code);
    EXPECT_EQ(isOSVer_After10_2(), c.after10_2);
    EXPECT_EQ(isOSVer_After10_3(), c.after10_3);
    EXPECT_EQ(isOSVer_After10_4(), c.after10_4);
    EXPECT_EQ(isOSVer_After10_9(), c.after10_9);
    EXPECT_EQ(isOSVer_After10_10(), c.after10_10);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, VersionCode,
    ::testing::Values(VersionCase{577.9, 1000, false, false, false, false, false},
                      VersionCase{620, 1010, false, false, false, false, false},
                      VersionCase{663.6, 1020, true, false, false, false, false},
                      VersionCase{664, 1030, true, true, false, false, false},
                      VersionCase{824.41, 1040, true, true, true, false, false},
                      VersionCase{949.5, 1050, true, true, true, false, false},
                      VersionCase{950.2, 10060, true, true, true, false, false},
                      VersionCase{1265.9, 10090, true, true, true, true, false},
                      VersionCase{1266, 10100, true, true, true, true, true}));

struct GestaltCase {
    int gestalt;
    bool appleTalk;
    bool bundleApplets;
    friend void PrintTo(const GestaltCase &c, std::ostream *os) { *os << "0x" << std::hex << c.gestalt << std::dec; }
};

class GestaltVersion : public ::testing::TestWithParam<GestaltCase> {};

TEST_P(GestaltVersion, AppleTalkBefore106AndBundleAppletsFrom106)
{
    const WithSystem system(2000, GetParam().gestalt);
    EXPECT_EQ(osVersionFromGestaltManager(), GetParam().gestalt);
    EXPECT_EQ(isSystemSupportedAppleTalk(), GetParam().appleTalk);
    EXPECT_EQ(isDropletApplicationBundle(), GetParam().bundleApplets);
}

INSTANTIATE_TEST_SUITE_P(Versions, GestaltVersion,
                         ::testing::Values(GestaltCase{0x1059, true, false}, GestaltCase{0x1060, false, true},
                                           GestaltCase{0x1099, false, true}, GestaltCase{0, true, false}));

TEST(SystemUtil, ThisPlatformAnswersAModernSystem)
{
    EXPECT_TRUE(isOSVer_After10_10());
    EXPECT_TRUE(isDropletApplicationBundle());
    EXPECT_FALSE(isSystemSupportedAppleTalk());
}

TEST(SystemUtil, ProcessInformationThroughOutArguments)
{
    const WithSystem system(2000, 0x1099);
    QString signature;
    EXPECT_EQ(signatureOfThisApplication(signature), 0);
    EXPECT_EQ(signature, "VNck");
    int count = -1;
    EXPECT_EQ(countProcess("VNck", count), 0);
    EXPECT_EQ(count, 2);
}

} // namespace
