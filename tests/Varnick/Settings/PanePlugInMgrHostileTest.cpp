// The pane host against plug-ins folders and panes that go wrong: links that loop or name one
// bundle twice, folders that others may change, and panes that throw from every call.
#include "PanePlugInMgrFixture.h"

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QWidget>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PanePlugInMgrHostile = PanePlugInMgrFixture;

// Tells which folder on disk a pane came from, by the property its view carries. A key without a
// view gives an empty string, so comparing it with a real path fails instead of crashing.
QString bundlePathOfView(PanePlugInMgr &panes, const QString &key)
{
    const QWidget *view = panes.panelViewOfBundleName(key);
    return view ? view->property("bundlePath").toString() : QString();
}

// The two links close two circles: sub/loop leads back to sub, and sub/up to the plug-ins folder
// above it. A search that followed them blindly would not end, or would meet Inner and Outer again
// under longer paths.
TEST_F(PanePlugInMgrHostile, LinksThatLoopAreFollowedOnceAndEveryPaneLoads)
{
    QDir().mkpath(plugIns() + "/sub");
    makeBundle(plugIns() + "/sub", "Inner", PANE_TEST_PLUGIN);
    addPane("Outer");
    ASSERT_TRUE(QFile::link(plugIns() + "/sub", plugIns() + "/sub/loop"));
    ASSERT_TRUE(QFile::link(plugIns(), plugIns() + "/sub/up"));
    PanePlugInMgr &panes = make();

    EXPECT_TRUE(panes.loadPlugIns());

    // Outer lies directly in the plug-ins folder and Inner one level down, so the expected order
    // is not alphabetical. No "skipped" line may appear either: meeting a folder again through a
    // link is not reported as a bundle passed over.
    EXPECT_EQ(panes.paneKeys(), QStringList({"Outer", "Inner"}));
    EXPECT_FALSE(consoleHas("skipped")) << console.join('\n').toStdString();
}

// A link to a bundle of the folder is the same bundle: it is loaded once, under the name the
// panes tree knows (else the bundle's own), and the other name is named on the console.
struct LinkedBundleCase {
    const char *name;
    const char *treeName;  // the name the panes tree gives; nullptr: no panes tree
    // The one key the pane must be found under.
    const char *key;
    // The name, without ".bundle", that the console must report as skipped.
    const char *passedOver;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const LinkedBundleCase &c, std::ostream *os) { *os << c.name; }

class LinkedBundle : public PanePlugInMgrHostile, public ::testing::WithParamInterface<LinkedBundleCase> {};
// Alpha.bundle is the real folder and Beta.bundle a link to it. When the tree names Beta, the key
// is Beta, the view still reports the path of Alpha.bundle, and Alpha.bundle is the one reported
// as skipped.
TEST_P(LinkedBundle, LoadsOnceUnderTheNameThePanesTreeFinds)
{
    const LinkedBundleCase &c = GetParam();
    const QString real = addPane("Alpha");
    ASSERT_TRUE(QFile::link(real, plugIns() + "/Beta.bundle"));
    // With a null name no tree file is written at all, which is a different case from a tree that
    // lacks the bundle.
    if (c.treeName)
        writePanesTree(PlistDictionary{{"items", PlistArray{PlistDictionary{{"bundleName", c.treeName}}}}});
    PanePlugInMgr &panes = make();

    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_EQ(panes.paneKeys(), QStringList({c.key}));
    // The path is the resolved one in every case, even when the pane is keyed by the link's name.
    EXPECT_EQ(bundlePathOfView(panes, c.key), real);
    EXPECT_TRUE(consoleHas(plugIns() + "/" + c.passedOver + ".bundle skipped: it is the bundle "))
        << console.join('\n').toStdString();
}
// The last argument names each test after its row; GoogleTest wants these names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, LinkedBundle,
                         ::testing::Values(LinkedBundleCase{"TreeNamesTheLink", "Beta", "Beta", "Alpha"},
                                           LinkedBundleCase{"TreeNamesTheBundle", "Alpha", "Alpha", "Beta"},
                                           LinkedBundleCase{"NoTreeTakesTheBundlesOwnName", nullptr, "Alpha", "Beta"}),
                         [](const auto &row) { return std::string(row.param.name); });

// Unlike the linked case these are two separate folders, so only the name clashes. "one" comes
// before "two" both in the order of making and by name, so the bundle in "two" is the later one
// either way.
TEST_F(PanePlugInMgrHostile, OfTwoBundlesOfOneNameTheLaterReplacesTheEarlier)
{
    for (const char *sub : {"one", "two"})
        QDir().mkpath(plugIns() + "/" + sub);
    const QString first = makeBundle(plugIns() + "/one", "Same", PANE_TEST_PLUGIN);
    const QString second = makeBundle(plugIns() + "/two", "Same", PANE_TEST_PLUGIN);
    PanePlugInMgr &panes = make();

    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_EQ(panes.paneKeys(), QStringList({"Same"}));
    EXPECT_EQ(bundlePathOfView(panes, "Same"), second);
    // The line has to give both paths, since the name alone would not tell the two bundles apart.
    EXPECT_TRUE(consoleHas(first + " skipped: the bundle " + second + " of the same name replaces it"))
        << console.join('\n').toStdString();
}

// Every folder from the plug-ins folder down to the shared object, the information property
// list and the folder of a link to the bundle must be the user's and writable by them alone.
struct UnsafeFolderCase {
    const char *name;
    // Makes the bundle "Sub/Unsafe" (plug-ins folder, bundle) unsafe; false when this user
    // cannot (the test is then skipped).
    std::function<bool(const QString &plugIns, const QString &bundle)> spoil;
    bool nothingLoads;  // the plug-ins folder itself is refused
};
void PrintTo(const UnsafeFolderCase &c, std::ostream *os) { *os << c.name; }

// Adds permission bits and keeps those already there. The mask 07777 drops the file type that stat
// puts in st_mode: a folder's 040755 becomes 0755, and with S_IWOTH (0002) the new mode is 0757.
// Gives false when either system call fails.
bool addMode(const QString &path, mode_t bits)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    return ::stat(name.constData(), &status) == 0 && ::chmod(name.constData(), (status.st_mode & 07777) | bits) == 0;
}

// Changing the owner takes root, so for other users this gives false at once and the case is
// skipped. Under root the test's files belong to id 0, so 65534 is a different owner. Only the
// path itself changes hands, not what lies inside it.
bool giveToAnotherUser(const QString &path)
{
    return ::geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

class UnsafeFolder : public PanePlugInMgrHostile, public ::testing::WithParamInterface<UnsafeFolderCase> {};
// Unsafe sits in a folder of its own, Sub, so that the folder above it can be spoiled without
// touching Good. The spoiling comes after both bundles are written and before the manager looks at
// them.
TEST_P(UnsafeFolder, RefusesTheBundleAndLoadsTheOthers)
{
    const UnsafeFolderCase &c = GetParam();
    QDir().mkpath(plugIns() + "/Sub");
    const QString unsafe = makeBundle(plugIns() + "/Sub", "Unsafe", PANE_TEST_PLUGIN);
    addPane("Good");
    // GTEST_SKIP returns from the test body, so nothing below runs on a folder that was not
    // changed.
    if (!c.spoil(plugIns(), unsafe))
        GTEST_SKIP() << "this user cannot make the folder unsafe";
    PanePlugInMgr &panes = make();

    panes.loadPlugIns();

    EXPECT_EQ(panes.paneKeys(), c.nothingLoads ? QStringList() : QStringList({"Good"}));
    // A refused plug-ins folder gives one general message and no pane; a refusal further down
    // names the bundle and leaves Good loaded.
    const bool named = consoleHas(c.nothingLoads ? "### pane bundles not loaded: " : unsafe + " skipped: ");
    EXPECT_TRUE(named) << console.join('\n').toStdString();
}
// Each row spoils one place on the way from the plug-ins folder to the shared object and leaves
// the rest alone, so a check left out for one place fails its own row. Only the first row expects
// that nothing loads.
INSTANTIATE_TEST_SUITE_P(
    All, UnsafeFolder,
    ::testing::Values(
        UnsafeFolderCase{"PlugInsFolderWritableByOthers", [](const QString &p, const QString &) { return addMode(p, S_IWOTH); },
                         true},
        UnsafeFolderCase{"FolderAboveTheBundleWritableByGroup",
                         [](const QString &p, const QString &) { return addMode(p + "/Sub", S_IWGRP); }, false},
        UnsafeFolderCase{"BundleFolderWritableByOthers", [](const QString &, const QString &b) { return addMode(b, S_IWOTH); },
                         false},
        UnsafeFolderCase{"ContentsWritableByOthers",
                         [](const QString &, const QString &b) { return addMode(b + "/Contents", S_IWOTH); }, false},
        UnsafeFolderCase{"LinuxFolderWritableByOthers",
                         [](const QString &, const QString &b) { return addMode(b + "/Contents/Linux", S_IWOTH); }, false},
        UnsafeFolderCase{"InfoPlistWritableByOthers",
                         [](const QString &, const QString &b) { return addMode(b + "/Contents/Info.plist", S_IWOTH); },
                         false},
        UnsafeFolderCase{"SharedObjectWritableByGroup",
                         [](const QString &, const QString &b) { return addMode(b + "/Contents/Linux/Unsafe.so", S_IWGRP); },
                         false},
        UnsafeFolderCase{"BundleOfAnotherUser", [](const QString &, const QString &b) { return giveToAnotherUser(b); }, false},
        UnsafeFolderCase{"SharedObjectOfAnotherUser",
                         [](const QString &, const QString &b) { return giveToAnotherUser(b + "/Contents/Linux/Unsafe.so"); },
                         false}),
    [](const auto &row) { return std::string(row.param.name); });

// The real bundle lies in a folder that passes the checks; only the folder holding the link is
// open to others. Whoever may write there could point the link elsewhere, so the link's own folder
// counts as well as its target's.
TEST_F(PanePlugInMgrHostile, ALinkInAFolderOthersMayChangeIsRefused)
{
    const QString real = addPane("Real");
    QDir().mkpath(plugIns() + "/Open");
    ASSERT_TRUE(addMode(plugIns() + "/Open", S_IWOTH));
    ASSERT_TRUE(QFile::link(real, plugIns() + "/Open/Linked.bundle"));
    // The tree names the link, so the bundle is taken under the name Linked, as in the
    // LinkedBundle tests. The open folder then decides, and the bundle is not loaded under its own
    // name Real instead.
    writePanesTree(PlistDictionary{{"items", PlistArray{PlistDictionary{{"bundleName", "Linked"}}}}});
    PanePlugInMgr &panes = make();

    panes.loadPlugIns();

    EXPECT_TRUE(panes.paneKeys().isEmpty()) << panes.paneKeys().join(',').toStdString();
    EXPECT_TRUE(consoleHas(plugIns() + "/Open/Linked.bundle skipped: " + plugIns() + "/Open is writable by group or others"))
        << console.join('\n').toStdString();
}

// A pane that throws while it is made or initialized is skipped; the panes after it load.
struct FailingLoadCase {
    const char *name;
    const char *library;
    // Written to the bundle's information property list by makeBundle, where the test pane reads
    // it.
    const char *behaviour;
    // The end of the expected line, after the bundle's path and " skipped: ".
    const char *consoleLine;
};
void PrintTo(const FailingLoadCase &c, std::ostream *os) { *os << c.name; }

class FailingLoad : public PanePlugInMgrHostile, public ::testing::WithParamInterface<FailingLoadCase> {};
// The failing pane is Alpha so that it comes before Bravo by name: Bravo loading shows that the
// exception did not end the loop.
TEST_P(FailingLoad, SkipsThePaneAndLoadsTheNext)
{
    const FailingLoadCase &c = GetParam();
    const QString failing = makeBundle(plugIns(), "Alpha", c.library, c.behaviour);
    addPane("Bravo");
    PanePlugInMgr &panes = make();

    // One skipped pane does not make the whole load a failure.
    EXPECT_TRUE(panes.loadPlugIns());

    EXPECT_EQ(panes.paneKeys(), QStringList({"Bravo"}));
    EXPECT_NE(panes.panelViewOfBundleName("Bravo"), nullptr);
    EXPECT_TRUE(consoleHas(failing + " skipped: " + c.consoleLine)) << console.join('\n').toStdString();
}
// The first row fails in the pane's initializer, the second already in the constructor of the
// library's factory, before there is a pane to initialize. The two give different console lines.
INSTANTIATE_TEST_SUITE_P(
    All, FailingLoad,
    ::testing::Values(FailingLoadCase{"InitializerThrowsSomethingElse", PANE_TEST_PLUGIN, "throwOddInInit", "its pane failed"},
                      FailingLoadCase{"FactoryConstructorThrows", THROWING_FACTORY_TEST_PLUGIN, "", "its factory failed"}),
    [](const auto &row) { return std::string(row.param.name); });

// Alpha's exception must stay inside the manager: Bravo is still told once that it will show, and
// the network flag is set although one pane failed.
TEST_F(PanePlugInMgrHostile, APaneFailingToShowLeavesTheOthersShownAndTheNetworkFlagSet)
{
    addPane("Alpha", "throwInWillShow");
    addPane("Bravo");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());
    panes.panelViewOfBundleName("Bravo");

    EXPECT_NO_THROW(panes.willShowAllBundle());

    EXPECT_TRUE(panes.isInitializedNetworkData());
    EXPECT_EQ(panes.panelViewOfBundleName("Bravo")->property("willShowCalls").toInt(), 1);
    // The text after the colon is expected only here; the tests with "throwOdd" panes expect a
    // line without it.
    EXPECT_TRUE(consoleHas("### pane Alpha failed to show: cannot show")) << console.join('\n').toStdString();
}

// The panes are built one by one, so the exception from Alpha must neither leave buildPaneUi nor
// spoil the later call for Bravo.
TEST_F(PanePlugInMgrHostile, APaneThrowingSomethingElseWhileRegisteringIsNamedAndBuildingGoesOn)
{
    addPane("Alpha", "throwOddInControls");
    addPane("Bravo");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_NO_THROW(panes.buildPaneUi(panes.paneControllerOfBundleName("Alpha"), nullptr));
    panes.buildPaneUi(panes.paneControllerOfBundleName("Bravo"), nullptr);

    // contains on the list compares whole lines, where consoleHas looks for a part: nothing may
    // follow this message.
    EXPECT_TRUE(console.contains("### a pane failed to register its controls")) << console.join('\n').toStdString();
    EXPECT_EQ(panes.panelViewOfBundleName("Bravo")->property("controlListCalls").toInt(), 1);
}

// Restoring reports a failing pane to its caller by false and to the user by exactly one alert.
// The later willShowAllBundle must still run to its end, with the failure going to the console.
TEST_F(PanePlugInMgrHostile, APaneThrowingSomethingElseDuringRestoreGivesTheAlertAndNo)
{
    // The presenter is reached through a static call and may hold alerts of earlier tests, which
    // would spoil the count below.
    TestEnvironment::presenter().clear();
    addPane("Layout", "throwOddInWillShow");
    addPane("Other");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_FALSE(panes.restorePrintOptionValues(PlistDictionary{{"A", "1"}}));

    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_NO_THROW(panes.willShowAllBundle());
    EXPECT_TRUE(panes.isInitializedNetworkData());
    EXPECT_TRUE(console.contains("### pane Layout failed to show")) << console.join('\n').toStdString();
}

} // namespace
