/*
 * Runs the settings rule engine against real option controls built from a fixture bundle and
 * checks values, alerts and notifications after simulated user changes. A change goes from a
 * control's own action through NotifyUnit to the engine, which reads the rule tables in the
 * control dictionaries, may ask through the shared presenter, and then sets and posts other
 * keywords. The fixture records posts and console lines and reads alerts back from the presenter.
 * Alert answers have to be scripted before the change, because the alert runs inside the call that
 * makes it. Presenter, console sink and language setting are process-wide, so the fixture sets or
 * clears them before a test.
 */
#include "ZOVAMgr.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "UiDefinition.h"
#include "ZOVAValuePattern.h"
#include "ZOVATextField.h"

#include "Bundle.h"
#include "Console.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

// The directory macro must expand to a string literal, because it is joined to the bundle name by
// literal concatenation at compile time.
const QString rulesFixture = QStringLiteral(SETTINGS_FIXTURE_DIR "/Rules.bundle");

// --- value patterns -----------------------------------------------------------------------------

struct PatternCase {
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // and hold only characters that a test name may have.
    const char *name;
    const char *pattern;
    const char *value;
    // 1 is a matched less-than pattern, 2 a matched greater-than pattern, 3 an equality and 0 no
    // match.
    int code;
    // The number as written in the pattern, not the value compared with it: "9.5" against
    // "__LESS__:10" gives "10". It stays empty for an equality and for a miss.
    const char *number;
};
// Found by argument-dependent lookup, so a failure prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const PatternCase &c, std::ostream *os) { *os << c.name; }

class ValuePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(ValuePattern, GivesCodeAndNumberText)
{
    const PatternCase &c = GetParam();
    // The code and the number text come from two separate calls on the same pair, so each row also
    // checks that the two agree on whether the pattern matched.
    EXPECT_EQ(ZOVAValuePattern::conflictedType(c.pattern, c.value), c.code);
    EXPECT_EQ(ZOVAValuePattern::conflictedValue(c.pattern, c.value), QString::fromUtf8(c.number));
}

// Values are read by their leading number: "abc" counts as 0 and is below 10, while "12mm" counts
// as 12 and is not. Both comparisons are made on numbers and equality on exact text, case
// included. The value "__ALL__" is kept out of number patterns, where it would otherwise read as 0
// and match "__LESS__:10".
INSTANTIATE_TEST_SUITE_P(All, ValuePattern, ::testing::Values(
    PatternCase{"LessMatches", "__LESS__:10", "9.5", 1, "10"},
    PatternCase{"LessIsStrict", "__LESS__:10", "10", 0, ""},
    PatternCase{"LessReadsTextAsZero", "__LESS__:10", "abc", 1, "10"},
    PatternCase{"LessReadsLeadingNumber", "__LESS__:10", "12mm", 0, ""},
    PatternCase{"GreaterMatches", "__GREATER__:0.5", "1", 2, "0.5"},
    PatternCase{"GreaterNotForSmaller", "__GREATER__:0.5", "0.25", 0, ""},
    PatternCase{"GreaterNegative", "__GREATER__:-3", "-2", 2, "-3"},
    PatternCase{"EqualityMatches", "Thick", "Thick", 3, ""},
    PatternCase{"EqualityIsExact", "Thick", "thick", 0, ""},
    PatternCase{"AllMatchesOnlyAll", "__ALL__", "__ALL__", 3, ""},
    PatternCase{"AllValueSkipsLess", "__LESS__:10", "__ALL__", 0, ""},
    PatternCase{"AllValueSkipsEquality", "Thick", "__ALL__", 0, ""},
    PatternCase{"AllPatternIsEqualityForOthers", "__ALL__", "Thick", 0, ""}),
    [](const ::testing::TestParamInfo<PatternCase> &p) { return p.param.name; });

// --- the engine over real controls --------------------------------------------------------------

// Every post of the watched names, in posting order: the option keywords as they are, the finish
// notifications as "done:KEYWORD=True|False".
class PostRecorder : public QObject {
public:
    // Subscribes to the keyword and to its finish notification. The second lambda copies the
    // keyword because it runs long after this call has returned. The user info tells a single
    // change from a collective one, so a settings load that touches Tray is recorded as
    // "done:Tray=True".
    void listen(const QString &keyword)
    {
        NotifyUnit::addObserver(this, [this](const Notification &n) { posts << n.name; }, keyword);
        NotifyUnit::addObserver(this, [this, keyword](const Notification &n) {
            posts << QStringLiteral("done:") + keyword + u'=' + n.userInfo.value(NotificationNames::Key::isCollectiveChange).toString();
        }, NotificationNames::valueChangeFinished(keyword));
    }
    QStringList posts;
};

// The fixture pane's controls registered as the pane manager registers them: each control, then
// each keyword posted once. The recorder listens before the engine so that it sees every post in
// the order it was made.
class RuleEngineTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The expected alert texts are the English ones, so the language is fixed before any
        // control or text table is read.
        UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({"en"}));
        // The sink holds this fixture's address and outlives the test unless it is taken out again
        // in TearDown.
        Console::setSink([this](const QString &line) { console << line; });
        // The presenter is shared by the whole test program; alerts or answers left by an earlier
        // test would shift the indexes used here.
        presenter().clear();
        const Result<UiDefinition> definitions = UiDefinition::forBundle(bundle);
        ASSERT_TRUE(definitions);
        for (const QString &name : definitions->names()) {
            auto control = std::make_unique<ZOVAUI>();
            control->resize(400, 300);
            control->setEntryName(name);
            control->setControlDictionary(definitions->entry(name, &bundle)->dictionary(), &bundle);
            control->updateControl();
            // The keyword comes from the control dictionary, so listening has to wait until the
            // dictionary is set.
            recorder.listen(control->mainKeyword());
            // Moving the pointer leaves the control at its address, so the raw pointers handed to
            // the engine below stay valid however the vector grows.
            controls.push_back(std::move(control));
        }
        engine.setPdeResourcePath(bundle.resourcePath());
        // The lambda reads the member at each call, which lets a test switch the network state
        // between two changes without setting the query again.
        engine.setNetworkDataQuery([this] { return networkReady; });
        for (const auto &control : controls)
            engine.addControl(control.get());
        // A second loop, so that the first post already finds all the controls registered; a rule
        // may name a control that comes later in the bundle.
        for (const auto &control : controls)
            NotifyUnit::postNotificationName(control->mainKeyword());
        // The registration posts above are setup noise; tests compare the whole list and count on
        // it starting empty.
        recorder.posts.clear();
        console.clear();
    }
    void TearDown() override
    {
        // Must happen before the fixture goes away, since the sink writes into its member list.
        Console::setSink(nullptr);
        UserDefaults::standard().removeObjectForKey("AppleLanguages");
    }
    static ScriptedPresenter &presenter() { return TestEnvironment::presenter(); }

    // Searches the fixture's own controls, not the engine's registry, so a second control that a
    // test registers is not found here. An unknown keyword gives null, and callers dereference the
    // result directly, so they must use keywords of the fixture bundle.
    ZOVAUI *control(const QString &keyword) const
    {
        for (const auto &c : controls)
            if (c->mainKeyword() == keyword)
                return c.get();
        return nullptr;
    }
    // The user's change, through the control's own action.
    void userSets(const QString &keyword, const QString &value)
    {
        // The kind of control is found by asking for its widgets in turn; what is neither a popup
        // nor a check box is taken to have a text field.
        ZOVAUI *c = control(keyword);
        if (QComboBox *popup = c->popUpButton()) {
            // Looks the value up in the item data, not in the visible text: "Thick", not "Thick
            // Paper". An unlisted value gives index -1, which clears the selection.
            popup->setCurrentIndex(popup->findData(value));
            // Setting the index by code is not a user activation, so the action is called
            // explicitly; the same holds for the two other kinds.
            c->popupButtonAction();
        } else if (c->checkBox()) {
            // Exactly "True" checks the box; other text unchecks it.
            c->setCheckBoxState(value == QLatin1String("True"));
            c->checkboxAction();
        } else {
            c->textField()->setText(value);
            c->textAction();
        }
    }
    // Reads through the engine, so with several controls on one keyword this is the value of the
    // one registered first.
    QString valueOf(const QString &keyword) { return engine.getStringValue(keyword); }
    QString alertText(size_t i = 0) const
    {
        const std::vector<AlertSpec> alerts = presenter().alerts();
        // An index past the end yields a marker text, so a missing alert shows up as a failed
        // comparison instead of a crash.
        return i < alerts.size() ? alerts[i].title : QStringLiteral("(no alert)");
    }

    // Members are destroyed in reverse order: the engine goes before the controls whose pointers
    // it holds, and the bundle outlives the controls that were built with its address.
    Bundle bundle{rulesFixture};
    std::vector<std::unique_ptr<ZOVAUI>> controls;
    PostRecorder recorder;
    ZOVAMgr engine;
    // Starts false, so rules without a way out stay quiet until a test says that the network data
    // has arrived.
    bool networkReady = false;
    QStringList console;
};

TEST_F(RuleEngineTest, RegistrationKeepsTheFirstControlAndCountsEachControlOnce)
{
    // Takes the dictionary of the fixture's Tray control and therefore its keyword. It is local to
    // the test and is destroyed while the engine still lives.
    ZOVAUI second;
    second.setControlDictionary(control("Tray")->entry().dictionary(), &bundle);
    second.updateControl();
    // This control is already registered from SetUp. Adding it again must not make a second entry,
    // which is why the list below has two members and not three.
    engine.addControl(control("Tray"));
    engine.addControl(&second);
    engine.setStringValue("Tray", "Manual");
    // A write through the engine reaches all controls of the keyword, while the direct write that
    // follows changes just this control and leaves the engine's answer alone.
    EXPECT_EQ(second.getStringValue(), "Manual");
    second.setStringValue("Tray2");
    EXPECT_EQ(valueOf("Tray"), "Manual") << "the first control is authoritative";
    for (const auto &[keyword, list] : engine.getControlsDictionary()) {
        if (keyword == QLatin1String("Tray")) {
            EXPECT_EQ(list.size(), 2);
        }
    }
    // Null, not merely empty, tells an unregistered keyword from one whose value is an empty text.
    EXPECT_TRUE(valueOf("Unknown").isNull());
}

TEST_F(RuleEngineTest, TwoConflictingKeywordsGiveOneAlertAndYesRestoresInOrder)
{
    userSets("Duplex", "True");
    recorder.posts.clear();
    // Scripted before the change: the alert opens and is answered while userSets is still running.
    presenter().answerAlerts({AlertAnswer::Default});
    userSets("Media", "Thick");

    ASSERT_EQ(presenter().alerts().size(), 1u);
    // The changed setting comes first, then what it conflicts with, then the question and the
    // values that would resolve it. Names and values go through the display texts, and lines end
    // in a carriage return, which the comparison includes.
    EXPECT_EQ(alertText(), "These settings cannot be combined:\r[Media Type]:[Thick Paper]\r"
                           "[Two-Sided]:[On]\r[Paper Tray]:[Tray 1]\r"
                           "\rDo you want to change to the following settings to enable the selection?\r"
                           "[Two-Sided]:[Off]\r[Paper Tray]:[Manual Feed]\r");
    EXPECT_EQ(presenter().alerts()[0].buttons, (QStringList{"Change", "Keep"}));
    EXPECT_EQ(valueOf("Media"), "Thick");
    EXPECT_EQ(valueOf("Duplex"), "False") << "the first restore value of a keyword wins";
    EXPECT_EQ(valueOf("Tray"), "Manual");
    // The restores run inside the evaluation of Media: Duplex is posted and finished, then Tray,
    // and Media finishes last. All three end in False because this is not a collective change.
    EXPECT_EQ(recorder.posts, (QStringList{"Media", "Duplex", "done:Duplex=False", "Tray", "done:Tray=False", "done:Media=False"}));
    // The accepted value becomes the old value, so a later refusal would go back to Thick and not
    // to Plain.
    EXPECT_EQ(control("Media")->getOldValue(), "Thick");
}

TEST_F(RuleEngineTest, NoOrAFailedAlertPutsTheOldValueBackAndPostsNoFinish)
{
    // The second round starts from the state that the first refusal left. Media is back at Plain,
    // so choosing Thick is a real change again.
    for (const int answer : {AlertAnswer::Alternate, AlertAnswer::Failed}) {
        userSets("Duplex", "True");
        recorder.posts.clear();
        presenter().answerAlerts({answer});
        userSets("Media", "Thick");
        EXPECT_EQ(valueOf("Media"), "Plain") << answer;
        EXPECT_EQ(valueOf("Duplex"), "True") << answer;
        EXPECT_EQ(valueOf("Tray"), "Tray1") << answer;
        // The single entry is the user's own post. Putting the old value back posts nothing, so
        // observers that wait for the finish hear neither of these attempts.
        EXPECT_EQ(recorder.posts, QStringList{"Media"}) << answer;
    }
}

TEST_F(RuleEngineTest, ANestedMissDoesNotFallThroughToLaterPatterns)
{
    userSets("Media", "Film");   // Tray1 leads to a level on Finish that does not match
    EXPECT_TRUE(presenter().alerts().empty());
    // Once Tray1 has matched, its nested level decides the outcome. A miss there ends the search,
    // even though a later pattern would also fit the tray.
    EXPECT_EQ(valueOf("Tray"), "Tray1") << "the later pattern's restore must not apply";

    // Leaves Film first, so that choosing it again below counts as a change; with Staple set, the
    // nested level now matches.
    userSets("Media", "Plain");
    userSets("Finish", "Staple");
    presenter().answerAlerts({AlertAnswer::Default});
    userSets("Media", "Film");
    // The alert lists the whole path that led to the match, Media, Finishing and Tray, but
    // proposes a value just for Finishing, the one keyword the matched rule restores.
    EXPECT_EQ(alertText(), "These settings cannot be combined:\r[Media Type]:[Film]\r[Finishing]:[Staple]\r[Paper Tray]:[Tray 1]\r"
                           "\rDo you want to change to the following settings to enable the selection?\r[Finishing]:[None]\r");
    EXPECT_EQ(valueOf("Finish"), "None");
}

TEST_F(RuleEngineTest, AllChangesRuleAsksFirstAndIsSkippedInACollectiveChange)
{
    userSets("Media", "Film");
    presenter().answerAlerts({AlertAnswer::Default});
    userSets("Weight", "90");
    // This form names the setting the user wants to change and lists what must change first. It
    // has no list of conflicting settings, unlike the conflict alert further down.
    EXPECT_EQ(alertText(), "Do you want to change the settings to the following in order to change [Paper Weight]?\r"
                           "[Media Type]:[Plain Paper]\r");
    EXPECT_EQ(valueOf("Media"), "Plain");

    // Drops the alert already recorded, so that index 0 is the next one.
    presenter().clear();
    userSets("Weight", "250");   // a number pattern, its text through the table
    // The text is that of the pattern's number, not of the value entered: 250 matches the pattern
    // with 200 and is shown as "more than 200".
    EXPECT_EQ(alertText(), "These settings cannot be combined:\r[Paper Weight]:[more than 200]\r[Media Type]:[Plain Paper]\r"
                           "\rDo you want to change to the following settings to enable the selection?\r[Media Type]:[Thick Paper]\r");

    // Writing through the engine posts nothing, so Film is in place without any rule having run
    // and the collective change below meets the combination that asked before.
    engine.setStringValue("Media", "Film");
    presenter().clear();
    engine.setSettings({{"Weight", "120"}});
    EXPECT_TRUE(presenter().alerts().empty()) << alertText().toStdString();
    // The collective change writes Weight and leaves Media alone: the question is skipped, and so
    // is its restore.
    EXPECT_EQ(valueOf("Media"), "Film");
    EXPECT_EQ(valueOf("Weight"), "120");
}

TEST_F(RuleEngineTest, ChangeBackToTheOldValueRunsOnlyTheConditions)
{
    userSets("Mode", "On");
    recorder.posts.clear();
    // Makes the control's value differ from the one carried by the post, which shows that the
    // posted parameter is what the engine evaluates.
    engine.setStringValue("Mode", "Partial");
    NotifyUnit::postNotificationName("Mode", PlistDictionary{{NotificationNames::Key::parameter, "On"}});
    // On is still the old value, so the condition targets are posted but no finish follows. The
    // hide rule of Partial does not run either, and Detail stays visible although the control
    // itself holds Partial.
    EXPECT_EQ(recorder.posts, (QStringList{"Mode", "Extra", "Detail", "Level"}));
    EXPECT_FALSE(control("Detail")->isControlHidden());
}

TEST_F(RuleEngineTest, UnrestorableRulesWaitForTheNetworkDataThenRefuse)
{
    userSets("Finish", "Punch");
    recorder.posts.clear();
    userSets("Color", "Mono");
    // Without the network data the conflicting pair is let through and finishes normally; there is
    // no later check of it in this step.
    EXPECT_TRUE(presenter().alerts().empty());
    EXPECT_EQ(recorder.posts, (QStringList{"Color", "done:Color=False"}));

    // Back to Color, so that the next choice of Mono is a change again and has a value to return
    // to.
    userSets("Color", "Color");
    networkReady = true;
    recorder.posts.clear();
    userSets("Color", "Mono");
    // The rule's own message takes the place of the question and of the restore values, because
    // this conflict offers no way out.
    EXPECT_EQ(alertText(), "These settings cannot be combined:\r[Color Mode]:[Black and White]\r[Finishing]:[Punch]\r"
                           "\rPunch needs colour");
    EXPECT_EQ(presenter().alerts()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(valueOf("Color"), "Color");
    // A refused change leaves just the user's post; there is no finish, as with a declined alert.
    EXPECT_EQ(recorder.posts, QStringList{"Color"});
}

TEST_F(RuleEngineTest, UnrestorableTextsTakeTheOutermostTitleAndMessage)
{
    // Needed before the change, since rules of this kind raise no alert while the query answers
    // false.
    networkReady = true;
    userSets("Finish", "Staple");
    presenter().answerAlerts({AlertAnswer::Failed});
    userSets("Density", "High");
    // The rule's title replaces the usual opening sentence, and its message follows the list of
    // settings after an empty line.
    EXPECT_EQ(alertText(), "Density cannot be set\r[Toner Density]:[High]\r[Finishing]:[Staple]\r\rLevel message");
    EXPECT_EQ(valueOf("Density"), "Low") << "a failed OK alert still refuses";
}

// The texts come from the "UI" table of the folder the engine is given: the fixture's, and the
// application's own, which gives the Japanese key its English text.
TEST_F(RuleEngineTest, UnrestorableWithoutMessageNamesTheValueRestored)
{
    const std::pair<QString, QString> tables[] = {
        {bundle.resourcePath(), "These settings cannot be combined:\r[Color Mode]:[Black and White]\r[Finishing]:[Punch]\r"
                                "\rThe selection is undone; the setting goes back to:\r[Color Mode]:[Colour]\r"},
        {TestEnvironment::buildDir() + "/Varnick.app/Contents/Resources",
         "The following properties cannot be set at the same time.\r[Color Mode]:[Black and White]\r[Finishing]:[Punch]\r"
         "\rThe selection is cancelled and the setting goes back to the following.\r[Color Mode]:[Colour]\r"}};
    for (const auto &[folder, expected] : tables) {
        // The presenter keeps alerts from one round to the next, and alertText reads index 0.
        presenter().clear();
        PlistDictionary entry = control("Color")->entry().dictionary();
        // The matched rule is an empty dictionary, so there is no message to show. The alert then
        // names the value that the setting goes back to.
        entry.set("unrestorable_conflict", PlistDictionary{{"Mono", PlistDictionary{{"Finish", PlistDictionary{{"Punch", PlistDictionary{}}}}}}});
        ZOVAUI color;
        color.setControlDictionary(entry, &bundle);
        color.updateControl();
        ZOVAMgr other;
        other.setPdeResourcePath(folder);
        // The fixture's own networkReady stays false, so the fixture's engine, which handles the
        // same keyword, adds no alert of this kind.
        other.setNetworkDataQuery([] { return true; });
        other.addControl(&color);
        other.addControl(control("Finish"));
        // Set on the control directly, so no rule runs yet; the evaluation comes with the single
        // post below.
        control("Finish")->setStringValue("Punch");
        // Records the present value, Color, as the one to go back to. It has to come before Mono
        // is set, or the refusal would restore Mono.
        color.updateOldValue();
        color.setStringValue("Mono");
        NotifyUnit::postNotificationName("Color");
        EXPECT_EQ(alertText(), expected) << folder.toStdString();
        EXPECT_EQ(color.getStringValue(), "Color");
    }
}

// A presenter whose alerts run a piece of work while they are open, as a nested event loop would.
class BusyPresenter : public ScriptedPresenter {
public:
    std::function<void()> whileOpen;

protected:
    int doRunAlert(const AlertSpec &alert) override
    {
        // Calling an empty function object throws, so a presenter without work has to skip this
        // step.
        if (whileOpen)
            whileOpen();
        // The base class records the alert and supplies the answer, after the work has been done.
        return ScriptedPresenter::doRunAlert(alert);
    }
};

TEST_F(RuleEngineTest, ControlsRegisteredWhileAnAlertIsOpenLeaveTheRunningChangeIntact)
{
    auto busy = std::make_unique<BusyPresenter>();
    // Ownership moves to the installed presenter in the next line; this pointer is for use until
    // the previous presenter is put back.
    BusyPresenter *presenterInUse = busy.get();
    std::shared_ptr<Presenter> previous = Presenter::install(std::move(busy));
    std::vector<std::unique_ptr<ZOVAUI>> late;
    bool heldStill = false;
    presenterInUse->whileOpen = [&] {
        // Read from inside the alert, the one moment at which the engine should report that it is
        // showing one.
        heldStill = engine.isShowingAlert();
        for (int i = 0; i < 50; ++i) {   // enough to move the registry's storage
            late.push_back(std::make_unique<ZOVAUI>());
            PlistDictionary entry = control("Extra")->entry().dictionary();
            // A separate keyword per control, Late0 to Late49, makes the registry grow by fifty
            // entries instead of lengthening one list. References into it held across the alert
            // would dangle.
            entry.set("mainKeyword", QStringLiteral("Late%1").arg(i));
            late.back()->setControlDictionary(entry, &bundle);
            late.back()->updateControl();
            engine.addControl(late.back().get());
        }
    };
    // Must exist before the change, since the signal comes while userSets is still running.
    QSignalSpy closed(&engine, &ZOVAMgr::alertsClosed);
    userSets("Duplex", "True");
    userSets("Media", "Thick");
    // Releases the busy presenter, whose lambda refers to locals of this test, and gives the
    // shared presenter back to the tests that follow.
    Presenter::install(std::move(previous));

    EXPECT_TRUE(heldStill);
    EXPECT_FALSE(engine.isShowingAlert());
    EXPECT_EQ(closed.count(), 1);
    // The restore is applied after the alert has closed, so this value shows that the interrupted
    // change went on with valid data.
    EXPECT_EQ(valueOf("Tray"), "Manual");
    // The last of the late controls answers through the engine, so registration during an alert
    // takes effect and is not dropped.
    EXPECT_EQ(valueOf("Late49"), "False");
}

// --- conditions, logical sums, spread, hide and cooperation -------------------------------------

struct RuleCase {
    const char *name;
    // Both functions get the fixture as an argument, since a table built outside any test has no
    // fixture of its own to capture.
    std::function<void(RuleEngineTest &)> act;
    // Reduces the state of interest to one text, so that a single comparison covers values,
    // enabling and post order alike.
    std::function<QString(RuleEngineTest &)> measure;
    QString expected;
};
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

// The parameter interface is mixed in alone because RuleEngineTest already derives from the test
// base class. The case functions are not members, which is why what they use of the fixture has to
// be public.
class RuleTable : public RuleEngineTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleTable, Applies)
{
    GetParam().act(*this);
    EXPECT_EQ(GetParam().measure(*this), GetParam().expected);
}

// Spelled out as text to fit the measure functions, which return a QString for all cases.
QString enabled(RuleEngineTest &f, const char *keyword) { return f.control(keyword)->isControlEnabled() ? "enabled" : "disabled"; }
// Writes one sign per item, plus for enabled and minus for disabled, then the value. "+-+ A" means
// that the second of three items is disabled and A is selected.
QString levelItems(RuleEngineTest &f)
{
    // A combo box uses a standard item model unless given another one; with a different model the
    // cast would yield null.
    auto *model = qobject_cast<QStandardItemModel *>(f.control("Level")->popUpButton()->model());
    QString items;
    for (int i = 0; i < model->rowCount(); ++i)
        items += model->item(i)->isEnabled() ? u'+' : u'-';
    return items + u' ' + f.valueOf("Level");
}

// With Level at B, setting Mode to On disables B and moves the selection to A. Extra is a logical
// sum: Mode and Spread both vote for it, Mode Off leaves one vote and keeps it enabled, and Spread
// False takes the last. Several cases first disable the source through setEnabledFrom: conditions
// then disable their targets whatever the value says, while a spread still enables its own.
INSTANTIATE_TEST_SUITE_P(All, RuleTable, ::testing::Values(
    RuleCase{"ConditionTrueEnables", [](RuleEngineTest &f) { f.userSets("Mode", "Off"); f.userSets("Mode", "On"); },
             [](RuleEngineTest &f) { return enabled(f, "Detail"); }, "enabled"},
    RuleCase{"ConditionFalseDisables", [](RuleEngineTest &f) { f.userSets("Mode", "On"); f.userSets("Mode", "Off"); },
             [](RuleEngineTest &f) { return enabled(f, "Detail"); }, "disabled"},
    RuleCase{"ConditionDictionaryEnablesItemsAndMovesTheSelection",
             [](RuleEngineTest &f) { f.userSets("Level", "B"); f.userSets("Mode", "On"); }, levelItems, "+-+ A"},
    RuleCase{"TrueFollowsADisabledSource",
             [](RuleEngineTest &f) { f.control("Mode")->setEnabledFrom(false, "Other"); f.userSets("Mode", "On"); },
             [](RuleEngineTest &f) { return enabled(f, "Detail"); }, "disabled"},
    RuleCase{"DictionaryOfADisabledSourceDisables",
             [](RuleEngineTest &f) { f.control("Mode")->setEnabledFrom(false, "Other"); f.userSets("Mode", "On"); },
             [](RuleEngineTest &f) { return enabled(f, "Level"); }, "disabled"},
    RuleCase{"DisabledSourcePostsNoConditionTargets",
             [](RuleEngineTest &f) { f.control("Mode")->setEnabledFrom(false, "Other"); f.recorder.posts.clear(); f.userSets("Mode", "On"); },
             [](RuleEngineTest &f) { return f.recorder.posts.join(u' '); }, "Mode Extra Detail done:Mode=False"},
    RuleCase{"SpreadEnablesDespiteADisabledSource",
             [](RuleEngineTest &f) { f.control("Spread")->setEnabledFrom(false, "Other"); f.userSets("Spread", "True"); },
             [](RuleEngineTest &f) { return enabled(f, "Target"); }, "enabled"},
    RuleCase{"LogicalSumStaysWhileOneSourceVotes",
             [](RuleEngineTest &f) { f.userSets("Mode", "On"); f.userSets("Spread", "True"); f.userSets("Mode", "Off"); },
             [](RuleEngineTest &f) { return enabled(f, "Extra"); }, "enabled"},
    RuleCase{"LogicalSumEndsWhenNoSourceVotes",
             [](RuleEngineTest &f) { f.userSets("Mode", "On"); f.userSets("Spread", "True"); f.userSets("Mode", "Off"); f.userSets("Spread", "False"); },
             [](RuleEngineTest &f) { return enabled(f, "Extra"); }, "disabled"},
    RuleCase{"HideTrueHides", [](RuleEngineTest &f) { f.userSets("Mode", "Partial"); },
             [](RuleEngineTest &f) { return QString(f.control("Detail")->isControlHidden() ? "hidden" : "shown"); }, "hidden"},
    RuleCase{"HideFalseShows", [](RuleEngineTest &f) { f.userSets("Mode", "Partial"); f.userSets("Mode", "On"); },
             [](RuleEngineTest &f) { return QString(f.control("Detail")->isControlHidden() ? "hidden" : "shown"); }, "shown"},
    RuleCase{"CooperationSetsAndPostsTheTarget", [](RuleEngineTest &f) { f.recorder.posts.clear(); f.userSets("Mode", "Partial"); },
             [](RuleEngineTest &f) { return f.valueOf("Level") + u' ' + f.recorder.posts.join(u' '); },
             "C Mode Extra Detail Level done:Level=False done:Mode=False"},
    RuleCase{"SettingsWriteABooleanAsTrue",
             [](RuleEngineTest &f) { f.engine.setSettings({{"Spread", true}}); },
             [](RuleEngineTest &f) { return f.valueOf("Spread") + (f.control("Spread")->checkBox()->isChecked() ? " checked" : " unchecked"); },
             "True checked"},
    RuleCase{"CollectiveChangeFinishesWithTrue", [](RuleEngineTest &f) { f.recorder.posts.clear(); f.engine.setSettings({{"Tray", "Tray2"}}); },
             [](RuleEngineTest &f) { return f.recorder.posts.join(u' '); }, "done:Tray=True"},
    RuleCase{"AllValuesComeFromTheControls",
             [](RuleEngineTest &f) { f.control("Level")->setStringValue("Unlisted"); f.control("Weight")->textField()->setText("95"); },
             [](RuleEngineTest &f) { const PlistDictionary all = f.engine.getAllValueDictionary();
                            // Level holds a value that is not among its choices, and Weight was
                            // typed without its action being called. Both are reported, so the
                            // values are read from the controls and not from what the engine last
                            // evaluated.
                            return all.value("Level").toString() + u' ' + all.value("Weight").toString() + u' ' + all.value("Media").toString(); },
             "Unlisted 95 Plain"}),
    [](const ::testing::TestParamInfo<RuleCase> &p) { return p.param.name; });

TEST_F(RuleEngineTest, DisabledGlossEmphasisLeavesTheFrontColourChoosable)
{
    // Builds a popup outside the fixture bundle. The value is set last, once the choices exist to
    // select from.
    const auto make = [this](const char *keyword, const PlistArray &choices, const char *value, PlistDictionary extra = {}) {
        PlistDictionary entry{{"mainKeyword", keyword}, {"control_type", "PopupButton"}, {"choices", choices}};
        entry.merge(extra);
        auto c = std::make_unique<ZOVAUI>();
        c->setControlDictionary(entry, &bundle);
        c->updateControl();
        c->setStringValue(value);
        return c;
    };
    // Each value doubles as its own display text.
    const auto choices = [](std::initializer_list<const char *> values) {
        PlistArray list;
        for (const char *v : values)
            list.push_back(PlistDictionary{{"choice", v}, {"text", v}});
        return list;
    };
    // With the modes All and SpFront the front colour becomes choosable; with SpBack it does not.
    for (const auto &[mode, frontEnabled] : {std::pair{"All", true}, std::pair{"SpFront", true}, std::pair{"SpBack", false}}) {
        // Gloss emphasis holds On, but its condition table has an entry just for Off, so the table
        // alone has nothing that could enable the front colour.
        auto gloss = make("SpTonerGlossEmphasis", choices({"On", "Off"}), "On", {{"condition", PlistDictionary{{"Off", PlistDictionary{}}}}});
        auto use = make("UseSpToner", choices({"True", "False"}), "True");
        auto useMode = make("SpTonerUseMode", choices({"All", "SpFront", "SpBack"}), mode);
        auto front = make("SpTonerSpecifyColorFront_SpTonerColorFront", choices({"c1"}), "c1");
        // Starts disabled, so that an enabled front colour can come from the engine's work alone;
        // in the SpBack round it has to stay as it is.
        front->setControlEnabled(false);
        gloss->setControlEnabled(false);
        // A new engine per round, declared after the controls and therefore destroyed before them.
        ZOVAMgr special;
        for (ZOVAUI *c : {gloss.get(), use.get(), useMode.get(), front.get()})
            special.addControl(c);
        NotifyUnit::postNotificationName("SpTonerGlossEmphasis");
        EXPECT_EQ(front->isControlEnabled(), frontEnabled) << mode;
    }
}

// Every rule table reads a Boolean the same way: a property-list boolean, or a string read as
// one; a number is not a Boolean.
TEST_F(RuleEngineTest, EveryRuleTableReadsABooleanTheSameWay)
{
    const auto popup = [this](const char *keyword, std::initializer_list<const char *> values, PlistDictionary extra = {}) {
        PlistArray choices;
        for (const char *v : values)
            choices.push_back(PlistDictionary{{"choice", v}, {"text", v}});
        PlistDictionary entry{{"mainKeyword", keyword}, {"control_type", "PopupButton"}, {"choices", choices}};
        entry.merge(extra);
        auto c = std::make_unique<ZOVAUI>();
        c->setControlDictionary(entry, &bundle);
        c->updateControl();
        // Selects the first value, so the list must not be empty.
        c->setStringValue(*values.begin());
        return c;
    };
    // The texts "YES", "true" and "1" count as true, "NO" and the empty text as false. The last
    // pair is the number 1, which is false although the text "1" is true.
    const std::vector<std::pair<PlistValue, bool>> readings{
        {true, true}, {"YES", true}, {"true", true}, {"1", true}, {false, false}, {"NO", false}, {"", false}, {1, false}};
    for (const auto &[reading, on] : readings) {
        const std::string label = reading.description().toStdString();
        // Puts the same reading into a condition, an item list, a logical sum and a hide rule, all
        // under the value On, so one post tests the four together. Item a is always true, which
        // leaves the list one enabled item when b is off.
        auto source = popup("Source", {"On"},
                            {{"condition", PlistDictionary{{"On", PlistDictionary{{"Enabled", reading},
                                                                                  {"Items", PlistDictionary{{"a", true}, {"b", reading}}}}}}},
                             {"logical_sum_condition", PlistDictionary{{"On", PlistDictionary{{"Voted", reading}}}}},
                             {"hide", PlistDictionary{{"On", PlistDictionary{{"Hidden", reading}}}}}});
        auto enabledTarget = popup("Enabled", {"x"});
        auto itemsTarget = popup("Items", {"a", "b"});
        auto votedTarget = popup("Voted", {"x"});
        auto hiddenTarget = popup("Hidden", {"x"});
        ZOVAMgr rules;
        for (ZOVAUI *c : {source.get(), enabledTarget.get(), itemsTarget.get(), votedTarget.get(), hiddenTarget.get()})
            rules.addControl(c);

        // The source already holds On, so posting its keyword is enough to evaluate all of its
        // tables.
        NotifyUnit::postNotificationName("Source");

        EXPECT_EQ(enabledTarget->isControlEnabled(), on) << "condition " << label;
        const auto *items = qobject_cast<QStandardItemModel *>(itemsTarget->popUpButton()->model());
        // Index 1 is item b, the one that carries the reading.
        EXPECT_EQ(items->item(1)->isEnabled(), on) << "condition item " << label;
        EXPECT_EQ(votedTarget->isControlEnabled(), on) << "logical sum " << label;
        // The sense is reversed here: true hides the target, where in the other tables it enables.
        EXPECT_EQ(hiddenTarget->isControlHidden(), on) << "hide " << label;
    }
}

// --- cyclic tables ------------------------------------------------------------------------------

TEST_F(RuleEngineTest, CyclicCooperationEndsWithTheValueTheCycleLeft)
{
    userSets("CycA", "y");   // CycA y -> CycB q -> CycA z, which its own evaluation has to take up
    EXPECT_EQ(valueOf("CycA"), "z");
    EXPECT_EQ(valueOf("CycB"), "q");
    // The old values must follow the cycle to its end. If CycA kept y, a later refusal would bring
    // back a value that the cycle had already replaced.
    EXPECT_EQ(control("CycA")->getOldValue(), "z");
    EXPECT_EQ(control("CycB")->getOldValue(), "q");
    // CycA is posted twice, by the user and by the rule of CycB, and finishes twice. The inner
    // post is not evaluated while the outer one runs, which is what stops the cycle, and it leaves
    // the one console line below.
    EXPECT_EQ(recorder.posts, (QStringList{"CycA", "CycB", "CycA", "done:CycB=False", "done:CycA=False", "done:CycA=False"}));
    EXPECT_EQ(console, QStringList{"### the rules of \"CycA\" are under way: not evaluated again inside their own cascade"});
}

TEST_F(RuleEngineTest, ConditionCycleEndsAndStillReachesThePanes)
{
    userSets("CondA", "True");
    // The inner post of CondA still goes out, so other observers hear it, but its rules are not
    // run again. Condition targets are posted without a finish, hence the single one at the end.
    EXPECT_EQ(recorder.posts, (QStringList{"CondA", "CondB", "CondA", "done:CondA=False"}));
    EXPECT_EQ(console.size(), 1);
    EXPECT_TRUE(control("CondB")->isControlEnabled());
}

// --- per-keyword and collective operations ------------------------------------------------------

TEST_F(RuleEngineTest, RestoreConflictionSetsTheWayOutWithoutPosting)
{
    userSets("Duplex", "True");
    recorder.posts.clear();
    // Resolves the conflict without asking and returns the other keywords it changed, in the order
    // of the restores. Posting is left to the caller, who can use the list for it.
    const std::optional<QStringList> changed = engine.setStringValueWithRestoreConfliction("Media", "Thick");
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(*changed, (QStringList{"Duplex", "Tray"}));
    EXPECT_EQ(valueOf("Media"), "Thick");
    EXPECT_EQ(valueOf("Tray"), "Manual");
    EXPECT_TRUE(recorder.posts.isEmpty());
    // An empty optional means that there was no conflict, not that the call failed: the value is
    // set all the same.
    EXPECT_FALSE(engine.setStringValueWithRestoreConfliction("Media", "Plain").has_value());
    EXPECT_EQ(valueOf("Media"), "Plain");
}

TEST_F(RuleEngineTest, ValidateBeforeChangeAsksAndYesPostsTheRestores)
{
    // Without a conflict the answer is yes at once and no alert is shown.
    EXPECT_TRUE(engine.validateBeforeChange("Media", "Plain", "Media"));
    EXPECT_TRUE(presenter().alerts().empty());

    userSets("Duplex", "True");
    recorder.posts.clear();
    // Used up in order: the first call is declined, the second accepted.
    presenter().answerAlerts({AlertAnswer::Alternate, AlertAnswer::Default});
    EXPECT_FALSE(engine.validateBeforeChange("Media", "Thick"));
    EXPECT_EQ(valueOf("Duplex"), "True");
    // The third argument is the name shown for the setting in the alert.
    EXPECT_TRUE(engine.validateBeforeChange("Media", "Thick", "Heavy stock"));
    // Index 1, because the declined call before it also recorded an alert.
    EXPECT_EQ(alertText(1), "When the following settings are made, Heavy stock cannot be set.\r"
                            "[Two-Sided]:[On]\r[Paper Tray]:[Tray 1]\r"
                            "\rDo you want to change the settings to the following?\r"
                            "[Two-Sided]:[Off]\r[Paper Tray]:[Manual Feed]\r");
    EXPECT_EQ(valueOf("Media"), "Plain") << "the value itself is not set";
    // The restores are posted and finished, but Media appears nowhere: the caller makes that
    // change itself after a yes. The declined call has added nothing to the list.
    EXPECT_EQ(recorder.posts, (QStringList{"Duplex", "done:Duplex=False", "Tray", "done:Tray=False"}));
}

TEST_F(RuleEngineTest, BackupsInTheSameSecondKeepTheirOwnKeys)
{
    // The key starts with the time to the second, which is not enough for two backups made in a
    // row, so the rest of the key must tell them apart.
    const QString first = engine.backupSettings();
    engine.setStringValue("Tray", "Tray2");
    const QString second = engine.backupSettings();
    engine.setStringValue("Tray", "Manual");
    EXPECT_NE(first, second);
    // Anchored at the start and open at the end, which leaves room for whatever makes the key
    // unique.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d").match(first).hasMatch()) << first.toStdString();
    engine.restoreSettings(second);
    EXPECT_EQ(valueOf("Tray"), "Tray2");
    engine.restoreSettings(first);
    EXPECT_EQ(valueOf("Tray"), "Tray1");
    // Moves away from the saved value, so that a second restore with the used key would show if it
    // still had any effect.
    engine.setStringValue("Tray", "Manual");
    engine.restoreSettings(first);   // deleted by its restore
    EXPECT_EQ(valueOf("Tray"), "Manual");
}

TEST_F(RuleEngineTest, DefaultsComeBackAsOneCollectiveChange)
{
    userSets("Tray", "Manual");
    recorder.posts.clear();
    engine.setDefaults();
    EXPECT_EQ(valueOf("Tray"), "Tray1");
    // The finish carries True because defaults are applied together; a False would mean that Tray
    // had been handled as a change of its own.
    EXPECT_TRUE(recorder.posts.contains("done:Tray=True"));
    EXPECT_FALSE(recorder.posts.contains("done:Tray=False"));
}

TEST_F(RuleEngineTest, ADestroyedControlDropsOutOfTheRegistry)
{
    auto extra = std::make_unique<ZOVAUI>();
    extra->setControlDictionary(control("Extra")->entry().dictionary(), &bundle);
    extra->updateControl();
    // A separate engine, since the fixture's still has its own Extra control and would go on
    // answering for the keyword.
    ZOVAMgr other;
    other.addControl(extra.get());
    // Destroys the control while the engine is alive. The engine must have forgotten the pointer
    // by the next call, or it would read freed memory.
    extra.reset();
    EXPECT_TRUE(other.getStringValue("Extra").isNull());
    EXPECT_TRUE(other.getAllValueDictionary().isEmpty());
}

// Only the keywords of secure text fields are secrets; plain text fields and other types are not.
TEST(RuleEngineRegistry, SecureKeywordsAreThoseOfSecureTextFields)
{
    Bundle controlsBundle{QStringLiteral(SETTINGS_FIXTURE_DIR "/Controls.bundle")};
    const Result<UiDefinition> definitions = UiDefinition::forBundle(controlsBundle);
    ASSERT_TRUE(definitions);
    std::vector<std::unique_ptr<ZOVAUI>> shown;
    // Declared after the controls, so it is destroyed before them.
    ZOVAMgr engine;
    for (const char *name : {"Text", "Secure", "Radio"}) {
        auto control = std::make_unique<ZOVAUI>();
        control->setEntryName(QLatin1String(name));
        control->setControlDictionary(definitions->entry(QLatin1String(name), &controlsBundle)->dictionary(), &controlsBundle);
        control->updateControl();
        engine.addControl(control.get());
        shown.push_back(std::move(control));
    }
    // The list holds the option keyword, "Secret", and not the entry name "Secure" by which the
    // control was built.
    EXPECT_EQ(engine.secureKeywords(), QStringList{QStringLiteral("Secret")});
    // Index 1 is the Secure entry, by the order of the names in the loop; changing that order
    // would remove another control.
    shown.erase(shown.begin() + 1);
    EXPECT_TRUE(engine.secureKeywords().isEmpty()) << "a destroyed field no longer counts";
}

} // namespace
