/*
 * Checks which request each list getter of the manager sends to the server, and what it gives
 * back. A table pairs each getter with the request text expected in the log of a test SoapServer,
 * and EveryList runs each row once with a destination and once without. The remaining tests cover
 * the resource set typed in a pane, repeated calls, profile kinds and a value that needs no
 * server. startServer both starts the server and makes it the current destination; until then the
 * manager has none.
 */
#include "PanePlugInMgrFixture.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "PreferredLanguage.h"
#include "SoapServer.h"

#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace Qt::Literals::StringLiterals;
using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
using Getter = std::function<PanePlugInCallbackProtocol::ServerList(PanePlugInCallbackProtocol &)>;

struct ListCase {
    // The getter call as written in the table, parentheses and argument included.
    const char *name;
    // Calls the getter through the callback interface, the same way a pane does.
    Getter get;
    QString received; // the request as the server read it: operation, then its parameters
};
void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

// The argument is a whole call, used twice: as text for the name and pasted after "m." in the
// lambda. getOutputProfileFileList(0) gives the name "getOutputProfileFileList(0)" and the call
// m.getOutputProfileFileList(0), so the two cannot drift apart.
#define VARNICK_LIST_CASE(getter, received) \
    ListCase{#getter, [](PanePlugInCallbackProtocol &m) { return m.getter; }, received}

// The font names come in the user's first language, which the machine's defaults decide: the
// table holds a mark for it, filled when the test runs (the defaults exist only from then on).
constexpr auto firstLanguageMark = "{first language}";

// Puts the language in place of the mark when the test runs. On a machine whose first language is
// not Japanese the font row becomes "getFontList", a tab and "lang=en-US"; a row without the mark
// comes back unchanged.
QString receivedRequest(const ListCase &c)
{
    const QString language = PreferredLanguage::isJapanese(PreferredLanguage::first()) ? u"ja-HJP"_s : u"en-US"_s;
    return QString(c.received).replace(QLatin1String(firstLanguageMark), language);
}

// Every getter a pane can send, with no pane showing the resource set.
const ListCase listCases[] = {
    VARNICK_LIST_CASE(getStackerInfoList(), "getStackerInfoList\tiotId=1"),
    VARNICK_LIST_CASE(getFeederInfoList(), "getFeederInfoList\tiotId=1"),
    VARNICK_LIST_CASE(getDeviceList(), "getPrePostDeviceList\tiotId=1"),
    VARNICK_LIST_CASE(getJobFolderList(), "getJobFolderList"),
    VARNICK_LIST_CASE(getPrePostDeviceList(), "getPrePostDeviceList\tiotId=1"),
    VARNICK_LIST_CASE(getCmsSpotGetAllListData(), "getCmsSpotGetAllListData\tdict=1121true"),
    VARNICK_LIST_CASE(getSpotColorAllInfoListData(), "getSpotColorAllInfoListData\tdict=1"),
    VARNICK_LIST_CASE(getColorSubstList(), "getColorSubstListData\tdict=1"),
    VARNICK_LIST_CASE(getImpositionFileList(), "GetJobResourceList\ttype=2\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getImpositionFileListWithResourceSet(), "GetJobResourceList\ttype=2\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getNormalizerFileList(), "GetJobResourceList\ttype=3\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getNormalizerFileListWithResourceSet(), "GetJobResourceList\ttype=3\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getTrappingFileList(), "GetJobResourceList\ttype=4\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getTrappingFileListWithResourceSet(), "GetJobResourceList\ttype=4\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getWaterMarkFileList(), "GetJobResourceList\ttype=6\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getWaterMarkFileListWithResourceSet(), "GetJobResourceList\ttype=6\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getTonquilFileList(), "GetJobResourceList\ttype=7\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getTonquilFileListWithResourceSet(), "GetJobResourceList\ttype=7\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getFormFileList(), "GetJobResourceList\ttype=9\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getFormFileListWithResourceSet(), "GetJobResourceList\ttype=9\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getPagenationFileList(), "GetJobResourceList\ttype=14\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getPagenationFileListWithResourceSet(), "GetJobResourceList\ttype=14\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getCustomNoteFileList(), "GetJobResourceList\ttype=15\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getCustomNoteFileListWithResourceSet(), "GetJobResourceList\ttype=15\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getNoteFileList(), "GetJobResourceList\ttype=16\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getNoteFileListWithResourceSet(), "GetJobResourceList\ttype=16\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getColorPatchFileList(), "GetJobResourceList\ttype=17\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getColorPatchFileListWithResourceSet(), "GetJobResourceList\ttype=17\tselect=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getFontList(), u"getFontList\tlang="_s + firstLanguageMark),
    VARNICK_LIST_CASE(getOutputProfileFileList(0), "getOutputProfileList\tiotId=1"),
    VARNICK_LIST_CASE(getCMYKInputProfileFileList(1), "getCMYKInputProfileList"),
    VARNICK_LIST_CASE(getDensityAdjustProfileList(), "getDensityAdjustProfileList\tiotId=1\tresourceSet=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getUserTrcProfileList(), "getUserTrcProfileList\tiotId=1\tresourceSet=SYSTEM_DEFAULT"),
    VARNICK_LIST_CASE(getRGBInputProfileFileList(), "getRGBInputProfileList"),
    VARNICK_LIST_CASE(getDeviceLinkFileList(), "getDeviceLinkFileList\tinitDict=1"),
    VARNICK_LIST_CASE(getJobResourceSetList(), "GetJobResourceSetList\ttype=0"),
    VARNICK_LIST_CASE(getCalibFileList(), "getCalibFileList\tinitDict=1"),
};

#undef VARNICK_LIST_CASE

class PanePlugInMgrServerLists : public PanePlugInMgrFixture {
protected:
    // Only the manager is made here, not a running server, so that a test can choose to have no
    // destination.
    void SetUp() override
    {
        PanePlugInMgrFixture::SetUp();
        make();
    }
    // A failed start leaves only this function, as ASSERT does in a helper, and destinationAddress
    // then stays unset.
    void startServer()
    {
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        destinationAddress = server.host();
    }
    // A text control for the resource set, registered with the rule engine as a pane's would be.
    void showResourceSet(QWidget &view)
    {
        // The view owns the control as its Qt parent, so nothing here deletes it.
        auto *control = new ZOVAUI(&view);
        control->setToolTip(u"JobRscSetName"_s);
        // Tool tip, key and main keyword all carry the name that the test later passes to
        // setStringValue.
        const PlistDictionary definitions{
            {"JobRscSetName",
             PlistDictionary{{"control_type", "TextField_text"}, {"mainKeyword", "JobRscSetName"}, {"text", "Set"}}}};
        const QList<ZOVAUI *> controls{control};
        QHash<QString, ZOVAUI *> output;
        ASSERT_TRUE(manager->setupZOVAUIControls(&controls, &definitions, &output, nullptr));
        manager->setZovaUiToZovaMgr(control);
    }

    // TearDown has already dropped the manager when this member is destroyed, so the manager never
    // outlives the server it talks to.
    SoapServer server;
};

class EveryList : public PanePlugInMgrServerLists, public ::testing::WithParamInterface<ListCase> {};

// The whole log is compared with a list of one entry, so a second request, or a different one sent
// first, fails as well as a wrong parameter.
TEST_P(EveryList, IsOneCallToTheCurrentDestination)
{
    startServer();
    const PanePlugInCallbackProtocol::ServerList rows = GetParam().get(*manager);
    EXPECT_TRUE(rows.has_value());
    EXPECT_EQ(server.process().requestLog(), QStringList{receivedRequest(GetParam())});
}

// The server runs but is not made the destination, so the empty log comes from the missing address
// and not from a server that was down. The result is nullopt, which is not the same as an empty
// list.
TEST_P(EveryList, WithoutADestinationIsNothingAndNoCall)
{
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    EXPECT_EQ(GetParam().get(*manager), std::nullopt);
    EXPECT_EQ(server.process().requestLog(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(All, EveryList, ::testing::ValuesIn(listCases),
                         [](const auto &testCase) {
                             // Test names may hold only letters, digits and underscores:
                             // "getOutputProfileFileList(0)" becomes "getOutputProfileFileList0".
                             std::string name(testCase.param.name);   // the call without its parentheses
                             std::erase_if(name, [](char c) { return c == '(' || c == ')'; });
                             return name;
                         });

// Three requests with the control changed between them: each must carry the value of its own
// moment, not one kept from before.
TEST_F(PanePlugInMgrServerLists, ResourceSetIsReadFromThePanesAtEachRequest)
{
    startServer();
    QWidget view;
    showResourceSet(view);
    // The characters & and < > have a meaning in XML, so the name also shows that the text is
    // escaped on the way out and read back whole.
    manager->setStringValue(u"R&D <proof> set"_s, u"JobRscSetName"_s);
    ASSERT_TRUE(manager->getTonquilFileListWithResourceSet().has_value());
    // This getter lacks "WithResourceSet" and sends SYSTEM_DEFAULT even while the control holds
    // another name.
    ASSERT_TRUE(manager->getImpositionFileList().has_value());
    manager->setStringValue(u""_s, u"JobRscSetName"_s);
    ASSERT_TRUE(manager->getFormFileListWithResourceSet().has_value());

    EXPECT_EQ(server.process().requestLog(), (QStringList{u"GetJobResourceList\ttype=7\tselect=R&D <proof> set"_s,
                                                          u"GetJobResourceList\ttype=2\tselect=SYSTEM_DEFAULT"_s,
                                                          u"GetJobResourceList\ttype=9\tselect="_s}));
}

// Two equal calls must leave two entries in the log, as nothing is cached. Once the address is
// cleared the third call gives nothing and adds no entry, so old rows are not handed out for a
// destination that is gone.
TEST_F(PanePlugInMgrServerLists, ListsAreAskedAgainAndFollowTheDestination)
{
    startServer();
    EXPECT_EQ(manager->getFeederInfoList()->size(), 3);
    EXPECT_EQ(manager->getFeederInfoList()->size(), 3);
    destinationAddress.clear();
    EXPECT_EQ(manager->getFeederInfoList(), std::nullopt);
    EXPECT_EQ(server.process().requestLog(), (QStringList{u"getFeederInfoList\tiotId=1"_s, u"getFeederInfoList\tiotId=1"_s}));
}

TEST_F(PanePlugInMgrServerLists, ProfileKindsChooseTheProfiles)
{
    startServer();
    EXPECT_EQ(manager->getOutputProfileFileList(1),
              (PanePlugInCallbackProtocol::ServerList{{{"Uncoated ICC", "Vendor", "2024/02/02 11:00:00"}}}));
    // An answer without rows is a list that is there but empty. The list is spelled out because
    // empty braces would make a ServerList without a value, which stands for no destination.
    EXPECT_EQ(manager->getOutputProfileFileList(2), PanePlugInCallbackProtocol::ServerList(QList<QStringList>()));
}

// No server is started and no address set, so the value must come from the manager itself. The
// unset address has to arrive as a null string, not merely an empty one.
TEST_F(PanePlugInMgrServerLists, ResourceSetLinkageNeedsNoServer)
{
    EXPECT_EQ(manager->getJobResourceSetListNew(), u"JobResourceSetLinkage"_s);
    EXPECT_TRUE(manager->destinationAddress().isNull());
}

} // namespace
