/*
 * Checks how the options a printer offers follow from the devices it reports. Rule tables pair
 * device keys with choices, and the updater prunes a settings popup to the choices whose rule
 * passes; other functions turn reported output devices and feeders into tray lists, which then
 * refill a popup. When a refresh removes the shown value, the popup moves to its default or else
 * to the first choice, and the change is posted as a notification. The tests therefore look at the
 * remaining choices, the shown value and the posts together.
 */
#include "IOTOptionUpdater.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"

#include "CaseNames.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
using Updater = IOTOptionUpdater;

// A settings popup of one option, built from a small UI definition entry: the choices in order,
// the first of them the default unless one is named.
std::unique_ptr<ZOVAUI> popupOf(const QString &keyword, const QStringList &choices, const QString &defaultChoice = {})
{
    PlistArray items;
    for (const QString &choice : choices)
        items.push_back(PlistDictionary{{"choice", choice}, {"text", "Text " + choice}});
    PlistDictionary entry{{"control_type", "PopupButton"}, {"mainKeyword", keyword}, {"text", keyword},
                          {"choices", items}};
    // Only a null defaultChoice falls back to the first choice, so choices must not be empty when
    // no default is named.
    entry.set("default", defaultChoice.isNull() ? choices.first() : defaultChoice);
    auto control = std::make_unique<ZOVAUI>();
    control->resize(400, 60);
    control->setEntryName(keyword);
    control->setControlDictionary(entry, nullptr);
    control->updateControl();
    // The value is set last, once the entry and its choices are in place, so the popup starts out
    // showing its default.
    control->setStringValue(control->getDefault());
    return control;
}

// Reads the values stored with the items, not the texts the user sees, so that results can be
// compared with option values.
QStringList offered(const ZOVAUI &control)
{
    QStringList values;
    for (int i = 0; i < control.popUpButton()->count(); ++i)
        values << control.popUpButton()->itemData(i).toString();
    return values;
}

// A tray pair holds the shown text first and the option value second. An entry without a second
// part yields an empty string instead of failing.
QStringList trayValues(const Updater::TrayPairs &pairs)
{
    QStringList values;
    for (const QStringList &pair : pairs)
        values << pair.value(1);
    return values;
}

// The values posted under the keyword, in order.
class ChangeRecorder : public QObject {
public:
    // Create the recorder after the popup has its starting value; otherwise posts from the setup
    // could be counted too.
    explicit ChangeRecorder(const QString &keyword)
    {
        NotifyUnit::addObserver(this, [this](const Notification &n) {
            posts << n.userInfo.value(NotificationNames::Key::parameter).toString();
        }, NotificationNames::optionChanged(keyword));
    }
    QStringList posts;
};

// ---- the four rule tables, each pruning a popup of its option

struct PruneCase {
    const char *name;
    // Fills two lists in step: device keys in the first, and at the same index the choices those
    // keys allow in the second.
    void (*rules)(Updater::RuleLists &, Updater::RuleLists &);
    QStringList choices;      // the popup's choices; "None" belongs to no rule
    PlistDictionary devices;
    QString value;            // shown before pruning
    // Whether at least one rule passes, which also decides whether the popup stays visible.
    bool passes;
    QStringList kept;
    QString shown;            // after pruning
};

class Prune : public ::testing::TestWithParam<PruneCase> {};

TEST_P(Prune, KeepsTheChoicesOfThePassingRules)
{
    const PruneCase &c = GetParam();
    const auto popup = popupOf("Finish", c.choices);
    popup->setStringValue(c.value);
    // The stale entries prove that the rule function empties both lists before it fills them.
    Updater::RuleLists keyDevices{{"stale"}}, keyOptions{{"stale"}};
    c.rules(keyDevices, keyOptions);
    ChangeRecorder changes("Finish");

    EXPECT_EQ(Updater::updatePopupButtonComponent(popup.get(), &c.devices, &keyDevices, &keyOptions), c.passes);
    EXPECT_EQ(popup->isHidden(), !c.passes);
    EXPECT_EQ(offered(*popup), c.kept);
    EXPECT_EQ(popup->getStringValue(), c.shown);
    // A post is expected only when pruning changed the value. If TopEdge survives, nothing is
    // posted; if Saddle gives way to None, the one post is None.
    EXPECT_EQ(changes.posts, c.shown == c.value ? QStringList() : QStringList{c.shown});
}

const QStringList stapleChoices{"None", "TopLeftCorner", "TopEdge", "LeftEdge", "Saddle", "TopCenter", "TopEdge4"};

// With doubleStitch the staple popup keeps TopEdge and LeftEdge, and also None, because a choice
// that no rule mentions is never pruned. When no rule passes, the popup is hidden with its choices
// untouched and its value goes to the default. In the crease row the default SaddleFold is itself
// pruned, so the value moves to Custom, the first choice left.
INSTANTIATE_TEST_SUITE_P(Rules, Prune, ::testing::Values(
    PruneCase{"StapleEdgesOnly", &Updater::getStapleOptionsWithKeyDevices, stapleChoices,
              {{"doubleStitch", "true"}}, "TopEdge", true, {"None", "TopEdge", "LeftEdge"}, "TopEdge"},
    PruneCase{"StapleRemovedValueGoesToTheDefault", &Updater::getStapleOptionsWithKeyDevices, stapleChoices,
              {{"doubleStitch", "true"}}, "Saddle", true, {"None", "TopEdge", "LeftEdge"}, "None"},
    PruneCase{"StapleEitherCornerKey", &Updater::getStapleOptionsWithKeyDevices, stapleChoices,
              {{"singleBottom", "true"}, {"quadStitch", "true"}}, "None", true,
              {"None", "TopLeftCorner", "TopEdge4"}, "None"},
    PruneCase{"StapleNoRulePassesHidesAndDefaults", &Updater::getStapleOptionsWithKeyDevices, stapleChoices,
              {{"doubleStitch", "false"}}, "TopEdge", false, stapleChoices, "None"},
    PruneCase{"UpperCaseTrueAndOneDoNotCount", &Updater::getStapleOptionsWithKeyDevices, stapleChoices,
              {{"doubleStitch", "TRUE"}, {"singleTop", "1"}, {"saddleFoldStaple", "true"}}, "None", true,
              {"None", "Saddle"}, "None"},
    PruneCase{"PunchUsDoubleAndCoil", &Updater::getPunchOptionsWithKeyDevices,
              {"Off", "LeftHoles2", "LeftHoles3", "LeftHoles4", "LeftHolesMulti"},
              {{"usDoublePunch", "true"}, {"letterPunch", "true"}}, "LeftHoles3", true,
              {"Off", "LeftHoles2", "LeftHolesMulti"}, "Off"},
    PruneCase{"FoldZFoldKeepsItsEmptyChoice", &Updater::getFoldOptionsWithKeyDevices,
              {"Off", "Bifold", "ZfoldLeftBind", "C_TrifoldInside", "Z_TrifoldOutside"}, {{"zFold", "true"}},
              "ZfoldLeftBind", true, {"Off", "ZfoldLeftBind"}, "ZfoldLeftBind"},
    PruneCase{"FoldTriFoldsOnly", &Updater::getFoldOptionsWithKeyDevices,
              {"Off", "BifoldInside", "ZfoldRightBind", "C_TrifoldOutside", "Z_TrifoldInside"},
              {{"triFoldC", "true"}, {"triFoldZ", "true"}}, "BifoldInside", true,
              {"Off", "C_TrifoldOutside", "Z_TrifoldInside"}, "Off"},
    PruneCase{"CreaseCustomOnlyMovesToTheFirstWhenTheDefaultGoes", &Updater::getCreaseModeOptionsWithKeyDevices,
              {"SaddleFold", "5LineAccordionFold", "Custom", "Off"}, {{"specifiedPositionCreaseAbility", "true"}},
              "SaddleFold", true, {"Custom", "Off"}, "Custom"}),
    test_support::CaseName());

// The two lists are read by index, so each rule function must leave them equally long.
TEST(IOTOptionUpdater, RuleListsAreEmptiedAndParallel)
{
    for (auto rules : {&Updater::getStapleOptionsWithKeyDevices, &Updater::getPunchOptionsWithKeyDevices,
                       &Updater::getFoldOptionsWithKeyDevices, &Updater::getCreaseModeOptionsWithKeyDevices}) {
        // Six old entries against one make a missing clear show up as unequal sizes or as a
        // leftover first entry.
        Updater::RuleLists keyDevices{{"x"}, {"y"}, {"z"}, {"u"}, {"v"}, {"w"}}, keyOptions{{"x"}};
        rules(keyDevices, keyOptions);
        EXPECT_EQ(keyDevices.size(), keyOptions.size());
        EXPECT_NE(keyDevices.front(), QStringList{"x"});
    }
    Updater::RuleLists keyDevices, keyOptions;
    Updater::getCreaseModeOptionsWithKeyDevices(keyDevices, keyOptions);
    EXPECT_EQ(keyDevices, (Updater::RuleLists{{"creaserFoldAbility"}, {"specifiedPositionCreaseAbility"}}));
    EXPECT_EQ(keyOptions[0].size(), 10);
    EXPECT_EQ(keyOptions[0].last(), "5LineAccordionFold");
}

TEST(IOTOptionUpdater, MissingPiecesHideOrDoNothing)
{
    Updater::RuleLists keyDevices, keyOptions;
    Updater::getStapleOptionsWithKeyDevices(keyDevices, keyOptions);
    const PlistDictionary devices{{"doubleStitch", "true"}};
    // A missing popup must be tolerated, with false as the answer.
    EXPECT_FALSE(Updater::updatePopupButtonComponent(nullptr, &devices, &keyDevices, &keyOptions));

    const auto popup = popupOf("Staple", stapleChoices);
    EXPECT_FALSE(Updater::updatePopupButtonComponent(popup.get(), nullptr, &keyDevices, &keyOptions));
    EXPECT_TRUE(popup->isHidden());
    // The call before has hidden the popup, so it is shown again to let the next check prove that
    // this call hides it too.
    popup->show();
    EXPECT_FALSE(Updater::updatePopupButtonComponent(popup.get(), &devices, nullptr, &keyOptions));
    EXPECT_TRUE(popup->isHidden());
    // An empty device list passes no rule: hidden, nothing pruned.
    const PlistDictionary none;
    EXPECT_FALSE(Updater::updatePopupButtonComponent(popup.get(), &none, &keyDevices, &keyOptions));
    EXPECT_EQ(offered(*popup), stapleChoices);
    // A malformed one (values that are not texts) counts nothing either.
    const PlistDictionary malformed{{"doubleStitch", true}, {"singleTop", PlistArray{PlistValue("true")}}};
    // Only the text "true" counts: a Boolean true, or an array holding that text, does not switch
    // a capability on.
    EXPECT_FALSE(Updater::updatePopupButtonComponent(popup.get(), &malformed, &keyDevices, &keyOptions));
    EXPECT_EQ(offered(*popup), stapleChoices);

    ChangeRecorder changes("Staple");
    popup->setStringValue("TopEdge");
    // This overload takes the allowed choices directly. An empty list means no change, not that
    // everything is removed.
    Updater::updatePopupButtonComponent(popup.get(), QStringList());
    EXPECT_EQ(offered(*popup), stapleChoices);
    EXPECT_EQ(popup->getStringValue(), "TopEdge");
    EXPECT_TRUE(changes.posts.isEmpty());
}

TEST(IOTOptionUpdater, CapabilityQuestions)
{
    EXPECT_TRUE(Updater::isFoldForTCBM({{"saddleFoldNoStaple", "true"}}));
    // The comparison is case-sensitive, so "True" fails, and saddleFoldStaple does not count
    // towards this question.
    EXPECT_FALSE(Updater::isFoldForTCBM({{"saddleFoldNoStaple", "True"}, {"saddleFoldStaple", "true"}}));
    EXPECT_TRUE(Updater::hasStapleForTCBMWithDevice({{"saddleFoldStaple", "true"}}));
    EXPECT_FALSE(Updater::hasStapleForTCBMWithDevice({}));
    const PlistDictionary devices{{"quadPunch", "true"}};
    // One matching key is enough: triplePunch is absent and quadPunch alone gives true. With no
    // keys to look for, the answer is false.
    EXPECT_TRUE(Updater::isEnableWithDict(&devices, {"triplePunch", "quadPunch"}));
    EXPECT_FALSE(Updater::isEnableWithDict(&devices, {}));
    EXPECT_FALSE(Updater::isEnableWithDict(nullptr, {"quadPunch"}));
}

// ---- output trays

struct OutputCase {
    const char *name;
    // The first cell of each row is the device type and decides the tray; rows without a known
    // type are skipped.
    QList<QStringList> rows;
    QStringList trays;
};

class OutputTrays : public ::testing::TestWithParam<OutputCase> {};

// Auto leads the list in each of these cases, even when nothing usable was reported.
TEST_P(OutputTrays, FollowTheReportedDevices)
{
    Updater::TrayPairs trays;
    Updater::getOutputTrayArray(trays, GetParam().rows);
    EXPECT_EQ(trayValues(trays), GetParam().trays);
}

// The order of the rows matters for Autochange. Type 9 followed by 10 gives Stackertray,
// Stackertray2 and then Autochange, even with type 6 between them, while 10 alone or ahead of 9
// gives no Autochange.
INSTANTIATE_TEST_SUITE_P(Devices, OutputTrays, ::testing::Values(
    OutputCase{"StackerThenStacker2", {{"9", "a"}, {"10", "b"}}, {"Auto", "Stackertray", "Stackertray2", "Autochange"}},
    OutputCase{"Stacker2Alone", {{"10"}}, {"Auto", "Stackertray2"}},
    OutputCase{"Stacker2BeforeStacker", {{"10"}, {"9"}}, {"Auto", "Stackertray2", "Stackertray"}},
    OutputCase{"AnyEarlierStacker", {{"9"}, {"6"}, {"10"}}, {"Auto", "Stackertray", "D3finishertray", "Stackertray2", "Autochange"}},
    OutputCase{"EveryMappedType", {{"16"}, {"4"}, {"3"}, {"5"}, {"17"}},
               {"Auto", "Documentfinishing", "Stackertoptray", "D3finishertoptray", "Stackertoptray2", "BypassTransport"}},
    OutputCase{"UnknownEmptyAndBlankRows", {{"99"}, {}, {""}, {"2"}}, {"Auto"}},
    OutputCase{"NoRows", {}, {"Auto"}}),
    test_support::CaseName());

TEST(IOTOptionUpdater, OutputTrayTablesAndTheirQuestions)
{
    Updater::TrayPairs trays;
    // No device report at all is treated like an empty one: only the automatic choice remains.
    Updater::getOutputTrayArray(trays, std::nullopt);
    ASSERT_EQ(trays.size(), 1u);
    EXPECT_EQ(trays[0], (QStringList{"自動選択", "Auto"}));

    Updater::TrayTable table;
    Updater::getOutputTrayDict(table);
    EXPECT_EQ(table.size(), 13);
    // The keys of this table are not device types: key 9 is Autochange here, while a reported type
    // 9 yields Stackertray. The type map below translates between the two numberings.
    EXPECT_EQ(table.value("9"), (QStringList{"スタッカートレイ(自動切替え)", "Autochange"}));
    EXPECT_EQ(table.value("5"), (QStringList{"Top Tray", "Toptray"}));
    QMap<QString, QString> types;
    Updater::getDstTypeMap(types);
    EXPECT_EQ(types.size(), 8);
    EXPECT_EQ(types.value("17"), "26");

    Updater::getOutputTrayArray(trays, QList<QStringList>{{"16"}});
    EXPECT_TRUE(Updater::isDocumentfinishing(trays));
    // Only the value, the second part, is examined. The first pair has the word as its shown text
    // and the second has no value, so neither counts.
    EXPECT_FALSE(Updater::isDocumentfinishing({{"Documentfinishing", "Auto"}, {"x"}}));

    EXPECT_FALSE(Updater::convertArrayToDict(nullptr).has_value());
    const Updater::TrayPairs pairs{{"Top Tray", "Toptray"}, {"only"}, {"a", "b", "c"}, {"BIN", "Bin"}};
    // The result maps value to shown text, the reverse of the pair's order. Entries that do not
    // have exactly two parts are dropped, here "only" and the one with three.
    EXPECT_EQ(Updater::convertArrayToDict(&pairs), (QMap<QString, QString>{{"Toptray", "Top Tray"}, {"Bin", "BIN"}}));
}

// ---- input trays

struct InputCase {
    const char *name;
    QList<QStringList> rows;
    // Keys of the input slot table, placed ahead of and behind the trays found in the rows; an
    // unknown key such as "nope" is dropped.
    QStringList before, after;
    // isInputSlot selects the other set of option values, so key 0 gives AutoSelect instead of
    // TrayAuto and key 5 gives Manual instead of TrayMSI.
    bool isInputSlot, interposer;
    QStringList trays;
};

class InputTrays : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputTrays, FollowTheReportedFeeders)
{
    const InputCase &c = GetParam();
    Updater::TrayPairs trays;
    Updater::getInputSlotArray(trays, c.rows, c.before, c.after, c.isInputSlot, c.interposer);
    EXPECT_EQ(trayValues(trays), c.trays);
}

// Tray1 is listed exactly once in each case, whether or not a feeder row names it, and it follows
// the "before" entries. Feeder numbers are matched whole, so 11 gives Tray8 and is not taken for
// tray 1. Feeder 9, the interposer, appears only when its flag is on.
INSTANTIATE_TEST_SUITE_P(Feeders, InputTrays, ::testing::Values(
    InputCase{"Tray1AddedBeforeTwoAndThree", {{"2", "A4"}, {"3", "A3"}}, {}, {}, false, false, {"Tray1", "Tray2", "Tray3"}},
    InputCase{"Tray1ListedOnce", {{"1"}, {"2"}}, {}, {}, false, false, {"Tray1", "Tray2"}},
    InputCase{"ElevenIsTray8NotTray1", {{"11"}}, {}, {}, false, false, {"Tray1", "Tray8"}},
    InputCase{"InterposerOff", {{"9"}}, {}, {}, false, false, {"Tray1"}},
    InputCase{"InterposerOn", {{"9"}}, {}, {}, false, true, {"Tray1", "TrayInterposer"}},
    InputCase{"BeforeAndAfterWithoutInputSlot", {{"2"}}, {"0", "5", "nope"}, {"20", "27"}, false, false,
              {"TrayAuto", "TrayMSI", "Tray1", "Tray2", "TrayJobSameTray", "TraySystemSetting"}},
    InputCase{"BeforeWithInputSlot", {}, {"0", "5"}, {"25"}, true, false, {"AutoSelect", "Manual", "Tray1", "TrayStk"}},
    InputCase{"EmptyAndUnknownRows", {{}, {"6"}, {"4"}}, {}, {}, false, false, {"Tray1", "Tray4"}}),
    test_support::CaseName());

TEST(IOTOptionUpdater, InputTrayTableAndTheShortForm)
{
    Updater::TrayTable table;
    Updater::getInputSlotDict(table, true, true);
    EXPECT_EQ(table.size(), 18);
    EXPECT_EQ(table.value("9"), (QStringList{"インターポーザー", "TrayInterposer"}));
    EXPECT_EQ(table.value("0"), (QStringList{"自動選択", "AutoSelect"}));
    // Cleared by hand so that the second count cannot include entries of the first table.
    table.clear();
    Updater::getInputSlotDict(table, false, false);
    EXPECT_EQ(table.size(), 17);
    EXPECT_EQ(table.value("5"), (QStringList{"手差しトレイ", "TrayMSI"}));

    Updater::TrayPairs trays;
    // Without a feeder report the "before" entries and Tray1 still appear, so the popup has
    // something to offer.
    Updater::getInputSlotArray(trays, std::nullopt, {"0"}, {}, true);
    EXPECT_EQ(trayValues(trays), (QStringList{"TrayAuto", "Tray1"}));
}

TEST(IOTOptionUpdater, ANewTrayListKeepsAnOfferedValueElseMovesAndPosts)
{
    const auto popup = popupOf("InputSlot", {"TrayAuto", "Tray1", "Tray2", "Tray3"}, "TrayAuto");
    popup->setStringValue("Tray2");
    // Attached after Tray2 is set, so the list holds only what the tray updates post.
    ChangeRecorder changes("InputSlot");

    Updater::TrayPairs trays;
    Updater::getInputSlotArray(trays, QList<QStringList>{{"2"}, {"3"}}, {"0"}, {}, false);
    Updater::updateInputSlotZOVAUI(popup.get(), trays);
    EXPECT_EQ(offered(*popup), (QStringList{"TrayAuto", "Tray1", "Tray2", "Tray3"}));
    // The text was "Text Tray2" before, so this shows that the items were really replaced although
    // the value stayed the same.
    EXPECT_EQ(popup->popUpButton()->currentText(), "トレイ2");
    EXPECT_EQ(popup->getStringValue(), "Tray2");
    EXPECT_TRUE(changes.posts.isEmpty());

    // Tray 2 went away: the default takes its place, and the change is told.
    Updater::updateInputSlotZOVAUI(popup.get(), {{"トレイ1", "Tray1"}, {"自動選択", "TrayAuto"}});
    // TrayAuto wins although Tray1 stands first in the new list: the default goes ahead of the
    // order.
    EXPECT_EQ(popup->getStringValue(), "TrayAuto");
    EXPECT_EQ(changes.posts, QStringList{"TrayAuto"});

    // No default among them: the first choice.
    Updater::updateInputSlotZOVAUI(popup.get(), {{"トレイ3", "Tray3"}, {"トレイ1", "Tray1"}});
    EXPECT_EQ(popup->getStringValue(), "Tray3");
    EXPECT_EQ(changes.posts, (QStringList{"TrayAuto", "Tray3"}));

    // An empty list leaves the popup as it was.
    Updater::updateInputSlotZOVAUI(popup.get(), {});
    EXPECT_EQ(popup->getStringValue(), "Tray3");
    // Passes if the call returns without touching the missing popup.
    Updater::updateInputSlotZOVAUI(nullptr, trays);
}

TEST(IOTOptionUpdater, ARestoredValueWinsOverThePreviousOne)
{
    const auto popup = popupOf("InputSlot", {"TrayAuto", "Tray1", "Tray2"}, "TrayAuto");
    popup->setStringValue("Tray1");
    // The restored options are set on the class, not on this popup. Tray1 is still offered, yet
    // the restored Tray2 replaces it.
    ZOVAUI::setUpdateWithPrintOption(PlistDictionary{{"InputSlot", "Tray2"}});
    Updater::updateInputSlotZOVAUI(popup.get(), {{"自動選択", "TrayAuto"}, {"トレイ1", "Tray1"}, {"トレイ2", "Tray2"}});
    EXPECT_EQ(popup->getStringValue(), "Tray2");
    // A restored value the printer lacks gives way too.
    ZOVAUI::setUpdateWithPrintOption(PlistDictionary{{"InputSlot", "Tray9"}});
    // Neither the restored Tray9 nor the shown Tray2 is in this list, so the default TrayAuto is
    // used.
    Updater::updateInputSlotZOVAUI(popup.get(), {{"トレイ1", "Tray1"}, {"自動選択", "TrayAuto"}});
    EXPECT_EQ(popup->getStringValue(), "TrayAuto");
    // The restored options outlive the popup, so they are reset here; otherwise Tray9 would reach
    // the tests that run afterwards.
    ZOVAUI::setUpdateWithPrintOption(std::nullopt);
}

} // namespace
