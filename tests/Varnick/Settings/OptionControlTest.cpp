/*
 * Builds controls from the entries of a fixture bundle and checks their frames, values in and out,
 * enabling, icons, notifications and console messages. A shared fixture sets the language, creates
 * the controls at a known size and clears the process-wide settings afterwards. Three
 * parameterised suites turn widget state into a string and compare it with a table, while the
 * single tests cover sequences of calls. A recorder collects posted notifications as text, and the
 * point at which it starts to listen decides whether the posts made during building are counted.
 */
#include "BottomLeftFrame.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "UiDefinition.h"
#include "ZOVACalendarPicker.h"
#include "ZOVAClockFace.h"
#include "ZOVAStepper.h"
#include "ZOVATextField.h"

#include "Bundle.h"
#include "Console.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

// The directory macro must expand to a string literal, because it is joined to the bundle name at
// compile time.
const QString controlsFixture = QStringLiteral(SETTINGS_FIXTURE_DIR "/Controls.bundle");

// Every post of the given names, with its parameter, in order.
class PostRecorder : public QObject {
public:
    // Adds one observer for one name, so a test calls it once per keyword it wants to see. Posts
    // for different names land in the same list in the order they arrive, which lets a test check
    // the order between controls.
    void listen(const QString &name)
    {
        // The line is the name, then =parameter, then /action, each suffix added when its key is
        // present. A post named Box with parameter True and action checkbox becomes
        // "Box=True/checkbox", while a post with neither stays "Radio".
        NotifyUnit::addObserver(this, [this](const Notification &n) {
            QString line = n.name;
            if (n.userInfo.contains(NotificationNames::Key::parameter))
                line += u'=' + n.userInfo.value(NotificationNames::Key::parameter).toString();
            if (n.userInfo.contains(NotificationNames::Key::action))
                line += u'/' + n.userInfo.value(NotificationNames::Key::action).toString();
            posts << line;
        }, name);
    }
    QStringList posts;
};

// A part's frame in the control's bottom-left coordinates.
QRectF frameOf(const QWidget *part, const ZOVAUI &control) { return BottomLeftFrame::fromQt(part->geometry(), control.height()); }

// Controls built from the fixture pane's entries, as the pane manager builds them.
class OptionControlTest : public ::testing::Test {
protected:
    // A language is stored before a control exists, because number fields show the decimal sign of
    // the language. Tests that need a comma call useLanguage again before they build.
    void SetUp() override { useLanguage("en"); }
    // Both settings outlive a test. The console sinks used below capture a local list by
    // reference, so a sink left in place would write to a destroyed list in a later test.
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey("AppleLanguages");
        Console::setSink(nullptr);
    }
    static void useLanguage(const char *language)
    {
        UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({language}));
    }
    // The default size is the base for the expected frames: with y counted from the bottom of a
    // 300 high control, a 24 high part at y 252 has its top at 276, one 24 row below the upper
    // edge. Name, dictionary and size are set before updateControl, which creates the parts and
    // posts the keywords.
    std::unique_ptr<ZOVAUI> build(const QString &name, int width = 400, int height = 300)
    {
        const Result<UiDefinition> definitions = UiDefinition::forBundle(bundle);
        EXPECT_TRUE(definitions);
        const std::optional<UiEntry> entry = definitions->entry(name, &bundle);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a control. A missing entry is reported by name, and the build goes
        // on with an empty dictionary.
        EXPECT_TRUE(entry.has_value()) << name.toStdString();
        auto control = std::make_unique<ZOVAUI>();
        control->resize(width, height);
        control->setEntryName(name);
        control->setControlDictionary(entry ? entry->dictionary() : PlistDictionary(), &bundle);
        control->updateControl();
        return control;
    }
    // The controls are handed the address of this bundle. As a member of the fixture it outlives
    // the controls, which are locals of the test body.
    Bundle bundle{controlsFixture};
};

// QString's arg writes whole doubles without decimals, so a frame of 24.0 reads "24" in the
// expected strings.
QString frameText(const QRectF &f) { return QStringLiteral("{%1,%2,%3,%4}").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()); }

// One row of the layout table. The measure function reduces whatever the row is about, frames or a
// height, to a string, so that one test body serves the whole table.
struct LayoutCase {
    const char *name;
    const char *entry;
    std::function<QString(const ZOVAUI &)> measure;
    QString expected;
};
// GoogleTest finds this overload by the argument type and prints the row's name in messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class Layout : public OptionControlTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, FollowsTheFramesOfTheEntry)
{
    const std::unique_ptr<ZOVAUI> control = build(GetParam().entry);
    EXPECT_EQ(GetParam().measure(*control), GetParam().expected);
}

// The expected widths fit 7 per character of the longer bound plus 14: three characters as in 100
// give 35, four as in -100 or 99.9 give 42, and five as in 0.001 give 49. The expected unit is 0
// for whole numbers and otherwise two more than the number of decimals.
QString numberField(const ZOVAUI &c)
{
    return QStringLiteral("unit %1 step %2 width %3").arg(c.textField()->unit()).arg(c.stepperPart()->increment())
        .arg(c.textField()->width());
}

// Lists the children in childControls order, measured against the parent's height. Adding y and
// height gives the top edge, which is how the rows are compared: in the paragraph case the tops
// are 300, 276 and 252, so the rows are 24 apart although the frames overlap. In the horizontal
// radio case both tops are 300, since the first child takes up no height.
QString childFrames(const ZOVAUI &c)
{
    QStringList frames;
    for (const ZOVAUI *child : c.childControls())
        frames << frameText(BottomLeftFrame::fromQt(child->geometry(), c.height()));
    return frames.join(u' ');
}

// Heights in this table differ by 24 per row: the date entry reports 203 with its title and 179
// without, and the group box 48 or 24. The last argument makes the row's name part of the test
// name, so names must be unique and contain just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, Layout, ::testing::Values(
    LayoutCase{"NumberOneDecimal", "Num_0_99.9", numberField, "unit 3 step 0.1 width 42"},
    LayoutCase{"NumberTwoDecimals", "Num_0.05_10", numberField, "unit 4 step 0.01 width 42"},
    LayoutCase{"NumberWhole", "Num_1_100", numberField, "unit 0 step 1 width 35"},
    LayoutCase{"NumberThreeDecimals", "Num_0.001_5", numberField, "unit 5 step 0.001 width 49"},
    LayoutCase{"NumberWidthFromSignedBounds", "Num_-100_100", numberField, "unit 0 step 1 width 42"},
    LayoutCase{"NumberFieldStepperAndDescription", "Num_-100_100", [](const ZOVAUI &c) {
        // The three parts are joined without gaps: the field ends at 24 + 42 = 66 where the
        // stepper starts, the stepper ends at 90 where the description starts, and 90 + 310
        // reaches the control's width of 400.
        return frameText(frameOf(c.textField(), c)) + frameText(frameOf(c.stepperPart(), c))
            + frameText(frameOf(c.descriptionLabel(), c)) + c.descriptionLabel()->text(); },
        "{24,252,42,24}{66,252,24,24}{90,252,310,24}-100 to 100"},
    LayoutCase{"TwoLineCheckBox", "TwoLineBox", [](const ZOVAUI &c) {
        // The frame and the reported height are separate figures: the box is 60 high and touches
        // the top (240 + 60 = 300), while the control reports 48, two rows of 24.
        return frameText(frameOf(c.checkBox(), c)) + QString::number(c.getControlHeight()); },
        "{24,240,376,60}48"},
    LayoutCase{"CheckBoxGroupMainNoMeasuresARowMore", "GroupBoxMainNo", [](const ZOVAUI &c) { return QString::number(c.getControlHeight()); }, "48"},
    LayoutCase{"CheckBoxGroupMainYes", "GroupBoxMainYes", [](const ZOVAUI &c) { return QString::number(c.getControlHeight()); }, "24"},
    LayoutCase{"SliderWithFiveChoices", "FiveSlider", [](const ZOVAUI &c) {
        // Five labels have four gaps of 72, so the last one starts at 48 + 4 * 72 = 336. The first
        // label starts at the left edge of the slider.
        QStringList xs;
        for (const QLabel *l : c.sliderTickLabels())
            xs << QString::number(frameOf(l, c).x());
        return frameText(frameOf(c.sliderPart(), c)) + xs.join(u','); },
        "{48,250,303,30}48,120,192,264,336"},
    LayoutCase{"DateWithTitle", "DateWithTitle", [](const ZOVAUI &c) { return QString::number(c.getControlHeight()); }, "203"},
    LayoutCase{"DateWithoutTitle", "DateWithoutTitle", [](const ZOVAUI &c) { return QString::number(c.getControlHeight()); }, "179"},
    LayoutCase{"DatePickersBelowTheTitle", "DateWithTitle", [](const ZOVAUI &c) {
        // The order of getDatePickers is part of what is checked: date field, time field,
        // calendar, clock. Calendar and clock hang from the lower edge of the fields, 97 + 155 and
        // 122 + 130 both being 252, and the clock starts where the calendar ends, at 24 + 155 =
        // 179.
        QString frames;
        for (const QWidget *p : c.getDatePickers())
            frames += frameText(frameOf(p, c));
        return frames; },
        "{46,252,110,24}{196,252,95,24}{24,97,155,155}{179,122,130,130}"},
    LayoutCase{"TextFieldWithButton", "Text", [](const ZOVAUI &c) {
        // The field ends at 24 + 257 = 281, which leaves a gap of 4 before the button at 285. The
        // button ends at 395, 5 short of the control's width.
        return frameText(frameOf(c.textField(), c)) + frameText(frameOf(c.buttonPart(), c)); },
        "{24,252,257,24}{285,252,110,24}"},
    LayoutCase{"ChildrenOnOneRowWithHolizontally", "Parent", childFrames, "{8,228,400,72} {216,228,400,72} {0,180,400,72}"},
    LayoutCase{"HRadioChildReservesNoHeight", "ParentWithHRadio", childFrames, "{0,228,400,72} {0,228,400,72}"},
    LayoutCase{"ParagraphChildShortensItselfAndTheRest", "ParentWithParagraph", childFrames,
               "{0,228,400,72} {0,222,400,54} {0,198,400,54}"}),
    [](const auto &c) { return std::string(c.param.name); });

// Value in, state shown, value out.
struct RoundTripCase {
    const char *name;
    const char *entry;
    const char *language;
    const char *before;   // set first, when given
    const char *in;
    // Display and answer are checked separately because they may differ: under a comma language
    // the field shows "1,5" while the control answers "1.5".
    std::function<QString(const ZOVAUI &)> shown;
    QString expectedShown;
    QString out;
};
void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.name; }

class RoundTrip : public OptionControlTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, ShowsTheValueAndAnswersItAgain)
{
    const RoundTripCase &c = GetParam();
    // Replaces the language stored by SetUp before the control is built, so that the build and
    // both values are handled under the language of the row.
    useLanguage(c.language);
    const std::unique_ptr<ZOVAUI> control = build(c.entry);
    // The earlier value fixes the number of decimals for the next one. After "1.0" a given "2" is
    // shown as "2.0", and "2.55" is cut back to "2.5"; the binary value of 2.55 lies slightly
    // below it, so rounding does not give 2.6.
    if (c.before)
        control->setStringValue(c.before);
    control->setStringValue(c.in);
    EXPECT_EQ(c.shown(*control), c.expectedShown);
    EXPECT_EQ(control->getStringValue(), c.out);
}

// Reports the tick and not the value, which is what tells the inverted box apart: given "True" it
// is unchecked and still answers "True".
const auto boxShown = [](const ZOVAUI &c) { return c.checkBox()->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"); };
// The part after the bar is the value the menu could not show. Given "Z", the menu stands on "Text
// A", keeps "Z" aside and answers "A"; for a known choice that part is empty.
const auto popupShown = [](const ZOVAUI &c) { return c.popUpButton()->currentText() + u'|' + c.getUnsportValue(); };
const auto fieldShown = [](const ZOVAUI &c) { return c.textField()->text(); };
// One digit per button in order, so "010" means that the second is on. The horizontal radio gives
// "00" yet still answers "2", because it holds the value without switching a button on.
const auto radioShown = [](const ZOVAUI &c) {
    QString on;
    for (const QRadioButton *b : c.radioButtons())
        on += b->isChecked() ? u'1' : u'0';
    return on;
};
// Each picker's date in seconds since 1970 (the time field's time on the date field's day); the
// calendar shows the day of its date.
const auto datesShown = [](const ZOVAUI &c) {
    const QList<QWidget *> pickers = c.getDatePickers();
    QStringList seconds;
    // The day comes from the date field, the first picker, because the time field is read for its
    // time of day alone.
    const QDate day = qobject_cast<QDateTimeEdit *>(pickers.at(0))->date();
    for (QWidget *p : pickers) {
        // QTimeEdit is derived from QDateTimeEdit, so it must be tested first. In the other order
        // a time field would take the date branch and report its own date in place of the chosen
        // day.
        if (auto *time = qobject_cast<QTimeEdit *>(p))
            seconds << QString::number(QDateTime(day, time->time()).toSecsSinceEpoch());
        else if (auto *edit = qobject_cast<QDateTimeEdit *>(p))
            seconds << QString::number(edit->dateTime().toSecsSinceEpoch());
        else if (auto *calendar = qobject_cast<ZOVACalendarPicker *>(p))
            seconds << (calendar->selectedDate() == calendar->dateTime().date() ? QString::number(calendar->dateTime().toSecsSinceEpoch())
                                                                                 : QStringLiteral("day not shown"));
        else if (auto *clock = qobject_cast<ZOVAClockFace *>(p))
            seconds << QString::number(clock->dateTime().toSecsSinceEpoch());
    }
    return seconds.join(u' ');
};
// With choices the slider position is the index of the choice, so "b" shows 1. Without choices it
// is the value itself, so "30" shows 30.
const auto sliderShown = [](const ZOVAUI &c) { return QString::number(c.sliderPart()->value()); };

// The largest date is 2147483647, the top of a signed 32-bit number. The row with 4294967296,
// which is 2 to the power 32, expects that limit and not a value wrapped round to 0.
INSTANTIATE_TEST_SUITE_P(All, RoundTrip, ::testing::Values(
    RoundTripCase{"CheckBoxFirstChoice", "Box", "en", nullptr, "True", boxShown, "checked", "True"},
    RoundTripCase{"CheckBoxSecondChoice", "Box", "en", nullptr, "False", boxShown, "unchecked", "False"},
    RoundTripCase{"CheckBoxInverted", "InvertBox", "en", nullptr, "True", boxShown, "unchecked", "True"},
    RoundTripCase{"PopupAfterAChoiceWithoutItem", "Popup", "en", nullptr, "C", popupShown, "Text C|", "C"},
    RoundTripCase{"PopupAfterASeparator", "Popup", "en", nullptr, "D", popupShown, "Text D|", "D"},
    RoundTripCase{"PopupUnsupportedValue", "Popup", "en", nullptr, "Z", popupShown, "Text A|Z", "A"},
    RoundTripCase{"RadioButton", "Radio", "en", nullptr, "2", radioShown, "010", "2"},
    RoundTripCase{"Text", "Text", "en", nullptr, "job 42", fieldShown, "job 42", "job 42"},
    RoundTripCase{"SecureText", "Secure", "en", nullptr, "s3cret", fieldShown, "s3cret", "s3cret"},
    RoundTripCase{"NumberUnderTheDecimalComma", "Number", "de", nullptr, "1.5", fieldShown, "1,5", "1.5"},
    RoundTripCase{"NumberGivenWithTheComma", "Number", "it", nullptr, "1,5", fieldShown, "1,5", "1.5"},
    RoundTripCase{"NumberWholeGivenToOneDecimal", "Number", "en", "1.0", "2", fieldShown, "2.0", "2.0"},
    RoundTripCase{"NumberSameDecimals", "Number", "en", "1.0", "2.5", fieldShown, "2.5", "2.5"},
    RoundTripCase{"NumberMoreDecimalsReformatted", "Number", "en", "1.0", "2.55", fieldShown, "2.5", "2.5"},
    RoundTripCase{"DateZero", "DateWithTitle", "en", nullptr, "0", datesShown, "0 0 0 0", "0"},
    RoundTripCase{"DateLatestAllowed", "DateWithTitle", "en", nullptr, "2147483647", datesShown,
                  "2147483647 2147483647 2147483647 2147483647", "2147483647"},
    RoundTripCase{"DateBeyondIsHeldAtTheLatest", "DateWithTitle", "en", nullptr, "4294967296", datesShown,
                  "2147483647 2147483647 2147483647 2147483647", "2147483647"},
    RoundTripCase{"HorizontalRadioHoldsAPlainValue", "HRadio", "en", nullptr, "2", radioShown, "00", "2"},
    RoundTripCase{"SliderChoice", "ChoiceSlider", "en", nullptr, "b", sliderShown, "1", "b"},
    RoundTripCase{"SliderWithoutChoices", "PlainSlider", "en", nullptr, "30", sliderShown, "30", "30"}),
    [](const auto &c) { return std::string(c.param.name); });

// Entries that give no sensible answer by the letter get a decided one.
struct DegenerateCase {
    const char *name;
    const char *entry;
    // Takes the control as non-const, unlike the functions of the other tables, because several
    // rows change it before they read the answer.
    std::function<QString(ZOVAUI &)> act;
    QString expected;
};
void PrintTo(const DegenerateCase &c, std::ostream *os) { *os << c.name; }

class DegenerateEntry : public OptionControlTest, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegenerateEntry, HasADecidedAnswer)
{
    const std::unique_ptr<ZOVAUI> control = build(GetParam().entry);
    EXPECT_EQ(GetParam().act(*control), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, DegenerateEntry, ::testing::Values(
    DegenerateCase{"SliderWithOneChoice", "OneChoiceSlider", [](ZOVAUI &c) {
        // A single choice leaves no gap over which to spread labels, and its label stands at 48,
        // where the first of five labels stands too.
        return QString::number(frameOf(c.sliderTickLabels().at(0), c).x()) + u'|' + c.getStringValue(); }, "48|only"},
    DegenerateCase{"CheckBoxWithOneChoiceUnchecked", "OneChoiceBox", [](ZOVAUI &c) {
        // An unchecked box normally answers its second choice. With one choice there is none, so
        // the value set before is answered.
        c.setValue("kept");
        c.checkBox()->setChecked(false);
        return c.getStringValue(); }, "kept"},
    DegenerateCase{"PopupWithoutItems", "EmptyPopup", [](ZOVAUI &c) {
        // With no item to fall back on, the value is both kept as the answer and reported as
        // unsupported. A menu that has items answers its first item in that case.
        c.setStringValue("x");
        return c.getStringValue() + u'|' + c.getUnsportValue(); }, "x|x"},
    DegenerateCase{"RadioWithNoButtonOn", "Radio", [](ZOVAUI &c) {
        // Null and empty are kept apart here: a null answer becomes "none", while an empty string
        // would be returned as it is and fail the row.
        return c.getStringValue().isNull() ? QStringLiteral("none") : c.getStringValue(); }, "none"},
    DegenerateCase{"RadioWithoutChoicesHasNoRows", "EmptyRadio", [](ZOVAUI &c) { return QString::number(c.getControlHeight()); }, "24"},
    DegenerateCase{"PopupListEntriesShorterThanTwo", "Popup", [](ZOVAUI &c) {
        // Three rows go in and one item comes out: just the row with both a title and a value is
        // taken, so the count is 1 and its data "L".
        c.setPopupButtonArray({{"only title"}, {"Left", "L"}, {}});
        return QString::number(c.popUpButton()->count()) + c.popUpButton()->itemData(0).toString(); }, "1L"}),
    [](const auto &c) { return std::string(c.param.name); });

// Each source name keeps its own vote, and one vote against is enough. After A and B both disable,
// A's consent changes nothing until B consents as well.
TEST_F(OptionControlTest, DisablingSourcesAreAnded)
{
    const std::unique_ptr<ZOVAUI> control = build("Box");
    control->setEnabledFrom(false, "A");
    control->setEnabledFrom(false, "B");
    control->setEnabledFrom(true, "A");
    EXPECT_FALSE(control->isControlEnabled());
    control->setEnabledFrom(true, "B");
    EXPECT_TRUE(control->isControlEnabled());
}

// These votes work the other way round: one source in favour is enough, so the control stays
// enabled after A withdraws and is disabled when B withdraws too.
TEST_F(OptionControlTest, EnablingSourcesAreOredIntoOneDisablingSource)
{
    const std::unique_ptr<ZOVAUI> control = build("Box");
    control->setEnabledPositivelyFrom(true, "A");
    control->setEnabledPositivelyFrom(true, "B");
    control->setEnabledPositivelyFrom(false, "A");
    EXPECT_TRUE(control->isControlEnabled());
    control->setEnabledPositivelyFrom(false, "B");
    EXPECT_FALSE(control->isControlEnabled());
    // The combined result is held as an ordinary disabling source under this name. Setting that
    // source to true therefore enables the control again, although neither A nor B is in favour.
    control->setEnabledFrom(true, "logical_sum_condition");
    EXPECT_TRUE(control->isControlEnabled());
}

TEST_F(OptionControlTest, DisablingTheSelectedItemSelectsTheFirstEnabledAndPostsOnce)
{
    const std::unique_ptr<ZOVAUI> control = build("Popup");
    control->setStringValue("A");
    // Created after the first selection, so that the post expected below comes from the disabling
    // alone.
    PostRecorder recorder;
    recorder.listen("Popup");
    // The string "NO" counts as false like the boolean, so A and C are both out and D is selected.
    // Enabling A again later does not move the selection back.
    control->setEnabledByDictionary(PlistDictionary{{"A", false}, {"C", "NO"}, {"D", true}});
    EXPECT_EQ(control->popUpButton()->currentText(), "Text D");
    EXPECT_EQ(recorder.posts, QStringList{"Popup=D"});
    control->setEnabledByDictionary(PlistDictionary{{"A", true}, {"D", true}});   // the selection stays enabled
    EXPECT_EQ(recorder.posts.size(), 1);
}

TEST_F(OptionControlTest, BuildingPostsChildrenFirstThenTheParentEachOnce)
{
    // The recorder has to listen before build, because the posts are made while updateControl
    // runs.
    PostRecorder recorder;
    for (const char *name : {"Parent", "ChildA", "ChildB", "ChildC"})
        recorder.listen(name);
    const std::unique_ptr<ZOVAUI> control = build("Parent");
    EXPECT_EQ(recorder.posts, QStringList({"ChildA", "ChildB", "ChildC", "Parent"}));
    EXPECT_EQ(control->getChildZOVAUI("ChildC")->getStringValue(), "True");   // its default
}

TEST_F(OptionControlTest, UserActionsPostTheKeywordWithTheirInformation)
{
    PostRecorder recorder;
    for (const char *name : {"Box", "Popup", "PreflightMode", "PreflightModeCO", "Radio", "Text_Button"})
        recorder.listen(name);
    const std::unique_ptr<ZOVAUI> box = build("Box");
    const std::unique_ptr<ZOVAUI> popup = build("Popup");
    const std::unique_ptr<ZOVAUI> preflight = build("Preflight");
    const std::unique_ptr<ZOVAUI> radio = build("Radio");
    const std::unique_ptr<ZOVAUI> text = build("Text");
    // Building has already posted these keywords; clearing the list leaves the posts of the user
    // actions below.
    recorder.posts.clear();

    box->checkBox()->click();
    // Changing the index in code does not make QComboBox emit activated, the signal of a user's
    // choice, so the action is called by hand.
    popup->popUpButton()->setCurrentIndex(1);
    popup->popupButtonAction();
    preflight->popUpButton()->setCurrentIndex(1);
    preflight->popupButtonAction();
    radio->radioButtons().at(2)->click();
    text->buttonPart()->click();

    // The posts differ in what they carry: the check box sends value and action, the menu its
    // value, and the radio and the text button just the name. For the radio the chosen value has
    // to be read from the control. The preflight menu posts a second keyword after its own.
    EXPECT_EQ(recorder.posts, QStringList({"Box=True/checkbox", "Popup=C", "PreflightMode=Off", "PreflightModeCO", "Radio",
                                           "Text_Button"}));
    EXPECT_EQ(radio->getStringValue(), "3");
}

TEST_F(OptionControlTest, APickedDateIsTakenByTheOtherPickersAndPosted)
{
    const std::unique_ptr<ZOVAUI> control = build("DateWithTitle");
    control->show();
    // Puts the four pickers on the same known moment, before the recorder exists so that this is
    // not counted as a post.
    control->setStringValue("0");
    PostRecorder recorder;
    recorder.listen("Date1");
    auto *clock = qobject_cast<ZOVAClockFace *>(control->getDatePickers().at(3));
    ASSERT_NE(clock, nullptr);
    // The click lands 40 to the right of the centre, where the minute hand points at 15.
    QTest::mouseClick(clock, Qt::LeftButton, {}, QPoint(clock->width() / 2 + 40, clock->height() / 2));   // a quarter past
    EXPECT_EQ(recorder.posts, QStringList{"Date1"});
    EXPECT_EQ(clock->dateTime().time().minute(), 15);
    const QStringList shown = datesShown(*control).split(u' ');
    // The four pickers agree when the first value occurs four times in the list.
    EXPECT_EQ(shown.count(shown.first()), 4) << shown.join(u' ').toStdString();
}

TEST_F(OptionControlTest, IconsFollowTheValue)
{
    const std::unique_ptr<ZOVAUI> box = build("IconBox");
    box->show();
    ASSERT_NE(box->trueIconView(), nullptr);
    // The icon fills the 24 wide margin left of the check box and touches the top edge, 276 + 24
    // being 300.
    EXPECT_EQ(frameText(frameOf(box->trueIconView(), *box)), "{0,276,24,24}");
    EXPECT_TRUE(box->trueIconView()->isHidden());   // the initial value is the second choice
    EXPECT_EQ(box->falseIconView()->pixmap().size(), QSize(16, 16));   // 32 by 20 drawn into 16 by 16
    box->checkBox()->click();
    EXPECT_FALSE(box->trueIconView()->isHidden());
    EXPECT_TRUE(box->falseIconView()->isHidden());
    EXPECT_TRUE(box->getChildZOVAUI("Text")->isControlEnabled());
    box->checkBox()->click();
    EXPECT_FALSE(box->getChildZOVAUI("Text")->isControlEnabled());

    const std::unique_ptr<ZOVAUI> radio = build("IconRadio");
    ASSERT_NE(radio->groupIconView(), nullptr);
    // Compared as images, because QPixmap offers no comparison by content.
    const QImage first = radio->groupIconView()->pixmap().toImage();
    radio->radioButtons().at(1)->click();
    EXPECT_NE(radio->groupIconView()->pixmap().toImage(), first);

    const std::unique_ptr<ZOVAUI> popup = build("IconPopup");
    EXPECT_FALSE(popup->popUpButton()->itemIcon(0).isNull());
    EXPECT_TRUE(popup->popUpButton()->itemIcon(1).isNull());

    const std::unique_ptr<ZOVAUI> slider = build("IconSlider");
    ASSERT_NE(slider->sliderMaxIconView(), nullptr);
    // The icons stand at the two ends of the slider: the left one ends at 24 + 24 = 48, and the
    // right one starts at 351, which is 48 plus the slider width of 303 seen in the layout table.
    EXPECT_EQ(frameText(frameOf(slider->sliderMinIconView(), *slider)), "{24,258,24,24}");
    EXPECT_EQ(frameText(frameOf(slider->sliderMaxIconView(), *slider)), "{351,258,24,24}");
    // A single icon goes to the minimum end, and no view is made for the other end.
    const std::unique_ptr<ZOVAUI> single = build("OneIconSlider");
    EXPECT_EQ(single->sliderMaxIconView(), nullptr);
    EXPECT_FALSE(single->sliderMinIconView()->pixmap().isNull());
}

// Setting a radio value leaves work for the next turn of the event loop. The first control is
// destroyed before that turn, so the work must be dropped with it; the second one lives on and
// must end up with its third button on.
TEST_F(OptionControlTest, TheScheduledRadioSelectionNeverReachesADestroyedControl)
{
    std::unique_ptr<ZOVAUI> radio = build("Radio");
    radio->setStringValue("2");
    radio.reset();
    QCoreApplication::processEvents();   // the next turn of the event loop
    const std::unique_ptr<ZOVAUI> again = build("Radio");
    again->setStringValue("3");
    QCoreApplication::processEvents();
    EXPECT_TRUE(again->radioButtons().at(2)->isChecked());
}

TEST_F(OptionControlTest, NumberFieldBoundsStepperAndRestoredValues)
{
    useLanguage("fr");
    const std::unique_ptr<ZOVAUI> control = build("Num_-100_100");
    // The bounds are rounded by the whole-number format, so 7.5 becomes 8 in the description, and
    // the stepper must use the same 8 as its maximum.
    control->updateMin(-5, 7.5);
    EXPECT_EQ(control->descriptionLabel()->text(), "-5 to 8");   // whole numbers: "%.0f"
    EXPECT_EQ(control->stepperPart()->maximum(), 8);
    control->setStringValue("3");
    control->stepperPart()->stepUp();
    EXPECT_EQ(control->textField()->text(), "4");
    control->stepperPart()->setValue(7);
    control->stepperPart()->stepUp();   // held at the maximum
    EXPECT_EQ(control->getStringValue(), "8");
    // True means that nothing is missing: the field has text or is disabled. An empty field counts
    // as missing just while it is enabled.
    EXPECT_TRUE(control->isEmptycheck());
    control->textField()->setText("");
    EXPECT_FALSE(control->isEmptycheck());
    control->textField()->setEnabled(false);
    EXPECT_TRUE(control->isEmptycheck());

    // The print options are static and shared by the controls. This control finds its value under
    // "Num5", not under its entry name, and takes it as the old value; the box finds nothing and
    // answers false.
    ZOVAUI::setUpdateWithPrintOption(PlistDictionary{{"Num5", "6"}});
    EXPECT_TRUE(control->updateWithPrintOption());
    EXPECT_EQ(control->getOldValue(), "6");
    const std::unique_ptr<ZOVAUI> other = build("Box");
    EXPECT_FALSE(other->updateWithPrintOption());
    // Takes the shared options away again, so that they do not reach the tests that run later in
    // the same process.
    ZOVAUI::setUpdateWithPrintOption(std::nullopt);
    EXPECT_FALSE(control->updateWithPrintOption());
}

TEST_F(OptionControlTest, TypingMovesTheStepperAndTheEndOfEditingPostsTheKeyword)
{
    useLanguage("es");
    const std::unique_ptr<ZOVAUI> control = build("Number");
    control->show();
    control->textField()->setFocus();
    // Empties the field first, so that the typed characters form the whole text and are not added
    // to the initial value.
    control->textField()->setText(QString());
    PostRecorder recorder;
    recorder.listen("Number");
    QTest::keyClicks(control->textField(), "2,5");
    EXPECT_EQ(control->stepperPart()->value(), 2.5);   // read with the comma as a point
    EXPECT_TRUE(recorder.posts.isEmpty());
    QTest::keyClick(control->textField(), Qt::Key_Return);
    EXPECT_EQ(recorder.posts, QStringList({"Number", "Number"}));   // the control's action, then the field
    EXPECT_EQ(control->getStringValue(), "2.5");
    // One step of 0.1 from 2.5 gives 2.6, and the stepper writes it back with the comma of the
    // language.
    control->stepperPart()->stepUp();
    EXPECT_EQ(control->textField()->text(), "2,6");
}

TEST_F(OptionControlTest, RemovingAllPartsLeavesAnEmptyControl)
{
    const std::unique_ptr<ZOVAUI> control = build("Parent");
    control->controlRemoveAll();
    EXPECT_TRUE(control->childControls().isEmpty());
    // The search goes through the whole widget tree and no event loop runs in between, so parts
    // released with deleteLater would still be found here.
    EXPECT_TRUE(control->findChildren<QWidget *>().isEmpty());
    EXPECT_TRUE(control->getConflictDictionary().isEmpty());
    EXPECT_EQ(control->bundle(), nullptr);
}

TEST_F(OptionControlTest, ChildrenFollowTheEnablingChoice)
{
    const std::unique_ptr<ZOVAUI> control = build("EnablingBox");
    ZOVAUI *child = control->getChildZOVAUI("Text");
    ASSERT_NE(child, nullptr);
    control->setStringValue("False");
    EXPECT_FALSE(child->isControlEnabled());
    control->setStringValue("True");
    EXPECT_TRUE(child->isControlEnabled());
}

TEST_F(OptionControlTest, HidingAndPdeDisablingActOnTheParts)
{
    const std::unique_ptr<ZOVAUI> radio = build("Radio");
    // A top-level widget counts as hidden until it is first shown. Without this call the last
    // check of the test would fail whatever setControlHidden does.
    radio->show();
    radio->disableForPDE();
    // Just the third button is disabled while the first stays usable, so the call acts on single
    // choices and not on the whole control.
    EXPECT_FALSE(radio->radioButtons().at(2)->isEnabled());
    EXPECT_TRUE(radio->radioButtons().at(0)->isEnabled());
    radio->setControlHidden(true);
    EXPECT_TRUE(radio->isControlHidden());
    EXPECT_TRUE(radio->titleLabel()->isHidden());
    EXPECT_FALSE(radio->isHidden());   // the view itself keeps its state
}

// A hidden entry hides its parts one by one, but the date pickers are left out of this. The
// transparent box is a third case: it is drawn with zero opacity and still changes its value when
// clicked.
TEST_F(OptionControlTest, HiddenEntriesAndTheTransparentCheckBox)
{
    const std::unique_ptr<ZOVAUI> number = build("HiddenNumber");
    EXPECT_TRUE(number->isControlHidden());
    EXPECT_TRUE(number->stepperPart()->isHidden());
    EXPECT_TRUE(number->titleLabel()->isHidden());
    const std::unique_ptr<ZOVAUI> date = build("HiddenDate");
    for (const QWidget *picker : date->getDatePickers())
        EXPECT_FALSE(picker->isHidden());   // the pickers keep their state

    const std::unique_ptr<ZOVAUI> box = build("TransparentBox");
    box->show();
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(box->checkBox()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->opacity(), 0.0);
    box->checkBox()->click();   // still clickable
    EXPECT_EQ(box->getStringValue(), "Yes");
}

// An entry that names itself as a child would nest without end. The chain is expected to stop two
// levels below the outer control, with one console line for each of the three children skipped on
// the way.
TEST_F(OptionControlTest, ASelfReferencingOrMissingChildIsSkipped)
{
    QStringList console;
    Console::setSink([&console](const QString &line) { console << line; });
    const std::unique_ptr<ZOVAUI> control = build("SelfParent");
    ASSERT_EQ(control->childControls().size(), 1);
    const ZOVAUI *loop1 = control->childControls().first();
    ASSERT_EQ(loop1->childControls().size(), 1);
    EXPECT_TRUE(loop1->childControls().first()->childControls().isEmpty());
    EXPECT_EQ(console.size(), 3) << console.join('\n').toStdString();
    for (const QString &line : console)
        EXPECT_TRUE(line.startsWith("###"));
}

TEST_F(OptionControlTest, OldValueDisplayTextsAndCheckBoxQueries)
{
    const std::unique_ptr<ZOVAUI> popup = build("EmptyPopup");
    popup->updateOldValue();
    EXPECT_TRUE(popup->getOldValue().isNull());   // no "(null)" text

    const std::unique_ptr<ZOVAUI> box = build("Box");
    box->setStringValue("True");
    // Asks for the text of a choice other than the current one, which must leave the value alone.
    EXPECT_EQ(box->getOptionText("False"), "Text False");
    EXPECT_EQ(box->getStringValue(), "True");   // the display text did not become the value
    EXPECT_EQ(box->getSelectedOptionText(), "Text True");

    QStringList console;
    Console::setSink([&console](const QString &line) { console << line; });
    const std::unique_ptr<ZOVAUI> radio = build("Radio");
    // A control without a check box answers true and writes one line. The setter writes the same
    // line and does nothing else that is checked here.
    EXPECT_TRUE(radio->checkBoxState());
    radio->setCheckBoxState(false);
    EXPECT_EQ(console, QStringList({"###checkbox object is invalid", "###checkbox object is invalid"}));
    radio->removePopupButtonArray({});
    EXPECT_EQ(console.size(), 2);   // not a pop-up menu: nothing
    const std::unique_ptr<ZOVAUI> popupWithItems = build("Popup");
    popupWithItems->addPopupButtonArray({});
    // An empty list is reported when adding to a real menu, while the removal on the radio above
    // stays silent.
    EXPECT_EQ(console.last(), "##### Invalid list!");
    popupWithItems->removePopupButtonArray({"A", "C"});
    EXPECT_EQ(popupWithItems->popUpButton()->count(), 3);   // B, the separator's choice and D, from the choices
    // The type is worked out from the dictionary alone, without a control. A default choice and
    // two choices make a check box, even though the choice dictionaries are empty.
    EXPECT_EQ(ZOVAUI::getMainKeywordType(PlistDictionary{{"E", PlistDictionary{{"defchoice", "True"},
        {"choices", PlistArray{PlistValue(PlistDictionary()), PlistValue(PlistDictionary())}}}}}, "E"), "checkbox");
}
}
