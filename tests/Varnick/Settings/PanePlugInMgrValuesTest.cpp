/*
 * Checks how the pane manager gathers, defaults, restores and verifies print option values. One
 * group of tests registers real controls with the manager and reads their values back by key;
 * another loads test panes and follows a restore through progress steps, view counters and alerts.
 * The consistency tests convert settings to canonical form, pass them to the manager and compare
 * the alert it shows with the expected keys, and the last group covers the page range syntax.
 * Alerts land in one scripted presenter shared by the tests, so tests that read them clear it
 * first.
 */
#include "PanePlugInMgrFixture.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "EncDecBridge.h"
#include "Failure.h"
#include "PrintOptionConverter.h"
#include "PrintOptions.h"
#include "RLLocalizedString.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QWidget>

namespace {

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

// The macro has to expand to a string literal, because it is joined to the bundle name at compile
// time.
const QString controlsFixture = QStringLiteral(SETTINGS_FIXTURE_DIR "/Controls.bundle");

// A pane manager whose engine holds two controls of the fixture definitions ("Box", a check
// box, and "Popup" with the choices A to D), and the scripted presenter cleared.
class PanePlugInMgrValues : public PanePlugInMgrFixture {
protected:
    void SetUp() override
    {
        // The order matters: the base class prepares the folders and console, and make() has to
        // run before anything below uses the manager.
        PanePlugInMgrFixture::SetUp();
        TestEnvironment::presenter().clear();
        make();
        const Result<PlistDictionary> definitions =
            PropertyList::readDictionaryFile(controlsFixture + "/Contents/Resources/UI.plist");
        ASSERT_TRUE(definitions);
        for (const char *name : {"Box", "Popup"}) {
            // The view is the parent and deletes the control; the list holds plain pointers only.
            // The tool tip is the one thing that tells the two controls apart when they are
            // matched with their definitions.
            auto *made = new ZOVAUI(&view);
            made->setToolTip(name);
            controls.append(made);
        }
        QHash<QString, ZOVAUI *> output;
        ASSERT_TRUE(manager->setupZOVAUIControls(&controls, &definitions.value(), &output, &fixtureBundle));
        // Only after this registration can the tests set and read a control through the manager by
        // its key.
        for (ZOVAUI *control : controls)
            manager->setZovaUiToZovaMgr(control);
    }
    // Writes a minimal PPD whose ColorModel group holds the given choices. Each choice line must
    // bring its own line break, since the text is placed directly before the closing keyword.
    // SetUp() has already made the manager by then, so the file appears after the manager exists.
    void writePpd(const QByteArray &colorModelChoices) const
    {
        QFile ppd(resources() + "/Product.ppd");
        ASSERT_TRUE(ppd.open(QIODevice::WriteOnly));
        ppd.write("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*Product: \"(Sample)\"\n"
                  "*ModelName: \"Sample\"\n*NickName: \"Sample\"\n"
                  "*OpenUI *ColorModel/Color Mode: PickOne\n*DefaultColorModel: CMYK1\n"
                  + colorModelChoices + "*CloseUI: *ColorModel\n");
    }

    // Declared before the view, so it is destroyed after the view and the controls that the view
    // deletes.
    Bundle fixtureBundle{controlsFixture};
    QWidget view;
    QList<ZOVAUI *> controls;
};

TEST_F(PanePlugInMgrValues, GatheringAnswersNothingForServerSettingsAndAFreshDictionaryOtherwise)
{
    manager->setStringValue("C", "Popup");

    // The second argument alone decides here: true gives no dictionary at all, which differs from
    // an empty one.
    EXPECT_FALSE(manager->gatherPrintOptionValues(0, true, false, false).has_value());
    const std::optional<PlistDictionary> first = manager->gatherPrintOptionValues(0, false, false, false);
    std::optional<PlistDictionary> second = manager->gatherPrintOptionValues(3, false, true, true);
    ASSERT_TRUE(first && second);
    // Other values for the first, third and fourth arguments leave the gathered values unchanged.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->value("Popup"), PlistValue("C"));
    // Writing to the returned dictionary must not reach the control, which still holds "C" below.
    second->set("Popup", "D");
    EXPECT_EQ(manager->getStringValueFromKey("Popup"), "C");
}

TEST_F(PanePlugInMgrValues, TheDefaultsAreWhatTheControlsHeldAtTheFirstCall)
{
    manager->setStringValue("A", "Popup");
    // This first call fixes the defaults while "Popup" holds "A". Taking them after the next
    // change would make "C" the default.
    PlistDictionary defaults = manager->defaultSettings();
    defaults.set("Popup", "D");   // the caller's own copy

    manager->setStringValue("C", "Popup");

    EXPECT_EQ(manager->defaultSettings().value("Popup"), PlistValue("A"));
    // The keyword comes from the defaults, not from the control: the control holds "C" by now, but
    // the answer is "A". A null or unknown key gives a null string.
    EXPECT_EQ(manager->selectedOptionKeyword("Popup"), "A");
    EXPECT_TRUE(manager->selectedOptionKeyword(QString()).isNull());
    EXPECT_TRUE(manager->selectedOptionKeyword("Unknown").isNull());
}

struct ColorModelCase {
    const char *name;
    QByteArray ppdChoices;   // empty: no PPD at all
    const char *answer;
};
// GoogleTest finds this by argument-dependent look-up, so it has to stay in the namespace of the
// struct. Failures then show the name of the case instead of its raw bytes.
void PrintTo(const ColorModelCase &c, std::ostream *os) { *os << c.name; }

class ColorModelDefault : public PanePlugInMgrValues, public ::testing::WithParamInterface<ColorModelCase> {
protected:
    // "ColorModel" among the controls, holding "CMYK1" when the defaults are taken.
    void addColorModel()
    {
        // The definition has to be set before updateControl() fills the control, and the control
        // has to be registered before the manager can set "CMYK1" by key.
        auto *colorModel = new ZOVAUI(&view);
        colorModel->setControlDictionary(PlistDictionary{{"mainKeyword", "ColorModel"}, {"type", "popup"},
                                                         {"choices", PlistArray{PlistDictionary{{"choice", "CMYK1"}},
                                                                                PlistDictionary{{"choice", "CMYK2"}}}}},
                                         &fixtureBundle);
        colorModel->updateControl();
        manager->setZovaUiToZovaMgr(colorModel);
        manager->setStringValue("CMYK1", "ColorModel");
    }
};

TEST_P(ColorModelDefault, CMYK1IsAnsweredAsCMYK2OnlyWhereThePpdOffersIt)
{
    // The PPD is written before the first question about defaults, so that the manager can find it
    // when it answers.
    if (!GetParam().ppdChoices.isEmpty())
        writePpd(GetParam().ppdChoices);
    addColorModel();
    // Takes the defaults now and shows that they keep the plain "CMYK1". The replacement happens
    // in selectedOptionKeyword(): with CMYK2 among the PPD's choices the answer is "CMYK2",
    // otherwise "CMYK1" comes back as it is stored.
    ASSERT_EQ(manager->defaultSettings().value("ColorModel"), PlistValue("CMYK1"));

    EXPECT_EQ(manager->selectedOptionKeyword("ColorModel"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(All, ColorModelDefault,
                         ::testing::Values(ColorModelCase{"PpdOffersCMYK2", "*ColorModel CMYK1: \"\"\n*ColorModel CMYK2: \"\"\n", "CMYK2"},
                                           ColorModelCase{"PpdWithoutCMYK2", "*ColorModel CMYK1: \"\"\n", "CMYK1"},
                                           ColorModelCase{"NoPpd", "", "CMYK1"}),
                         test_support::CaseName());

using PanePlugInMgrRestore = PanePlugInMgrFixture;

TEST_F(PanePlugInMgrRestore, EveryPaneIsVisitedOnceWithOneProgressStepEach)
{
    for (const char *name : {"Layout", "Page", "Other"})
        addPane(name);
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_TRUE(panes.restorePrintOptionValues(PlistDictionary{{"Anything", "1"}}));

    // One step for each of the three panes, whether or not a hook was called on it.
    EXPECT_EQ(progressSteps, 3);
    // The hook depends on the bundle's name: "Layout" is told that it will show, "Page" writes its
    // tray selection, and "Other" gets neither call.
    EXPECT_EQ(panes.panelViewOfBundleName("Layout")->property("willShowCalls").toInt(), 1);
    EXPECT_EQ(panes.panelViewOfBundleName("Page")->property("trayCalls").toInt(), 1);
    EXPECT_EQ(panes.panelViewOfBundleName("Other")->property("willShowCalls").toInt(), 0);
    EXPECT_EQ(panes.panelViewOfBundleName("Other")->property("trayCalls").toInt(), 0);
}

TEST_F(PanePlugInMgrRestore, NothingToRestoreOrNoPaneAdvancesNothing)
{
    PanePlugInMgr &panes = make();
    // Runs before any pane is loaded. Having no panes counts as success, just like having no
    // values with a pane loaded, and neither case makes a progress step.
    EXPECT_TRUE(panes.restorePrintOptionValues(PlistDictionary{{"A", "1"}}));
    addPane("Other");
    ASSERT_TRUE(panes.loadPlugIns());
    EXPECT_TRUE(panes.restorePrintOptionValues(std::nullopt));
    EXPECT_EQ(progressSteps, 0);
}

TEST_F(PanePlugInMgrRestore, AFailingPaneShowsTheAlertStopsAndAnswersNo)
{
    TestEnvironment::presenter().clear();
    // "Layout" comes before "Other" in name order, so the failing pane is visited first. Its step
    // is not counted and "Other" is not reached, which leaves 0 steps; the alert carries the text
    // of the exception.
    addPane("Layout", "throwInWillShow");
    addPane("Other");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_FALSE(panes.restorePrintOptionValues(PlistDictionary{{"A", "1"}}));

    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    EXPECT_TRUE(TestEnvironment::presenter().alerts().front().message.contains("cannot show"));
    EXPECT_EQ(progressSteps, 0);
}

TEST_F(PanePlugInMgrRestore, APaneWithoutAViewFailsTheRestore)
{
    TestEnvironment::presenter().clear();
    addPane("Broken", "throwInView");
    addPane("Other");
    PanePlugInMgr &panes = make();
    ASSERT_TRUE(panes.loadPlugIns());

    EXPECT_FALSE(panes.restorePrintOptionValues(PlistDictionary{{"A", "1"}}));

    // Unlike an exception from a hook, a missing view does not end the loop: both panes are
    // stepped over, and the failure shows in the answer and in a single alert.
    EXPECT_EQ(progressSteps, 2);
    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
}

TEST_F(PanePlugInMgrRestore, HooksWithoutPanes)
{
    PanePlugInMgr &panes = make();

    // Without panes the two hooks differ: this one only writes a console line, while
    // updateProfilesOfAllBundles() throws. With a pane loaded, even a path that leads nowhere is
    // accepted and the current profile stays empty.
    panes.updateEnabledStates(0, false, false, false);
    EXPECT_TRUE(console.contains("## plug-in table is nil"));
    EXPECT_THROW(panes.updateProfilesOfAllBundles("/tmp/profile"), Failure);

    addPane("Other");
    ASSERT_TRUE(panes.loadPlugIns());
    EXPECT_NO_THROW(panes.updateProfilesOfAllBundles("/nowhere/profile"));
    EXPECT_TRUE(panes.dictionaryOfCurrentProfile().isEmpty());
}

// The consistency check is handed the options that Print gathers from the panes (settings form)
// after their conversion to canonical form, so each row is converted here as Print converts it.
// Where the conversion removes a keyword that a rule reads, the rule reads the canonical form:
// - "AuthJobUserIdType" is removed (a "Login" type first fills "AuthJobUserId" with the login
//   name), so the "ID" condition of that rule holds for every canonical dictionary;
// - "RenderingProfile" is removed, and its "False" becomes "RenderingProfileType" = "ICC" when no
//   profile name is given, which the rule's second condition catches;
// - "ImpositionMode_ImpositionCustomMode" is split into "ImpositionMode" and
//   "ImpositionCustomMode", and "Template" reaches "ImpositionMode".
struct ConsistencyCase {
    const char *name;
    PrintOptions settings;
    // In the order of the rules, one key for each alert line. An empty list means that the check
    // passes without an alert.
    QStringList alertKeys;
};
void PrintTo(const ConsistencyCase &c, std::ostream *os) { *os << c.name; }

// Rows pair a rule that fires with neighbours that must not. "TwoRulesInTheirOrder" lists the
// watermark first but expects the password key first, so the order is that of the rules.
// "DeviceLinkTriedBeforeProfile" leaves both names empty and still expects one key. In the special
// toner rows "5-3" decreases and is incorrect, while "1-200001" is well formed but passes the
// limit of 200000. With "SpBack" the front side is left alone, although it is set to "Appoint" and
// has no range.
const ConsistencyCase consistencyCases[] = {
    {"NothingSwitchedOn", {{"SecPrint", "False"}, {"WaterMark", "False"}}, {}},
    {"SecurePrintWithoutPassword", {{"SecPrint", "True"}, {"SecPrintPassword", ""}}, {"Alert_SecPrintPassword"}},
    {"SecurePrintWithPassword", {{"SecPrint", "True"}, {"SecPrintPassword", "1234"}}, {}},
    {"SecurePrintOffWhateverThePassword", {{"SecPrint", "False"}, {"SecPrintPassword", ""}}, {}},
    {"MailWithoutAddress", {{"MailNotifyJobEnd", "True"}, {"MailAddress", ""}}, {"Alert_MailAddress"}},
    {"AuthenticationByIdWithoutUser", {{"AuthJob", "True"}, {"AuthJobUserIdType", "ID"}, {"AuthJobUserId", ""}},
     {"Alert_AuthJobUserId"}},
    {"StackerTrayWithoutName", {{"VQInputSlot", "TrayStk"}, {"StkName", ""}}, {"Alert_StkName"}},
    {"RecordDivisionOffSkipsItsRule", {{"RecordDiv", "Off"}, {"RecordSpec", "True"}, {"RecordSpecNumber", ""}}, {}},
    {"RecordDivisionOnWithoutNumber", {{"RecordDiv", "Copy"}, {"RecordSpec", "True"}, {"RecordSpecNumber", ""}},
     {"Alert_RecordSpecNumber"}},
    {"TemplateImpositionWithoutTemplate",
     {{"ImpositionMode_ImpositionCustomMode", "Template"}, {"ImpositionTemplate", ""}}, {"Alert_ImpositionTemplate"}},
    {"DeviceLinkTriedBeforeProfile",
     {{"CmykColorCorrection", "True"}, {"CmykColorCorrectionProfileType", "DeviceLink"}, {"CmykDeviceLinkProfile", ""},
      {"CmykImageProfileName", ""}},
     {"Alert_CmykDeviceLinkProfile"}},
    {"RenderingProfileOffWithoutName",
     {{"RenderingProfile", "False"}, {"RenderingProfileType", "PrinterStandard"}, {"RenderingProfileName", ""}},
     {"Alert_RenderingProfileName"}},
    {"RenderingProfileStandard", {{"RenderingProfile", "True"}, {"RenderingProfileName", ""}}, {}},
    {"TwoRulesInTheirOrder", {{"WaterMark", "True"}, {"WaterMarkName", ""}, {"SecPrint", "True"}, {"SecPrintPassword", ""}},
     {"Alert_SecPrintPassword", "Alert_WaterMarkName"}},
    {"SpecialTonerBothSidesFrontFirst",
     {{"UseSpToner", "True"}, {"SpTonerUseMode", "All"}, {"SpTonerPageRangeModeBack", "Appoint"},
      {"SpTonerPageRangeBack", ""}, {"SpTonerPageRangeModeFront", "Appoint"}, {"SpTonerPageRangeFront", ""}},
     {"Alert_SpTonerPageRangeFront", "Alert_SpTonerPageRangeBack"}},
    {"SpecialTonerRangesMalformedAndTooLarge",
     {{"UseSpToner", "True"}, {"SpTonerUseMode", "All"}, {"SpTonerPageRangeModeFront", "Appoint"},
      {"SpTonerPageRangeFront", "5-3"}, {"SpTonerPageRangeModeBack", "Appoint"}, {"SpTonerPageRangeBack", "1-200001"}},
     {"Alert_SpTonerPageRangeFront_Incorrect", "Alert_SpTonerPageRangeBack_MaxPage"}},
    {"SpecialTonerBackOnlyLeavesTheFront",
     {{"UseSpToner", "True"}, {"SpTonerUseMode", "SpBack"}, {"SpTonerPageRangeModeFront", "Appoint"},
      {"SpTonerPlateReplaceSpotBack", "Specified"}, {"SpTonerPlateReplaceSpotNameBack", ""}},
     {"Alert_PlateReplaceSpotBack"}},
    {"SpecialTonerOffChecksNoSide",
     {{"UseSpToner", "False"}, {"SpTonerUseMode", "All"}, {"SpTonerPageRangeModeFront", "Appoint"}}, {}},
    {"OverlayWithoutObject",
     {{"UseSpToner", "True"}, {"SpTonerUseMode", "SpFront"}, {"SpTonerOverlayFront", "True"},
      {"SpTonerOverlayModeFront", "SpecifiedObject"}, {"SpTonerOverlayObjectFrontPhoto", "False"},
      {"SpTonerOverlayObjectFrontText", "False"}, {"SpTonerOverlayObjectFrontDrawing", "False"}},
     {"Alert_SpecifiedObjectFront"}},
    {"OverlayWithAnObject",
     {{"UseSpToner", "True"}, {"SpTonerUseMode", "SpFront"}, {"SpTonerOverlayFront", "True"},
      {"SpTonerOverlayModeFront", "SpecifiedObject"}, {"SpTonerOverlayObjectFrontPhoto", "True"},
      {"SpTonerOverlayObjectFrontText", "False"}, {"SpTonerOverlayObjectFrontDrawing", "False"}},
     {}},
};

class ConsistencyCheck : public PanePlugInMgrFixture, public ::testing::WithParamInterface<ConsistencyCase> {
protected:
    void SetUp() override
    {
        PanePlugInMgrFixture::SetUp();
        TestEnvironment::presenter().clear();
        make();
        // Job passwords go through the stand-in encode library, as on the Print path.
        ASSERT_EQ(EncDecBridge::loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);
    }
};

TEST_P(ConsistencyCheck, AlertLinesInRuleOrder)
{
    PrintOptions options = GetParam().settings;
    // Converts the options in place, so both calls on the manager below see the canonical form and
    // not the row's settings.
    ASSERT_TRUE(PrintOptionConverter::convertToCanonicalPpdKeyword(options, true));

    const bool passed = manager->isPrintOptionConsistencyCheck(options.toDictionary());

    // A copy, so the expectations look at the alerts as they stood right after the check.
    const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
    EXPECT_EQ(passed, GetParam().alertKeys.isEmpty());
    if (GetParam().alertKeys.isEmpty()) {
        EXPECT_TRUE(alerts.empty());
        return;
    }
    QString lines;
    // Failed rules share one alert. Each key adds its localized text and a carriage return, the
    // last one included, so two keys give two lines that both end in '\r'.
    for (const QString &key : GetParam().alertKeys)
        lines += RLLocalizedString(key) + '\r';
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front().title, RLLocalizedString("Alert_ChkMsg"));
    EXPECT_EQ(alerts.front().message, lines);
    EXPECT_EQ(alerts.front().buttons, QStringList({"OK"}));
    // The keys are also asked for directly, which ties the message to the rules and not just to
    // equal wording.
    EXPECT_EQ(manager->consistencyAlertKeys(options.toDictionary()), GetParam().alertKeys);
}

INSTANTIATE_TEST_SUITE_P(All, ConsistencyCheck, ::testing::ValuesIn(consistencyCases),
                         test_support::CaseName());

TEST_F(PanePlugInMgrRestore, NoSettingsPassTheConsistencyCheck)
{
    TestEnvironment::presenter().clear();
    PanePlugInMgr &panes = make();
    // Missing settings and an empty dictionary both pass: a rule whose options are absent does not
    // fire.
    EXPECT_TRUE(panes.isPrintOptionConsistencyCheck(std::nullopt));
    EXPECT_TRUE(panes.isPrintOptionConsistencyCheck(PlistDictionary()));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
}

struct PageRangeCase {
    const char *name;
    const char *text;
    // 0 for an accepted range, 1 for a page above 200000, 2 for text that is malformed or not in
    // increasing order.
    int answer;
};
void PrintTo(const PageRangeCase &c, std::ostream *os) { *os << c.name; }

class PageRange : public PanePlugInMgrFixture, public ::testing::WithParamInterface<PageRangeCase> {};

TEST_P(PageRange, Answer)
{
    EXPECT_EQ(make().checkPageRangeForTonquil(QString::fromLatin1(GetParam().text)), GetParam().answer);
}

// Order is checked across commas too, so "3,2" gives 2, while equal ends as in "3-3" and an open
// end as in "5-" are accepted. "-200001" gives 1 and not 2, so the size of the page decides there.
// The numbers of 25 digits don't fit a 64-bit integer and must still count as too large instead of
// wrapping round to a small page.
INSTANTIATE_TEST_SUITE_P(All, PageRange,
                         ::testing::Values(PageRangeCase{"RangeAndPage", "1-5,7", 0}, PageRangeCase{"Decreasing", "5-3", 2},
                                           PageRangeCase{"EmptyPart", "1,,3", 2}, PageRangeCase{"Zero", "0", 2},
                                           PageRangeCase{"TwoHyphens", "1-2-3", 2}, PageRangeCase{"Largest", "200000", 0},
                                           PageRangeCase{"OneTooLarge", "200001", 1},
                                           PageRangeCase{"OneTooLargeAfterHyphen", "-200001", 1},
                                           PageRangeCase{"PagesDecreasing", "3,2", 2}, PageRangeCase{"EqualEnds", "3-3", 0},
                                           PageRangeCase{"OpenEnd", "5-", 0}, PageRangeCase{"Letter", "a", 2},
                                           PageRangeCase{"TrailingComma", "1,", 2}, PageRangeCase{"Empty", "", 2},
                                           PageRangeCase{"TwentyFiveDigits", "1234567890123456789012345", 1},
                                           PageRangeCase{"TwentyFiveDigitsAfterHyphen", "1-1234567890123456789012345", 1}),
                         test_support::CaseName());

} // namespace
