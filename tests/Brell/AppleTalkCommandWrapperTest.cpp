/*
 * Checks how AppleTalkCommandWrapper turns the output, exit status and running time of a tool into
 * zones, printer lists and device numbers. Except where the tool is missing, a test describes a
 * network as a property list dictionary and keeps an AppleTalkNetwork built from it alive while a
 * wrapper from standIn() runs the tool. Faults are set by adding a "runs" entry to that dictionary
 * through withRun(). The expected fallbacks differ by call: a failed lookup is an empty optional,
 * a failed zone query is "*", and a device number that cannot be had is 0. Where the reason for a
 * failure matters, ConsoleLines supplies the text to compare.
 */
#include "AppleTalkCommandWrapper.h"

#include "AppleTalkNetwork.h"
#include "ConsoleLines.h"
#include "DestinationInfo.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString pressRoom = QStringLiteral("Press Room");
const QString laserWriter = QStringLiteral("LaserWriter");

// Three printers in the local zone and one elsewhere; "-Press3" begins like an option.
PlistDictionary threePrinters()
{
    PlistDictionary first = AppleTalkNetwork::printer(QStringLiteral("Press1"), laserWriter, pressRoom);
    // Press1 alone gets these two numbers here; the device type test expects them packed into one
    // value, 13 * 65536 + 1 = 851969.
    first.set(QStringLiteral("deviceType"), 13);
    first.set(QStringLiteral("deviceSubType"), 1);
    return PlistDictionary{
        {QStringLiteral("myZone"), pressRoom},
        {QStringLiteral("zones"), PlistValue::fromStringList({pressRoom, QStringLiteral("Office")})},
        {QStringLiteral("printers"),
         PlistArray{first, AppleTalkNetwork::printer(QStringLiteral("Press2"), laserWriter, pressRoom),
                    AppleTalkNetwork::printer(QStringLiteral("-Press3"), QStringLiteral("ImageWriter"), pressRoom),
                    AppleTalkNetwork::printer(QStringLiteral("Desk"), laserWriter, QStringLiteral("Office"))}},
    };
}

// Gives one mode of the tool a special behaviour, such as a fixed output, an exit status or a
// hang. The network is taken by value, so the caller's dictionary stays as it was.
PlistDictionary withRun(PlistDictionary network, const QString &mode, PlistDictionary behaviour)
{
    network.set(QStringLiteral("runs"), PlistDictionary{{mode, behaviour}});
    return network;
}

DestinationInfo node(const QString &object, const QString &type, const QString &zone)
{
    DestinationInfo destination;
    destination.setNbpObject(object);
    destination.setNbpType(type);
    destination.setNbpZone(zone);
    return destination;
}

// Keeps the order of the entries, so a comparison with the result checks the order of the printers
// as well as their names.
QStringList objects(const PlistArray &found)
{
    QStringList names;
    for (const PlistValue &entry : found)
        names << entry.toDictionary().value(QStringLiteral("nbpObject")).toString();
    return names;
}

AppleTalkCommandWrapper standIn(AppleTalkCommandWrapper::Limits limits = {})
{
    return AppleTalkCommandWrapper(AppleTalkNetwork::toolPath(), AppleTalkNetwork::toolPath(), limits);
}

struct LookupCase {
    const char *name;
    const char *object;
    const char *type;
    const char *zone;
    qint32 maximum;
    QStringList found;
};

class AppleTalkLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AppleTalkLookup, FindsThePrintersOfTheZone)
{
    const LookupCase &c = GetParam();
    AppleTalkNetwork network(threePrinters());
    const std::optional<PlistArray> found =
        standIn().nbpLookup(QString::fromUtf8(c.object), QString::fromUtf8(c.type), QString::fromUtf8(c.zone), c.maximum);
    // An empty list is still a value: the case with no matching type expects {} here, not an empty
    // optional. The assertion also ends the test before the optional is dereferenced.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(objects(*found), c.found);
    // Each entry is a destination dictionary the window can make a record of.
    for (const PlistValue &entry : *found) {
        // Holds for the query with "*" too: its entries must carry the real zone name, not the
        // star that was asked for.
        EXPECT_EQ(entry.toDictionary().value(QStringLiteral("nbpZone")).toString(), pressRoom);
        EXPECT_FALSE(entry.toDictionary().value(QStringLiteral("nbpType")).toString().isEmpty());
    }
}

// "=" stands for every name or type and "*" for the local zone. Desk is in Office, so no case may
// find it. With a maximum of 2, the three printers of Press Room are cut to the first two in
// network order.
INSTANTIATE_TEST_SUITE_P(
    Lookups, AppleTalkLookup,
    ::testing::Values(LookupCase{"EveryNameOfEveryType", "=", "=", "Press Room", 100, {"Press1", "Press2", "-Press3"}},
                      LookupCase{"OneTypeInTheLocalZone", "=", "LaserWriter", "*", 100, {"Press1", "Press2"}},
                      LookupCase{"AtMostTheMaximum", "=", "=", "Press Room", 2, {"Press1", "Press2"}},
                      LookupCase{"NoneOfThatType", "=", "PressWriter", "Press Room", 100, {}},
                      LookupCase{"ANameThatBeginsLikeAnOption", "-Press3", "ImageWriter", "Press Room", 100, {"-Press3"}}),
    test_support::CaseName());

struct BadOutputCase {
    const char *name;
    PlistDictionary behaviour;
    qsizetype outputLimit;
    const char *consoleLine;
};

class AppleTalkLookupOutput : public ::testing::TestWithParam<BadOutputCase> {};

// Bad output must give an empty optional and also leave its reason on the console. The lines are
// joined before the search, so the expected text may be anywhere among them.
TEST_P(AppleTalkLookupOutput, IsNothingWithAConsoleLine)
{
    const BadOutputCase &c = GetParam();
    AppleTalkNetwork network(withRun(threePrinters(), QStringLiteral("nbp_lookup"), c.behaviour));
    ConsoleLines console;
    AppleTalkCommandWrapper::Limits limits;
    limits.output = c.outputLimit;
    EXPECT_FALSE(standIn(limits).nbpLookup(QStringLiteral("="), QStringLiteral("="), pressRoom, 100).has_value());
    EXPECT_TRUE(console.lines().join(QLatin1Char('\n')).contains(QString::fromUtf8(c.consoleLine)))
        << console.lines().join(QLatin1Char('\n')).toStdString();
}

// Three cases allow 1 << 20 = 1048576 bytes, so that the size limit cannot be what fails them. The
// case with 256 bytes has an empty behaviour: there the ordinary list of printers is itself too
// long.
INSTANTIATE_TEST_SUITE_P(
    Faults, AppleTalkLookupOutput,
    ::testing::Values(
        BadOutputCase{"NotAPropertyList", {{QStringLiteral("output"), QStringLiteral("lookup failed: no route\n")}}, 1 << 20,
                      "##### the AppleTalk name lookup gave no list of printers"},
        BadOutputCase{"ADictionaryInsteadOfAList",
                      {{QStringLiteral("output"), QStringLiteral("<plist><dict><key>a</key><string>b</string></dict></plist>")}},
                      1 << 20, "not an array"},
        // Three printers' worth of output is more than this limit allows.
        BadOutputCase{"LargerThanTheLimit", {}, 256, "wrote more than 256 bytes"},
        BadOutputCase{"ExitStatus", {{QStringLiteral("exitStatus"), 3}}, 1 << 20, "##### Error=3 from "}),
    test_support::CaseName());

TEST(AppleTalkCommandWrapper, TheLocalZoneIsTheFirstLineOrAStar)
{
    struct ZoneCase {
        const char *name;
        PlistDictionary network;
        QString zone;
    };
    PlistDictionary noZone = threePrinters();
    // Without this key the network has no local zone, which must give the same "*" as a run that
    // fails.
    noZone.remove(QStringLiteral("myZone"));
    const ZoneCase cases[] = {
        {"local zone", threePrinters(), pressRoom},
        {"two lines", withRun(threePrinters(), QStringLiteral("myzone"), {{QStringLiteral("output"), QStringLiteral("Office\nWest\n")}}),
         QStringLiteral("Office")},
        {"no zone", noZone, QStringLiteral("*")},
        {"failed run", withRun(threePrinters(), QStringLiteral("myzone"), {{QStringLiteral("exitStatus"), 1}}), QStringLiteral("*")},
    };
    for (const ZoneCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so each case's network is gone before the next one is set up.
        AppleTalkNetwork network(c.network);
        EXPECT_EQ(standIn().myZone(), c.zone);
    }
}

TEST(AppleTalkCommandWrapper, AMissingToolIsAStarWithItsReason)
{
    ConsoleLines console;
    const QString missing = QStringLiteral("/nonexistent/AppleTalkCommand");
    const AppleTalkCommandWrapper wrapper(missing, missing);
    EXPECT_EQ(wrapper.myZone(), QStringLiteral("*"));
    EXPECT_EQ(wrapper.zoneList(), QStringList{QStringLiteral("*")});
    EXPECT_EQ(wrapper.getIotTypeForNode(node(QStringLiteral("Press1"), laserWriter, pressRoom)), 0);
    const QStringList lines = console.lines();
    // Guards the two indexed reads below. Those lines come from the first call, myZone(): first
    // the reason the tool could not be run, then the status -1. Lines from the later calls may
    // follow, hence "at least" two.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("##### Exception: /nonexistent/AppleTalkCommand: "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("##### Error=-1 from /nonexistent/AppleTalkCommand"));
}

TEST(AppleTalkCommandWrapper, TheDeviceTypeIsTheHighHalfOfThePair)
{
    AppleTalkNetwork network(threePrinters());
    const AppleTalkCommandWrapper wrapper = standIn();
    // The raw output keeps its line end and is decimal: 851969 is 0x000D0001, with type 13 in the
    // high 16 bits and subtype 1 in the low 16.
    EXPECT_EQ(wrapper.executeAppleTalkCommand({QStringLiteral("--iottype"), QStringLiteral("-o"), QStringLiteral("Press1"),
                                               QStringLiteral("-t"), laserWriter, QStringLiteral("-z"), pressRoom}),
              QStringLiteral("851969\n"));
    EXPECT_EQ(wrapper.getIotTypeForNode(node(QStringLiteral("Press1"), laserWriter, pressRoom)), 0x000D0001);
    // A name that begins with a dash must still be taken as a name. The result 0 does not tell a
    // printer that is present, like this one, from one that is not in the network, like Nobody.
    EXPECT_EQ(wrapper.getIotTypeForNode(node(QStringLiteral("-Press3"), QStringLiteral("ImageWriter"), pressRoom)), 0);
    EXPECT_EQ(wrapper.getIotTypeForNode(node(QStringLiteral("Nobody"), laserWriter, pressRoom)), 0);
}

TEST(AppleTalkCommandWrapper, TheZoneListLeavesOutTheEmptyLastLine)
{
    AppleTalkNetwork network(threePrinters());
    EXPECT_EQ(standIn().zoneList(), QStringList({pressRoom, QStringLiteral("Office")}));
    {
        // The last zone of an output without a final line end is a zone all the same.
        AppleTalkNetwork unended(withRun(threePrinters(), QStringLiteral("zones"), {{QStringLiteral("output"), QStringLiteral("East\nWest")}}));
        EXPECT_EQ(standIn().zoneList(), QStringList({QStringLiteral("East"), QStringLiteral("West")}));
    }
    // Built after the inner block has ended, so the tool answers from this network and not from
    // the one with East and West. A failed run gives a list holding just "*", not an empty list.
    AppleTalkNetwork failing(withRun(threePrinters(), QStringLiteral("zones"), {{QStringLiteral("exitStatus"), 1}}));
    EXPECT_EQ(standIn().zoneList(), QStringList{QStringLiteral("*")});
}

// The window waits for the local zone while it loads: a hanging tool is killed at the limit.
TEST(AppleTalkCommandWrapper, AHangingToolEndsAtTheLimit)
{
    AppleTalkNetwork network(withRun(threePrinters(), QStringLiteral("myzone"), {{QStringLiteral("hang"), true}}));
    ConsoleLines console;
    AppleTalkCommandWrapper::Limits limits;
    limits.run = 300ms;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(standIn(limits).myZone(), QStringLiteral("*"));
    // Ten times the 300 ms limit, which leaves room for a slow machine to start and kill the
    // process while still catching a wait that does not end.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(console.lines().contains(QStringLiteral("##### %1 did not end within 300 ms").arg(AppleTalkNetwork::toolPath())))
        << console.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
