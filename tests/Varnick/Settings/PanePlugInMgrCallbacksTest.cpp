/*
 * Tests the calls that panes make on the pane manager: finding and configuring controls, reading
 * values from plain Qt widgets, filling menus, delayed actions, building a pane and loading
 * images. A common fixture prepares the manager, and the tests create their widgets under a parent
 * on the stack that deletes them. Configured controls pass through a chain: the tool tip names the
 * entry, set-up applies it, registration makes the value reachable by keyword, and building a pane
 * then posts the keywords. Values read from ordinary widgets come from the plist object attached
 * to them or else from their own state.
 */
#include "PanePlugInMgrFixture.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "NotifyUnit.h"
#include "PasswordScrambler.h"
#include "RepresentedObject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <functional>

namespace {

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

const QString controlsFixture = QStringLiteral(SETTINGS_FIXTURE_DIR "/Controls.bundle");

class PanePlugInMgrCallbacks : public PanePlugInMgrFixture {
protected:
    // The base set-up has to run before make. The tests then use manager without creating it
    // themselves.
    void SetUp() override
    {
        PanePlugInMgrFixture::SetUp();
        make();
    }
    // The parent owns the control, so tests hold plain pointers and delete nothing. The tool tip
    // carries the entry name that set-up reads; without one the control stays unconfigured.
    ZOVAUI *control(QWidget *parent, const QString &toolTip = QString())
    {
        auto *made = new ZOVAUI(parent);
        made->setToolTip(toolTip);
        return made;
    }
};

// Builds a control directly in the view, one on a tab page, one on a page of a tab widget inside
// that page, one in a group box and one in a plain widget. The first three are expected, outer
// before inner; the last two are not looked for.
TEST_F(PanePlugInMgrCallbacks, ControlSearchGoesThroughTabWidgetsButNotIntoOtherContainers)
{
    QWidget view;
    ZOVAUI *direct = control(&view);
    auto *tabs = new QTabWidget(&view);
    auto *page = new QWidget;
    ZOVAUI *onPage = control(page);
    auto *inner = new QTabWidget(page);
    auto *innerPage = new QWidget;
    ZOVAUI *onInnerPage = control(innerPage);
    inner->addTab(innerPage, "inner");
    // addTab takes over the page, which was created without a parent, so the nested widgets are
    // deleted with the view.
    tabs->addTab(page, "outer");
    auto *box = new QGroupBox(&view);
    control(box);
    auto *plain = new QWidget(&view);
    control(plain);

    EXPECT_EQ(manager->getZOVAUIControls(&view), QList<ZOVAUI *>({direct, onPage, onInnerPage}));
    EXPECT_TRUE(manager->getZOVAUIControls(nullptr).isEmpty());
}

TEST_F(PanePlugInMgrCallbacks, SetUpConfiguresControlsByTheirToolTipAndClearsIt)
{
    const Bundle controls(controlsFixture);
    const Result<PlistDictionary> definitions =
        PropertyList::readDictionaryFile(controlsFixture + "/Contents/Resources/UI.plist");
    ASSERT_TRUE(definitions);
    QWidget view;
    ZOVAUI *box = control(&view, "Box");
    ZOVAUI *popup = control(&view, "Popup");
    // Has no tool tip and so names no entry. It must be passed over without making the whole
    // set-up fail: the call succeeds and the output holds two controls.
    ZOVAUI *bare = control(&view);
    const QList<ZOVAUI *> all{box, popup, bare};
    QHash<QString, ZOVAUI *> output;

    ASSERT_TRUE(manager->setupZOVAUIControls(&all, &definitions.value(), &output, &controls));

    EXPECT_EQ(box->mainKeyword(), "Box");
    EXPECT_EQ(popup->mainKeyword(), "Popup");
    EXPECT_TRUE(bare->mainKeyword().isEmpty());
    EXPECT_EQ(output.size(), 2);
    EXPECT_EQ(output.value("Box"), box);
    EXPECT_EQ(output.value("Popup"), popup);
    // The name is taken out of the tool tip once it has been used, so it does not appear when the
    // pointer rests on the control.
    EXPECT_TRUE(box->toolTip().isEmpty());
    EXPECT_TRUE(popup->toolTip().isEmpty());
    EXPECT_EQ(manager->getZOVAUIOneControl(all, "Popup"), popup);

    // The controls, the definitions and the output are passed as pointers, and a null for any of
    // the three makes the call answer false.
    EXPECT_FALSE(manager->setupZOVAUIControls(nullptr, &definitions.value(), &output, &controls));
    EXPECT_FALSE(manager->setupZOVAUIControls(&all, nullptr, &output, &controls));
    EXPECT_FALSE(manager->setupZOVAUIControls(&all, &definitions.value(), nullptr, &controls));
}

// One row per kind of control and state. The function returns a QObject and not a QWidget because
// a button group, which stands for a matrix, is not a widget.
struct ControlValueCase {
    const char *name;
    // Makes the control (owned by the parent) and answers the object to read.
    std::function<QObject *(QWidget *parent)> make;
    PlistValue expected;
};
void PrintTo(const ControlValueCase &c, std::ostream *os) { *os << c.name; }

// Builds the object that sliders and buttons carry: a dictionary whose "optionKeywords" holds the
// keywords in the given order. The position in that array decides the answer.
PlistValue keywords(std::initializer_list<const char *> values)
{
    PlistArray array;
    for (const char *value : values)
        array.push_back(PlistValue(value));
    return PlistDictionary{{"optionKeywords", array}};
}

// A null object leaves the button with nothing attached, which is a case of its own: the button
// then answers its on state as a boolean and not a keyword.
QAbstractButton *button(QWidget *parent, bool on, const PlistValue &object)
{
    auto *made = new QCheckBox(parent);
    made->setChecked(on);
    if (!object.isNull())
        setRepresentedObject(made, object);
    return made;
}

QSlider *slider(QWidget *parent, int value, const PlistValue &object)
{
    auto *made = new QSlider(parent);
    // The range goes beyond the three keywords used in the table, so the slider can really stand
    // at 3 and the position outside the array can be tested.
    made->setRange(0, 10);
    made->setValue(value);
    setRepresentedObject(made, object);
    return made;
}

// Sliders count the keywords from the end: with three, value 0 gives index 2 and "c", value 2
// gives index 0 and "a", and value 3 falls before the start and gives a null value. Buttons use
// index 0 for off and 1 for on, so a switched-on button with one keyword has no answer either.
const ControlValueCase controlValueCases[] = {
    {"PopupSelectedItem", [](QWidget *p) -> QObject * {
         auto *popup = new QComboBox(p);
         // The keyword travels as the item's user data, a plist dictionary wrapped in a QVariant.
         // The answer is its "optionKeyword", not the visible text.
         popup->addItem("one", QVariant::fromValue(PlistValue(PlistDictionary{{"optionKeyword", "One"}})));
         popup->addItem("two", QVariant::fromValue(PlistValue(PlistDictionary{{"optionKeyword", "Two"}})));
         popup->setCurrentIndex(1);
         return popup;
     }, PlistValue("Two")},
    {"PopupWithoutSelection", [](QWidget *p) -> QObject * { return new QComboBox(p); }, PlistValue()},
    {"SliderCountsFromTheEnd", [](QWidget *p) -> QObject * { return slider(p, 0, keywords({"a", "b", "c"})); },
     PlistValue("c")},
    {"SliderAtTheTop", [](QWidget *p) -> QObject * { return slider(p, 2, keywords({"a", "b", "c"})); }, PlistValue("a")},
    {"SliderOutsideItsArray", [](QWidget *p) -> QObject * { return slider(p, 3, keywords({"a", "b", "c"})); },
     PlistValue()},
    {"ButtonOnTakesSecond", [](QWidget *p) -> QObject * { return button(p, true, keywords({"Off", "On"})); },
     PlistValue("On")},
    {"ButtonOffTakesFirst", [](QWidget *p) -> QObject * { return button(p, false, keywords({"Off", "On"})); },
     PlistValue("Off")},
    {"ButtonWithAShortArray", [](QWidget *p) -> QObject * { return button(p, true, keywords({"Only"})); }, PlistValue()},
    {"ButtonWithoutArray", [](QWidget *p) -> QObject * { return button(p, true, PlistValue()); }, PlistValue(true)},
    {"TextFieldText", [](QWidget *p) -> QObject * { return new QLineEdit("typed", p); }, PlistValue("typed")},
    {"TextFieldStringObject", [](QWidget *p) -> QObject * {
         auto *field = new QLineEdit("shown", p);
         // An attached string takes precedence over the text in the field, so "held" is answered
         // although "shown" is on display.
         setRepresentedObject(field, PlistValue("held"));
         return field;
     }, PlistValue("held")},
    {"MatrixSelectedCell", [](QWidget *p) -> QObject * {
         auto *group = new QButtonGroup(p);
         auto *first = new QRadioButton(p);
         auto *second = new QRadioButton(p);
         // Just the second button carries a keyword, so the answer can come from nowhere but the
         // checked one.
         setRepresentedObject(second, PlistValue("Second"));
         group->addButton(first);
         group->addButton(second);
         second->setChecked(true);
         return group;
     }, PlistValue("Second")},
    {"MatrixWithoutSelection", [](QWidget *p) -> QObject * { return new QButtonGroup(p); }, PlistValue()},
    {"AnythingElse", [](QWidget *p) -> QObject * { return new QWidget(p); }, PlistValue()},
};

class ControlValue : public PanePlugInMgrCallbacks, public ::testing::WithParamInterface<ControlValueCase> {};

TEST_P(ControlValue, ByControlKind)
{
    // Deletes the control or button group made by the row when the test ends.
    QWidget parent;
    EXPECT_EQ(manager->getValueFromControl(GetParam().make(&parent)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, ControlValue, ::testing::ValuesIn(controlValueCases),
                         test_support::CaseName());

TEST_F(PanePlugInMgrCallbacks, ASecureFieldIsReadOnlyScrambled)
{
    QLineEdit secret("s3cret!");
    // The echo mode is the sole difference from the plain text field in the table, which answers
    // its text unchanged.
    secret.setEchoMode(QLineEdit::Password);

    const QString value = manager->getValueFromControl(&secret).toString();

    EXPECT_FALSE(value.contains("s3cret"));
    // Decrypting with the scrambler's own key gives back the typed text, which shows that the
    // value is complete and not merely masked.
    EXPECT_EQ(PasswordScrambler::decryptString(PasswordScrambler::scramblerKey(), value), QString("s3cret!"));
    EXPECT_EQ(manager->getValueFromControl(nullptr), PlistValue());
}

// Text the scrambler refuses (a character outside 1-127) gives no value at all: never the text.
TEST_F(PanePlugInMgrCallbacks, ASecureFieldWhoseTextCannotBeScrambledGivesNothing)
{
    // The two texts cover both ends of the permitted range: the first has a character with code
    // 233, above 127, and the second has a zero in the middle.
    for (const QString &text : {QStringLiteral("geheim\u00e9"), QStringLiteral("secret") + QChar(0) + QStringLiteral("x")}) {
        QLineEdit secret(text);
        secret.setEchoMode(QLineEdit::Password);
        // Makes sure that the scrambler does refuse the text. If it accepted it, the checks below
        // would no longer test the refusal.
        ASSERT_FALSE(PasswordScrambler::encryptString(PasswordScrambler::scramblerKey(), text)) << "the scrambler refuses it";
        const PlistValue value = manager->getValueFromControl(&secret);
        EXPECT_EQ(value, PlistValue());
        EXPECT_FALSE(value.toString().contains(text.left(6)));
    }
}

TEST_F(PanePlugInMgrCallbacks, MenuItemsCarryTheirKeywords)
{
    QComboBox menu;
    manager->addMenuItem(&menu, "Profile", "Profile 1", "Prof1");
    // A null menu is accepted and ignored, so the count below remains 1.
    manager->addMenuItem(nullptr, "Profile", "Profile 2", "Prof2");
    manager->setMenuItem(&menu, 0, "Profile", QString(), "Other");   // not all four given: unchanged

    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.itemText(0), "Profile 1");
    EXPECT_EQ(manager->representedObjectOfMenuItem(&menu, 0, "optionKeyword"), PlistValue("Prof1"));
    EXPECT_EQ(manager->representedObjectOfMenuItem(&menu, 0, "mainKeyword"), PlistValue("Profile"));
    // Index 1 is past the last item and gives a null value.
    EXPECT_EQ(manager->representedObjectOfMenuItem(&menu, 1, "mainKeyword"), PlistValue());
    // An item added through the manager is read back by the same path as the menu rows of the
    // value table.
    EXPECT_EQ(manager->getValueFromControl(&menu), PlistValue("Prof1"));
}

TEST_F(PanePlugInMgrCallbacks, RegisteredControlsServeValuesThroughTheEngine)
{
    const Bundle controls(controlsFixture);
    const Result<PlistDictionary> definitions =
        PropertyList::readDictionaryFile(controlsFixture + "/Contents/Resources/UI.plist");
    ASSERT_TRUE(definitions);
    QWidget view;
    const QList<ZOVAUI *> all{control(&view, "Popup")};
    QHash<QString, ZOVAUI *> output;
    ASSERT_TRUE(manager->setupZOVAUIControls(&all, &definitions.value(), &output, &controls));
    // Set-up alone configures the control. This call registers it with the manager, after which it
    // can be reached by its keyword.
    manager->setZovaUiToZovaMgr(all.first());

    manager->setStringValue("C", "Popup");

    EXPECT_EQ(manager->getStringValueFromKey("Popup"), "C");
    // An unknown keyword gives a null string, which callers can tell apart from a control whose
    // value is empty.
    EXPECT_TRUE(manager->getStringValueFromKey("Unknown").isNull());
}

// The action must wait for the event loop: right after the call nothing has been received, and one
// pass later the sender has. In the second half the sender is destroyed before the pass, and the
// pending action must be dropped with it.
TEST_F(PanePlugInMgrCallbacks, DelayedActionRunsOnTheNextPassAndNotForAGoneSender)
{
    auto sender = std::make_unique<QObject>();
    QObject *received = nullptr;
    manager->delayedAction(sender.get(), [&received](QObject *s) { received = s; });
    EXPECT_EQ(received, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, sender.get());

    received = nullptr;
    manager->delayedAction(sender.get(), [&received](QObject *s) { received = s; });
    sender.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(received, nullptr);
}

// A pane made in the test, answering its controls as a plug-in's pane does.
class ListingPane final : public PanePlugInInterface {
public:
    // Without a value the pane answers that it has no controls to offer, which is the state of the
    // first build below.
    std::optional<QList<ZOVAUI *>> controls;
    bool initializePanel(const Bundle *, PanePlugInCallbackProtocol *) override { return true; }
    QWidget *panelView() override { return nullptr; }
    QString panelName() override { return {}; }
    std::optional<QList<ZOVAUI *>> getListZOVAUI() override { return controls; }
};

TEST_F(PanePlugInMgrCallbacks, BuildingAPaneRegistersItsControlsAndThenPostsTheirKeywords)
{
    const Bundle controls(controlsFixture);
    const Result<PlistDictionary> definitions =
        PropertyList::readDictionaryFile(controlsFixture + "/Contents/Resources/UI.plist");
    ASSERT_TRUE(definitions);
    QWidget view;
    const QList<ZOVAUI *> all{control(&view, "Box"), control(&view, "Popup")};
    QHash<QString, ZOVAUI *> output;
    // The controls have to be configured first, because building the pane registers and posts them
    // under the keywords that set-up gave them.
    ASSERT_TRUE(manager->setupZOVAUIControls(&all, &definitions.value(), &output, &controls));
    QObject observer;
    QStringList posted;
    for (const char *keyword : {"Box", "Popup"}) {
        NotifyUnit::addObserver(&observer, [&posted, keyword, this](const Notification &) {
            // Every control is registered before the first keyword is posted.
            posted.append(QString(keyword) + (manager->getStringValueFromKey("Popup").isNull() ? "-early" : ""));
        }, keyword);
    }
    ListingPane pane;
    manager->buildPaneUi(&pane, &controls);   // answers no controls: nothing to do
    EXPECT_TRUE(manager->getStringValueFromKey("Box").isNull());

    pane.controls = all;
    manager->buildPaneUi(&pane, &controls);

    EXPECT_EQ(posted, QStringList({"Box", "Popup"}));
    // The same question gave null before the pane had controls, so the registration is the work of
    // the second build.
    EXPECT_FALSE(manager->getStringValueFromKey("Box").isNull());
    // A null pane must simply be tolerated; reaching the end of the test is the check.
    manager->buildPaneUi(nullptr, &controls);
}

// The name works with or without its extension. An unknown name gives a null image, and so does a
// missing bundle, even for a name that was found just before.
TEST_F(PanePlugInMgrCallbacks, ImagesComeFromThePaneBundle)
{
    const Bundle controls(controlsFixture);
    EXPECT_FALSE(manager->imageWithName("IconBox_True.png", &controls).isNull());
    EXPECT_FALSE(manager->imageWithName("IconBox_True", &controls).isNull());
    EXPECT_TRUE(manager->imageWithName("Absent", &controls).isNull());
    EXPECT_TRUE(manager->imageWithName("IconBox_True", nullptr).isNull());
}

} // namespace
