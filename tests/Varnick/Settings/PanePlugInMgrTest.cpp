/*
 * Checks how the pane manager finds, loads, names and skips bundles, and what it takes from its
 * property lists. A test typically lays out bundles or lists in the fixture's folders, calls
 * make() and then drives the manager that it returns. loadPlugIns() has to run before a key finds
 * a pane, and loadPanelView() afterwards builds the views one call at a time. Console lines
 * collected by the fixture tell why a bundle was left out, and counters that the test pane sets as
 * dynamic properties on its view tell which calls reached it.
 */
#include "PanePlugInMgrFixture.h"

#include <QFileInfo>
#include <QWidget>

namespace {

using PanePlugInMgrLoading = PanePlugInMgrFixture;

TEST_F(PanePlugInMgrLoading, WithoutAPlugInsFolderNothingLoadsAndEveryKeyAnswersNothing)
{
    QDir(plugIns()).removeRecursively();
    PanePlugInMgr &panes = make();

    EXPECT_FALSE(panes.loadPlugIns());
    EXPECT_FALSE(panes.loadPanelView());
    EXPECT_TRUE(panes.panelNameOfBundleName("Good").isNull());
    EXPECT_EQ(panes.panelViewOfBundleName("Good"), nullptr);
    EXPECT_EQ(panes.paneControllerOfBundleName("Good"), nullptr);
}

TEST_F(PanePlugInMgrLoading, OnlyTheConformingPaneLoadsAndEverySkippedBundleIsNamed)
{
    // Three bundles reach three outcomes: "Good" loads, "Refusing" is a real pane that answers
    // false from initializePanel(), and "NotAPane" is a valid Qt plug-in whose root object
    // implements another interface. One loaded pane is enough for loadPlugIns() to answer true.
    addPane("Good");
    addPane("Refusing", "refuse");
    makeBundle(plugIns(), "NotAPane", NOT_A_PANE_TEST_PLUGIN);
    PanePlugInMgr &panes = make();

    EXPECT_TRUE(panes.loadPlugIns());

    EXPECT_EQ(panes.paneKeys(), QStringList({"Good"}));
    EXPECT_TRUE(consoleHas(plugIns() + "/NotAPane.bundle skipped: it does not implement the pane plug-in interface"))
        << console.join('\n').toStdString();
    EXPECT_TRUE(consoleHas(plugIns() + "/Refusing.bundle skipped: its pane refused to initialize"));
    // The test pane answers "Pane " plus its role. A bundle loaded without a role gets an empty
    // one, so the trailing blank belongs to the expected name.
    EXPECT_EQ(panes.panelNameOfBundleName("Good"), "Pane ");
}

TEST_F(PanePlugInMgrLoading, TwoRolesOfOneBundleGiveTwoControllersAndNoBareEntry)
{
    addPane("Multi");
    addPane("Plain");
    // Roles come from the "bundleName" entries of the panes tree, including one nested under
    // "dependency". "Multi+Back+Ignored" is cut after its second part and gives the key
    // "Multi+Back". "Plain" is not in the tree and keeps its bare name as key.
    writePanesTree(PlistDictionary{
        {"items", PlistArray{PlistDictionary{{"bundleName", "Multi+Front"},
                                             {"dependency", PlistDictionary{{"mainKeyword", "X"},
                                                                            {"back", PlistDictionary{{"bundleName", "Multi+Back+Ignored"}}}}}}}}});
    PanePlugInMgr &panes = make();

    ASSERT_TRUE(panes.loadPlugIns());

    // Bundles follow name order, but the roles within a bundle follow the tree: "Front" stands
    // before "Back" although it sorts after it. There is no bare "Multi" key once the bundle has
    // roles.
    EXPECT_EQ(panes.paneKeys(), QStringList({"Multi+Front", "Multi+Back", "Plain"}));
    PanePlugInInterface *front = panes.paneControllerOfBundleName("Multi+Front");
    PanePlugInInterface *back = panes.paneControllerOfBundleName("Multi+Back");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(front, back);
    EXPECT_EQ(panes.roleName(front), "Front");
    EXPECT_EQ(panes.roleName(back), "Back");
    EXPECT_TRUE(panes.roleName(panes.paneControllerOfBundleName("Plain")).isNull());
    const QWidget *frontView = panes.panelViewOfBundleName("Multi+Front");
    const QWidget *backView = panes.panelViewOfBundleName("Multi+Back");
    EXPECT_EQ(frontView->property("role").toString(), "Front");
    EXPECT_EQ(backView->property("role").toString(), "Back");
    // Two controllers and two views, yet both were initialized with the same bundle.
    EXPECT_EQ(frontView->property("bundlePath"), backView->property("bundlePath"));
}

TEST_F(PanePlugInMgrLoading, BundlesLoadInNameOrderAndEachViewIsBuiltOncePerTick)
{
    // Added out of order on purpose, so the sorted keys below can't come from the order of
    // creation.
    for (const char *name : {"Charlie", "Alpha", "Bravo"})
        addPane(name);
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());
    ASSERT_EQ(panes.paneKeys(), QStringList({"Alpha", "Bravo", "Charlie"}));

    // Each call builds one view and answers true. With three panes the fourth call finds nothing
    // left and answers false, and it stays so on further calls.
    EXPECT_TRUE(panes.loadPanelView());
    EXPECT_TRUE(panes.loadPanelView());
    EXPECT_TRUE(panes.loadPanelView());
    EXPECT_FALSE(panes.loadPanelView());
    EXPECT_FALSE(panes.loadPanelView());

    for (const char *name : {"Alpha", "Bravo", "Charlie"}) {
        // The look-up itself calls panelView(), which counts before it returns. After one tick and
        // this look-up the property reads 2, and 2 - 1 = 1 is the tick's share.
        const int builtByTicks = panes.panelViewOfBundleName(name)->property("panelViewCalls").toInt() - 1;
        EXPECT_EQ(builtByTicks, 1) << name;
    }
}

TEST_F(PanePlugInMgrLoading, BundlesThatLeadOutOrThatOthersMayChangeAreSkipped)
{
    QTemporaryDir elsewhere;
    makeBundle(elsewhere.path(), "Outside", PANE_TEST_PLUGIN);
    // The bundle is a complete pane and only its place is wrong: the link sits in the plug-ins
    // folder but resolves to a folder outside it.
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/Outside.bundle", plugIns() + "/Outside.bundle"));
    const QString writable = addPane("Writable");
    // The group's write bit on the library alone is enough to have the whole bundle skipped.
    QFile::setPermissions(writable + "/Contents/Linux/Writable.so",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteGroup);
    addPane("Good");
    PanePlugInMgr &panes = make();

    EXPECT_TRUE(panes.loadPlugIns());

    EXPECT_EQ(panes.paneKeys(), QStringList({"Good"}));
    EXPECT_TRUE(consoleHas("/Outside.bundle skipped: it leads out of the plug-ins folder"));
    EXPECT_TRUE(consoleHas("/Writable.bundle skipped: "));
    EXPECT_TRUE(consoleHas("is writable by group or others"));
}

TEST_F(PanePlugInMgrLoading, AViewThatFailsIsReportedAndTheOtherPanesGoOn)
{
    addPane("Broken", "throwInView");
    addPane("Good");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());

    // "throwInView" fails in panelView() only, so the pane loads and has a key. The look-up turns
    // the exception into a null view and puts its text on the console.
    EXPECT_EQ(panes.panelViewOfBundleName("Broken"), nullptr);
    EXPECT_TRUE(consoleHas("no view today"));
    EXPECT_TRUE(panes.loadPanelView());
    EXPECT_TRUE(panes.loadPanelView());
    EXPECT_NE(panes.panelViewOfBundleName("Good"), nullptr);
}

TEST_F(PanePlugInMgrLoading, RebuildKeepsTheControllersItHas)
{
    addPane("Good");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());
    PanePlugInInterface *before = panes.paneControllerOfBundleName("Good");

    // The same pointer afterwards shows that the controller was kept and not replaced by a new one
    // under the same key.
    EXPECT_TRUE(panes.rebuildPanes("Product.ppd", "ignored"));

    EXPECT_EQ(panes.paneKeys(), QStringList({"Good"}));
    EXPECT_EQ(panes.paneControllerOfBundleName("Good"), before);
}

TEST_F(PanePlugInMgrLoading, WillShowReachesEveryPaneAndSetsTheNetworkFlag)
{
    addPane("Alpha");
    addPane("Bravo");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());
    ASSERT_FALSE(panes.isInitializedNetworkData());

    // With the views built first, the pane writes each willShow() count to its view as soon as it
    // is called.
    panes.panelViewOfBundleName("Alpha");
    panes.panelViewOfBundleName("Bravo");
    panes.willShowAllBundle();

    EXPECT_TRUE(panes.isInitializedNetworkData());
    EXPECT_EQ(panes.panelViewOfBundleName("Alpha")->property("willShowCalls").toInt(), 1);
    EXPECT_EQ(panes.panelViewOfBundleName("Bravo")->property("willShowCalls").toInt(), 1);
}

using PanePlugInMgrCreation = PanePlugInMgrFixture;

TEST_F(PanePlugInMgrCreation, InformationPropertyListGivesTheDefinitionFileAndTheFlags)
{
    // "VQPOD" gives the base name of the definition file: "ProductUI" becomes ProductUI.plist in
    // the resources folder. Flags that the list leaves out, such as the one for collate, read as
    // false.
    writeInfo(PlistDictionary{{"VQPOD", "ProductUI"}, {"VQTabTreeView", true}, {"isHiddenDuplex", true}});
    ASSERT_TRUE(PropertyList::writeFile(resources() + "/ProductUI.plist", PlistDictionary()));
    PanePlugInMgr &panes = make();

    EXPECT_EQ(panes.getUIFilePath(), resources() + "/ProductUI.plist");
    EXPECT_EQ(panes.isPOD(), "ProductUI");
    EXPECT_TRUE(panes.getTabTreeView());
    EXPECT_TRUE(panes.isHiddenDuplex());
    EXPECT_FALSE(panes.isHiddenCollate());
    EXPECT_FALSE(panes.isHiddenNumCopies());
    EXPECT_FALSE(consoleHas("UISetting"));
    EXPECT_EQ(PanePlugInMgr::sharedInstance(), &panes);
}

TEST_F(PanePlugInMgrCreation, MissingFilesAreNamedOnTheConsole)
{
    writeInfo(PlistDictionary{{"VQPOD", "Absent"}});
    PanePlugInMgr &panes = make();

    EXPECT_TRUE(panes.getUIFilePath().isEmpty());
    EXPECT_TRUE(console.contains("###Error:UISetting Plist file not found!"));
    EXPECT_TRUE(console.contains("###loadEncDec: error -1"));
    EXPECT_EQ(panes.panesTreeDictionary(), nullptr);
    // The second call fails and reports again, hence the count of 2. A failed load is not
    // remembered, so the tree written below is found by the next call.
    EXPECT_EQ(panes.panesTreeDictionary(), nullptr);
    EXPECT_EQ(console.count("###Error: panesTreeDictionary does not loaded."), 2);

    writePanesTree(PlistDictionary{{"items", PlistArray()}});
    EXPECT_NE(panes.panesTreeDictionary(), nullptr);
}

} // namespace
