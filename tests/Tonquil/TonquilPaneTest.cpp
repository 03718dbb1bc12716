// The special-toner pane as the host meets it: the built Tonquil.bundle loaded by the real pane
// manager from the build tree's Varnick.app, on the offscreen platform.
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "Bundle.h"
#include "CountingCallback.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "PanePlugInMgr.h"
#include "PrintOptionConverter.h"
#include "PrintOptions.h"
#include "PropertyList.h"
#include "DrivingPresenter.h"
#include "TestEnvironment.h"
#include "ZOVAMgr.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <map>

namespace {

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

const QString paneKey = QStringLiteral("Tonquil");

// Loads the bundle anew for each test, so no option value carries over from another test's
// manager. Members are destroyed in reverse order: the counting callback goes before the manager
// it refers to, and the manager before the app bundle.
class TonquilPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_ = std::make_unique<PanePlugInMgr>(
            PanePlugInMgr::Environment{app_, [] { return QStringLiteral("PanesTree_X100"); },
                                       [] { return QStringLiteral("X100"); }, [] {},
                                       [](const QString &) { return std::optional<PlistDictionary>(); }});
        // These assertions are fatal, and GoogleTest skips the test body when SetUp() fails that
        // way, so the tests can use view_ and pane_ without checking them.
        ASSERT_TRUE(manager_->loadPlugIns());
        ASSERT_EQ(manager_->paneKeys(), QStringList{paneKey});
        view_ = manager_->panelViewOfBundleName(paneKey);
        ASSERT_NE(view_, nullptr);
        pane_ = manager_->paneControllerOfBundleName(paneKey);
        ASSERT_NE(pane_, nullptr);
    }

    // From here on the pane reads through the counting callback (its bundle stays).
    CountingCallback &countReads()
    {
        // Counting starts at zero here, so reads made while the view was being built are not
        // included. The null bundle in the next call leaves the pane's stored bundle in place.
        callback_ = std::make_unique<CountingCallback>(*manager_);
        EXPECT_TRUE(pane_->initializePanel(nullptr, callback_.get()));
        return *callback_;
    }

    // A function that returns a value cannot use a fatal assertion, so a missing widget is
    // reported by name and null is returned. Tests that go on to use the widget at length assert
    // it themselves.
    template <typename T> T *child(const char *name) const
    {
        T *found = view_->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Goes straight to the manager, past any counting callback. It stores the value on the
    // control; tests that want the pane to react post the end of the change or let the pane show
    // itself.
    void set(const QString &keyword, const QString &value) { manager_->setStringValue(value, keyword); }
    // What the rule engine posts when a change has been carried through.
    static void finished(const QString &keyword)
    {
        NotifyUnit::postNotificationName(NotificationNames::valueChangeFinished(keyword),
                                         {{NotificationNames::Key::isCollectiveChange, QStringLiteral("False")}});
    }

    Bundle app_{TestEnvironment::buildDir() + QStringLiteral("/Varnick.app")};
    std::unique_ptr<PanePlugInMgr> manager_;
    QWidget *view_ = nullptr;
    PanePlugInInterface *pane_ = nullptr;
    std::unique_ptr<CountingCallback> callback_;
};

TEST_F(TonquilPaneTest, BuildsItsViewOnceAndRegistersEveryControlOfItsDefinitionsOnce)
{
    // SetUp() already asked for the view; the second request has to return the same object, not
    // build another.
    EXPECT_EQ(manager_->panelViewOfBundleName(paneKey), view_);
    EXPECT_EQ(manager_->panelNameOfBundleName(paneKey), QStringLiteral("Special Toner"));

    // Every entry of the bundle's definitions has its control in the interface file, where the
    // host's control search finds it, and each is registered once.
    const Result<PlistDictionary> definitions = PropertyList::readDictionaryFile(
        app_.builtInPlugInsPath() + QStringLiteral("/Tonquil.bundle/Contents/Resources/UI.plist"));
    ASSERT_TRUE(definitions.ok()) << definitions.error().toStdString();
    QStringList registered;
    // Collects the keywords that really have a control, to be compared with the definitions below.
    // One control per keyword also shows that nothing was registered twice.
    for (const auto &[keyword, controls] : manager_->zovaMgr().getControlsDictionary()) {
        registered.append(keyword);
        EXPECT_EQ(controls.size(), 1) << keyword.toStdString();
    }
    QStringList entries = definitions->keys();
    registered.sort();
    entries.sort();
    // Both lists are sorted because the two containers need not share an order. Equality works in
    // both directions: a definition without a control fails, and so does a control without a
    // definition.
    EXPECT_EQ(registered, entries);
    for (const ZOVAUI *control : view_->findChildren<ZOVAUI *>()) {
        EXPECT_FALSE(control->mainKeyword().isEmpty()) << control->objectName().toStdString();
        EXPECT_TRUE(control->toolTip().isEmpty()) << control->objectName().toStdString();
    }
    EXPECT_EQ(manager_->getStringValueFromKey(QStringLiteral("SpTonerUseMode")), QStringLiteral("All"));
}

TEST_F(TonquilPaneTest, FollowsTheRuleEnginesEndOfAChangeOnceForEachObserver)
{
    // Asks for the view once more on purpose: a repeated request must not add observers, and the
    // read counts below would reveal it.
    manager_->panelViewOfBundleName(paneKey);
    CountingCallback &callback = countReads();
    // A user's change as a control posts it: the engine carries it through and ends it.
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(QStringLiteral("SpTonerColorReplaceSpaceFront")),
                                     PlistDictionary{{NotificationNames::Key::parameter, PlistValue(QStringLiteral("Cmyk"))}});
    EXPECT_EQ(child<QTabWidget>("_tabViewColorSpaceFront")->currentIndex(), 1);
    // Once for the page and once for the swatch; a second registration would double both.
    EXPECT_EQ(callback.reads[QStringLiteral("SpTonerColorReplaceSpaceFront")], 2);
    // Only the swatch needs the cyan value, so one change leads to one read.
    EXPECT_EQ(callback.reads[QStringLiteral("SpTonerColorReplaceCyanFront")], 1);
    // count() is used because [] would create the entry it is meant to find absent.
    EXPECT_EQ(callback.reads.count(QStringLiteral("SpTonerColorReplaceSpaceBack")), 0u);
}

// The options' rules as the bundle's definitions tie them, run by the host's rule engine.
TEST_F(TonquilPaneTest, TheSpecialTonerSwitchAndTheSideChoiceEnableTheirOptions)
{
    // Posts what a control posts for a user's change, so the rule engine runs. Storing the value
    // directly would not stand for a user's action.
    const auto change = [](const char *keyword, const char *value) {
        NotifyUnit::postNotificationName(NotificationNames::optionChanged(QLatin1String(keyword)),
                                         PlistDictionary{{NotificationNames::Key::parameter, PlistValue(QString::fromLatin1(value))}});
    };
    // Asks the control for its own state rather than the widget's enabled flag.
    const auto enabled = [this](const char *name) { return child<ZOVAUI>(name)->isControlEnabled(); };
    change("UseSpToner", "True");
    change("SpTonerUseMode", "SpFront");
    EXPECT_TRUE(enabled("zovaSpTonerUseMode"));
    EXPECT_TRUE(enabled("zovaPatternNameFront"));
    // Choosing SpFront opens the front options and leaves those of the back closed.
    EXPECT_FALSE(enabled("zovaPatternNameBack"));
    change("SpTonerPageRangeModeFront", "Appoint");
    EXPECT_TRUE(enabled("zovaPageRangeFront"));
    // The side is still SpFront and the range mode still Appoint, yet the main switch overrules
    // both, down to the page range that depends on two other options.
    change("UseSpToner", "False");
    EXPECT_FALSE(enabled("zovaSpTonerUseMode"));
    EXPECT_FALSE(enabled("zovaPatternNameFront"));
    EXPECT_FALSE(enabled("zovaPageRangeFront"));
}

TEST_F(TonquilPaneTest, HidesTheColourReplacementBlockOfBothSides)
{
    for (const char *name : {"_boxColorReplaceFront", "_textFieldColorReplaceFront", "_tabViewColorSpaceFront",
                             "zovaColorReplaceFront", "zovaColorReplaceSpaceFront", "zovaColorReplaceToleranceFront",
                             "_boxColorReplaceBack", "_textFieldColorReplaceBack", "_tabViewColorSpaceBack",
                             "zovaColorReplaceBack", "zovaColorReplaceSpaceBack", "zovaColorReplaceToleranceBack"}) {
        const QWidget *part = child<QWidget>(name);
        ASSERT_NE(part, nullptr);
        // isHidden() is true for a widget hidden explicitly. isVisible() would be false for every
        // widget here, since the view itself is not shown.
        EXPECT_TRUE(part->isHidden()) << name;
    }
    EXPECT_EQ(child<QLabel>("_textFieldColorReplaceFront")->text(), QStringLiteral("Color Replacement"));
    // The counter-check: a front option outside the block is not hidden, so the test cannot pass
    // because a whole page is hidden.
    EXPECT_FALSE(child<QWidget>("zovaPatternNameFront")->isHidden());
}

TEST_F(TonquilPaneTest, TabButtonsActAsRadioButtonsOverHiddenTabs)
{
    auto *pages = child<QTabWidget>("_tabView");
    ASSERT_NE(pages, nullptr);
    // isVisibleTo() answers as if the pages were on screen, so the check works without showing the
    // view.
    EXPECT_FALSE(pages->tabBar()->isVisibleTo(pages));
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *button : view_->findChildren<QAbstractButton *>()) {
        // The buttons are recognised by a dynamic property, so other buttons in the view are left
        // out of the count.
        if (button->property("fakeTabButton").toBool())
            buttons.append(button);
    }
    ASSERT_EQ(buttons.size(), 3);
    auto *basic = child<QAbstractButton>("_tabBasic");
    auto *front = child<QAbstractButton>("_tabFront");
    auto *back = child<QAbstractButton>("_tabBack");
    EXPECT_EQ(QStringList({basic->text(), front->text(), back->text()}), QStringList({"Basic", "Front", "Back"}));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(basic->isChecked());

    // Starts with the last page, so a handler that merely moved one page forward would end on page
    // 1 and fail.
    back->click();
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_FALSE(basic->isChecked());
    EXPECT_TRUE(back->isChecked());

    front->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(back->isChecked());

    // The page already shown keeps its page and its button.
    front->click();
    // A checked button that is clicked again could switch itself off and leave no page marked;
    // here it has to stay checked.
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(front->isChecked());
    EXPECT_FALSE(basic->isChecked());
    EXPECT_FALSE(back->isChecked());
}

// One change of a side's colour options: the values set on the controls, or answered by the
// engine where no control could hold them, the keyword whose change finished, then the page and
// the swatch expected.
struct SwatchCase {
    const char *name;
    // Added to the keyword stems and to the widget names, so one case describes either side.
    QString side;
    std::vector<std::pair<QString, QString>> values;   // keyword stem -> value
    // Set on the counting callback instead of a control, for values a control would refuse, such
    // as "999" or an unknown space.
    std::vector<std::pair<QString, QString>> answered;
    QString finishedStem;
    // Page 0 holds the RGB fields and page 1 the CMYK fields.
    int page;
    QColor fill;
};

void PrintTo(const SwatchCase &c, std::ostream *os) { *os << c.name; }

// Joins the pane fixture with the parameter interface. TestWithParam would bring in a second
// ::testing::Test base next to the one of TonquilPaneTest.
class TonquilSwatchTest : public TonquilPaneTest, public ::testing::WithParamInterface<SwatchCase> {};

TEST_P(TonquilSwatchTest, FollowsTheSidesColourOptions)
{
    const SwatchCase &c = GetParam();
    const QString side = c.side;
    // Start from the other page with a fill, so that "left alone" and "cleared" show.
    set(QStringLiteral("SpTonerColorReplaceSpace") + side, QStringLiteral("Cmyk"));
    set(QStringLiteral("SpTonerColorReplaceMagenta") + side, QStringLiteral("100"));
    // Makes the pane take over the values just stored. The two assertions on page and fill below
    // confirm the starting point; without them a case expecting page 1 could pass although nothing
    // had happened.
    manager_->willShowAllBundle();
    auto *colorSpace = child<QTabWidget>(("_tabViewColorSpace" + side).toLatin1().constData());
    auto *box = child<QFrame>(("_boxColorReplace" + side).toLatin1().constData());
    ASSERT_TRUE(colorSpace && box);
    ASSERT_EQ(colorSpace->currentIndex(), 1);
    ASSERT_TRUE(box->property("fillColor").value<QColor>().isValid());

    for (const auto &[stem, value] : c.values)
        set(stem + side, value);
    // Placed after the control values are set and before the answers, because the answers belong
    // to the callback created here.
    CountingCallback &callback = countReads();
    for (const auto &[stem, value] : c.answered)
        callback.answers[stem + side] = value;
    // The pane is expected to react to this notification, so both kinds of value have to be in
    // place before it is posted.
    finished(c.finishedStem + side);

    EXPECT_EQ(colorSpace->currentIndex(), c.page);
    EXPECT_EQ(box->property("fillColor").value<QColor>(), c.fill);
    const QString other = side == QLatin1String("Front") ? QStringLiteral("Back") : QStringLiteral("Front");
    // The other side was not touched and has to stay on its first page, which fails if a handler
    // mixes up the two sides.
    EXPECT_EQ(child<QTabWidget>(("_tabViewColorSpace" + other).toLatin1().constData())->currentIndex(), 0);
}

// Stems without a side; the test appends Front or Back to get the real keyword.
const QString space = QStringLiteral("SpTonerColorReplaceSpace");
const QString red = QStringLiteral("SpTonerColorReplaceRed");
const QString blue = QStringLiteral("SpTonerColorReplaceBlue");
const QString cyan = QStringLiteral("SpTonerColorReplaceCyan");
const QString magenta = QStringLiteral("SpTonerColorReplaceMagenta");

// Each case starts on page 1 with magenta at 100. CmykCyanFront therefore sets magenta back to 0
// to leave pure cyan, and ValueChangeKeepsPageBack lowers it to 50, which gives 0.5. In
// OutOfRangeValuesClampedFront the red "999" is cut to 255 and gives 1, and the blue "-4" is
// raised to 0.
INSTANTIATE_TEST_SUITE_P(
    Sides, TonquilSwatchTest,
    ::testing::Values(
        SwatchCase{"RgbRedFront", "Front", {{space, "Rgb"}, {red, "255"}}, {}, space, 0, QColor::fromRgbF(1, 0, 0, 1)},
        SwatchCase{"CmykCyanFront", "Front", {{cyan, "100"}, {magenta, "0"}}, {}, cyan, 1,
                   QColor::fromCmykF(1, 0, 0, 0, 1)},
        SwatchCase{"RgbBlueBack", "Back", {{space, "Rgb"}, {blue, "255"}}, {}, space, 0, QColor::fromRgbF(0, 0, 1, 1)},
        // A value change alone leaves the page where the space put it.
        SwatchCase{"ValueChangeKeepsPageBack", "Back", {{magenta, "50"}}, {}, magenta, 1,
                   QColor::fromCmykF(0, 0.5f, 0, 0, 1)},
        SwatchCase{"EmptySpaceLeavesPageClearsFill", "Front", {}, {{space, ""}}, space, 1, QColor()},
        SwatchCase{"UnknownSpaceLeavesPageClearsFill", "Back", {}, {{space, "Lab"}}, space, 1, QColor()},
        // Values no control would hold, restored from elsewhere: held to their ranges.
        SwatchCase{"OutOfRangeValuesClampedFront", "Front", {{space, "Rgb"}}, {{red, "999"}, {blue, "-4"}}, space, 0,
                   QColor::fromRgbF(1, 0, 0, 1)}),
    [](const ::testing::TestParamInfo<SwatchCase> &row) { return std::string(row.param.name); });

TEST_F(TonquilPaneTest, InitializingAgainWithoutABundleKeepsTheStoredOne)
{
    // Null for both arguments means keep what is stored. The panel name then proves that the
    // bundle is still there, and the page change further down proves the same for the callback.
    EXPECT_TRUE(pane_->initializePanel(nullptr, nullptr));
    EXPECT_EQ(pane_->panelName(), QStringLiteral("Special Toner"));
    // The callback is kept too: the pane still reads its values through the manager.
    set(QStringLiteral("SpTonerColorReplaceSpaceFront"), QStringLiteral("Cmyk"));
    // The value was only stored on the control; willShow() is what makes the pane read it and turn
    // the page.
    pane_->willShow();
    EXPECT_EQ(child<QTabWidget>("_tabViewColorSpaceFront")->currentIndex(), 1);
}

// Finds a child of a picker or editor by its object name; the type has to match as well, otherwise
// the result is null.
template <typename T> T *in(QDialog *dialog, const char *name) { return dialog->findChild<T *>(QString::fromLatin1(name)); }

// Plays the operator from start to finish: the table is empty until the fetch, so the row can only
// be selected after it, and the button named last decides whether the pick counts.
void fetchAndPickFirst(QDialog *picker, const char *closeWith)
{
    in<QPushButton>(picker, "_updateButton")->click();
    in<QTableView>(picker, "_tableView")->selectRow(0);
    in<QPushButton>(picker, closeWith)->click();
}

// Adds one name to those the editor already shows, then closes it with the given button, so the
// same steps serve OK and Cancel.
void addGold(QDialog *editor, const char *closeWith)
{
    in<QLineEdit>(editor, "spotColorText")->setText(QStringLiteral("Gold"));
    in<QPushButton>(editor, "buttonAdd")->click();
    in<QPushButton>(editor, closeWith)->click();
}

struct PickerCase {
    const char *name;
    const char *keyword;
    // Runs while the window is modal, with the dialog the pane opened, and has to close it through
    // one of its buttons.
    std::function<void(QDialog *)> user;
    QString expected;
};

void PrintTo(const PickerCase &c, std::ostream *os) { *os << c.name; }

class TonquilPickerTest : public TonquilPaneTest, public ::testing::WithParamInterface<PickerCase> {};

// Goes the whole way for one option: the button's notification opens the window, the scripted user
// works it, and the value is read back from the manager. The Cancel cases expect the value from
// before, which is empty for a pattern and "Silver" for a plate.
TEST_P(TonquilPickerTest, WritesThePickedValueOnlyOnOk)
{
    CountingCallback &callback = countReads();
    callback.lists[QStringLiteral("getTonquilFileListWithResourceSet")] =
        QList<QStringList>{{"Pattern A", "comment", "2026-01-01 10:00"}, {"Pattern B"}};
    // The two rows have different targets. The back picker has to drop CalFront, so its first row
    // is CalBack; without the filter, picking the first row would return CalFront there.
    callback.lists[QStringLiteral("getCalibFileList")] =
        QList<QStringList>{{"CalFront", "", "", "1"}, {"CalBack", "", "", "2"}};
    set(QStringLiteral("SpTonerPlateReplaceSpotNameFront"), QStringLiteral("Silver"));
    set(QStringLiteral("SpTonerPlateReplaceSpotNameBack"), QStringLiteral("Silver"));

    auto driving = std::make_unique<DrivingPresenter>();
    // Set before install(), because the presenter is moved away there and the local pointer is
    // empty afterwards.
    driving->user = GetParam().user;
    driving->answerAlerts({AlertAnswer::Default});
    // install() hands back the presenter that was in place. It is put back after the notification,
    // or later tests would meet this test's scripted user.
    std::shared_ptr<Presenter> scripted = Presenter::install(std::move(driving));
    // The window opens, is worked and closes within this call, which is why the presenter can be
    // replaced right after it and the value read.
    NotifyUnit::postNotificationName(NotificationNames::button(QLatin1String(GetParam().keyword)));
    Presenter::install(std::move(scripted));

    EXPECT_EQ(manager_->getStringValueFromKey(QLatin1String(GetParam().keyword)), GetParam().expected);
}

// The handlers differ in the window they open. Pattern and calibration options receive the first
// field of the row picked, and PlateOk shows that a new name is added behind the old one, giving
// "Silver,Gold".
INSTANTIATE_TEST_SUITE_P(
    Handlers, TonquilPickerTest,
    ::testing::Values(
        PickerCase{"PatternOk", "SpTonerPatternNameFront", [](QDialog *d) { fetchAndPickFirst(d, "_ok"); }, "Pattern A"},
        PickerCase{"ImpositionPatternOk", "ImpSpTonerPatternNameBack", [](QDialog *d) { fetchAndPickFirst(d, "_ok"); },
                   "Pattern A"},
        PickerCase{"PatternCancel", "SpTonerPatternNameBack", [](QDialog *d) { fetchAndPickFirst(d, "_cansel"); }, ""},
        PickerCase{"BackCalibrationOk", "SpTonerCalibrationBack", [](QDialog *d) { fetchAndPickFirst(d, "_ok"); },
                   "CalBack"},
        PickerCase{"FrontCalibrationOk", "SpTonerCalibrationFront", [](QDialog *d) { fetchAndPickFirst(d, "_ok"); },
                   "CalFront"},
        PickerCase{"PlateOk", "SpTonerPlateReplaceSpotNameFront", [](QDialog *d) { addGold(d, "okButton"); },
                   "Silver,Gold"},
        PickerCase{"PlateCancel", "SpTonerPlateReplaceSpotNameBack", [](QDialog *d) { addGold(d, "cancelButton"); },
                   "Silver"}),
    [](const auto &suite) { return std::string(suite.param.name); });

// Six pickers look alike: each is titled with the caption of the option it fills and its side.
TEST_F(TonquilPaneTest, EachPickerIsTitledWithItsOptionAndSide)
{
    const std::vector<std::pair<const char *, QString>> titles{
        {"SpTonerPatternNameFront", "Special Toner Pattern (Front)"},
        {"ImpSpTonerPatternNameBack", "Imposition Pattern (Back)"},
        {"SpTonerCalibrationBack", "Special Toner Calibration (Back)"}};
    for (const auto &[keyword, expected] : titles) {
        // Stays empty if no window opens, so a button without a handler fails the comparison too.
        // It is declared inside the loop so that a title from the previous round cannot hide this.
        QString shown;
        auto driving = std::make_unique<DrivingPresenter>();
        driving->user = [&shown](QDialog *picker) {
            shown = picker->windowTitle();
            // Closing with Cancel keeps the options unchanged; only the title matters here.
            in<QPushButton>(picker, "_cansel")->click();
        };
        std::shared_ptr<Presenter> scripted = Presenter::install(std::move(driving));
        NotifyUnit::postNotificationName(NotificationNames::button(QLatin1String(keyword)));
        Presenter::install(std::move(scripted));
        EXPECT_EQ(shown, expected) << keyword;
    }
}

// The Front and Back pages are taller than a window shows: they scroll to their last control.
TEST_F(TonquilPaneTest, APageTallerThanThePaneScrollsToItsLastControl)
{
    // A height of 300 is less than the front page needs, so scrolling becomes necessary.
    view_->resize(440, 300);
    // The scroll area's visibility and the range of its scroll bar are only meaningful once the
    // window is shown and laid out.
    view_->show();
    child<QAbstractButton>("_tabFront")->click();
    auto *area = child<QScrollArea>("pageFrontScroll");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    // The area has to end inside the pane. If it grew to the height of its page, it would need no
    // scroll bar and its lower part would be cut off.
    EXPECT_LE(area->geometry().bottom(), view_->height());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);

    // The hidden colour-replacement block below it takes no room; a control hidden by a rule
    // gives its room back.
    auto *last = child<ZOVAUI>("zovaOverlayDrawingFront");
    QWidget *page = child<QWidget>("pageFront");
    // QRect::bottom() is the last row inside the rectangle, so the height is one more: a control
    // at y 10 with a height of 20 has its bottom at 29 and needs 30.
    EXPECT_EQ(page->minimumHeight(), last->geometry().bottom() + 1);
    last->hide();
    // With the last control hidden, the one above it decides the height, so the page has to be
    // measured again on each hide and show.
    EXPECT_EQ(page->minimumHeight(), child<ZOVAUI>("zovaOverlayTextFront")->geometry().bottom() + 1);
    last->show();
    area->ensureWidgetVisible(last);
    // Converts the control's place on the page into viewport coordinates; they shift with
    // scrolling, so an overlap with the viewport shows that the control came into view.
    const QRect shown = QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(area->viewport()->rect().intersects(shown));
    view_->hide();
}

// The road to the job ticket: the pane's values gathered, made canonical, then turned into
// tags through the sample product's convert table.
TEST_F(TonquilPaneTest, ItsSettingsReachTheJobTicketAsTags)
{
    // Mixes both sides and several kinds of value: switches, choices, free text with a comma,
    // check boxes and numbers. The red value of the back side is set although that side is not in
    // use, because it has to reach the ticket too.
    for (const auto &[keyword, value] : std::vector<std::pair<QString, QString>>{
             {"UseSpToner", "True"},
             {"SpTonerUseMode", "SpFront"},
             {"SpTonerPatternNameFront", "Pattern A"},
             {"SpTonerPlateReplaceSpotFront", "Specified"},
             {"SpTonerPlateReplaceSpotNameFront", "Gold,Silver"},
             {"SpTonerOverlayObjectFrontPhoto", "True"},
             {"SpTonerOverlayObjectFrontText", "True"},
             {"SpTonerColorReplaceSpaceFront", "Cmyk"},
             {"SpTonerColorReplaceCyanFront", "50"},
             {"SpTonerColorReplaceRedBack", "128"}})
        set(keyword, value);
    const PlistDictionary gathered = manager_->gatherPrintOptionValues(0, false, false, false).value();
    PrintOptions options = PrintOptions::fromDictionary(gathered);
    // Changes the options in place, so this has to come before they are turned into tags below.
    ASSERT_TRUE(PrintOptionConverter::convertToCanonicalPpdKeyword(options, true).ok());
    const PrintOptionConverter converter(app_, QStringLiteral("ConvertTable"));
    const PlistDictionary ticket = converter.toInputMgrFormat(options);
    const PlistDictionary table = converter.convertTable().value();
    // Looks up the tag for a keyword in the convert table itself, so the check for completeness
    // further down needs no second list of tags.
    const auto tagOf = [&table](const QString &keyword) {
        return table.value(keyword).toDictionary().value(QStringLiteral("tagKey")).toString();
    };

    // Tag -> the tag value as the ticket writes it.
    const std::vector<std::pair<QString, QString>> expected{
        {"ST_USE", "1"},      {"ST_SIDE", "1"},          {"ST_GLOSS", "0"},      {"ST_PATTERNF", "Pattern A"},
        {"ST_PLATEF", "1"},   {"ST_SPOTNAMESF", "Gold,Silver"},                  {"ST_OVLOBJF", "51"},
        {"ST_OVLOBJB", "0"},  {"ST_CRSPACEF", "1"},      {"ST_CRCF", "5000"},    {"ST_CRRB", "128"},
        {"ST_PGMODEB", "0"}};
    // Some values change on the way: cyan 50 is written as 5000, while red 128 stays as it is.
    // Photo and Text on the front side are combined into the single number 51, and the back side,
    // with nothing ticked, gives 0.
    for (const auto &[tag, value] : expected)
        EXPECT_EQ(ticket.value(tag).description(), value) << tag.toStdString();
    // Every option of the pane travels, the six object check boxes as their sides' two bit sets.
    for (qsizetype i = 0; i < gathered.size(); ++i) {
        // The object check boxes are left out here because they have no tag each; the count below
        // covers them.
        if (!gathered.keyAt(i).contains(QLatin1String("OverlayObject"))) {
            EXPECT_TRUE(ticket.contains(tagOf(gathered.keyAt(i)))) << gathered.keyAt(i).toStdString();
        }
    }
    // Six check boxes leave and two combined values arrive, so 40 gathered options would make 36
    // tags. The exact count also catches a tag that no option accounts for.
    EXPECT_EQ(ticket.size(), gathered.size() - 6 + 2);
}

} // namespace
