/*
 * Connects the special-toner pane to the host through a callback object that supplies controls,
 * option values and server lists and takes changed values back. The first request for the view
 * builds it in fixed steps: widgets, texts and controls, the host's own build step, then the
 * observers. From then on notifications drive everything: colour options update a side's page and
 * swatch, and option buttons open a picker whose result is written to the option of the same
 * keyword. Front and back share their code through a Side record, whose suffix completes the
 * option names.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController.h"

#include "ColorReplaceBox.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController.h"
#include "ReplacementColor.h"
#include "ScrollingPages.h"
#include "ui_Panel.h"

#include "Bundle.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "Console.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "PanePlugInCallbackProtocol.h"
#include "PropertyList.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

using Controller = ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController;

namespace {

// The dynamic property of a tab button that holds the index of its page, and the one by which
// the settings window's view-style switch finds the buttons.
constexpr char tagProperty[] = "tag";

// The colour options of a side, by the stem that the side's suffix completes.
constexpr const char *colorStems[] = {"SpTonerColorReplaceSpace",  "SpTonerColorReplaceRed",
                                      "SpTonerColorReplaceGreen",  "SpTonerColorReplaceBlue",
                                      "SpTonerColorReplaceCyan",   "SpTonerColorReplaceMagenta",
                                      "SpTonerColorReplaceYellow", "SpTonerColorReplaceBlack"};

// The controls hidden with a side's colour-replacement block.
constexpr const char *hiddenStems[] = {"SpTonerColorReplaceTolerance", "SpTonerColorReplaceSpace",
                                       "SpTonerColorReplace"};

// The page container's look: the tab buttons replace its tabs and its border.
void hideTabsAndBorder(QTabWidget *view)
{
    view->tabBar()->hide();
    view->setDocumentMode(true);
}

} // namespace

Controller::ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController() = default;

Controller::~ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController()
{
    // The observers hold this object, so they are removed before anything else goes. The view may
    // already have been destroyed by a parent widget; the guarded pointer is then null and the
    // delete does nothing.
    NotifyUnit::removeObserver(this);
    delete _View.data();
}

Controller::ZOVAUI *Controller::zova(const QString &keyword) const
{
    // An empty table or a null keyword is logged, while a keyword that is not in the table gives
    // null silently. Callers have to test the result in both cases.
    if (_zovauiList.isEmpty() || keyword.isNull()) {
        Console::line(QStringLiteral("###component error"));
        return nullptr;
    }
    return _zovauiList.value(keyword);
}

void Controller::clickedFakeTabButton(QAbstractButton *sender)
{
    if (!sender)
        return;
    // A checkable button has already toggled when clicked arrives. Clicking Front while Basic is
    // shown finds Front checked and goes on to switch the page; clicking Front again finds it
    // unchecked.
    if (!sender->isChecked()) {
        // The page already shown was clicked: it stays, and so does its button.
        sender->setChecked(true);
        return;
    }
    for (QAbstractButton *button : tabButtons()) {
        // The page comes from the button's tag, not from its place in the list. Changing checks
        // here emits no clicked signal, so the handler does not call itself.
        if (button == sender)
            ui_->_tabView->setCurrentIndex(button->property(tagProperty).toInt());
        else
            button->setChecked(false);
    }
}

QList<QAbstractButton *> Controller::tabButtons() const
{
    return {ui_->_tabBasic, ui_->_tabFront, ui_->_tabBack};
}

bool Controller::initializePanel(const Bundle *bundle, PanePlugInCallbackProtocol *callback)
{
    // A null argument keeps what an earlier call set, so the bundle and the callback can arrive in
    // separate calls.
    if (bundle)
        _plugInBundle = bundle;
    if (callback)
        _pluginCallbackObject = callback;
    return true;
}

QWidget *Controller::panelView()
{
    // The view is built once and then handed out again. Building twice would register each
    // observer a second time.
    if (_View)
        return _View;
    ui_ = std::make_unique<Ui::Panel>();
    _View = new QWidget;
    ui_->setupUi(_View);
    // The sides hold pointers to widgets made by setupUi, so they are filled after it and before
    // awakeFromNib, which already uses them.
    front_ = {QStringLiteral("Front"), ui_->_tabViewColorSpaceFront, ui_->_boxColorReplaceFront,
              ui_->_textFieldColorReplaceFront};
    back_ = {QStringLiteral("Back"), ui_->_tabViewColorSpaceBack, ui_->_boxColorReplaceBack,
             ui_->_textFieldColorReplaceBack};
    for (QAbstractButton *button : tabButtons())
        connect(button, &QAbstractButton::clicked, this, [this, button] { clickedFakeTabButton(button); });
    // The settings window's panes tree selects pages too: the buttons follow, for when they show.
    connect(ui_->_tabView, &QTabWidget::currentChanged, this, [this](int page) {
        for (QAbstractButton *button : tabButtons())
            button->setChecked(button->property(tagProperty).toInt() == page);
    });
    // The order matters: awakeFromNib fills the control table, the host's build step follows with
    // the pane's controls set up, and _postBuildUi registers the observers last, so notifications
    // sent during the build do not reach this pane's handlers.
    awakeFromNib();
    if (_pluginCallbackObject)
        _pluginCallbackObject->buildPaneUi(this, _plugInBundle);
    _postBuildUi();
    // The Front and Back pages are taller than most windows show.
    new ScrollingPages(ui_->_tabView, _View);
    return _View;
}

QString Controller::localized(const QString &key) const
{
    return _plugInBundle ? _plugInBundle->localizedString(key) : key;
}

QString Controller::panelName()
{
    return localized(QStringLiteral("panelName"));
}

void Controller::awakeFromNib()
{
    // A button's initial text is a localization key and is overwritten by its translation, so this
    // loop is meant for freshly set up widgets. The tab gets the same title although the tab bar
    // is hidden.
    for (QAbstractButton *button : tabButtons()) {
        const QString title = localized(button->text());
        button->setText(title);
        ui_->_tabView->setTabText(button->property(tagProperty).toInt(), title);
    }
    for (const Side *side : {&front_, &back_})
        side->caption->setText(localized(QStringLiteral("ColorReplace")));
    // Emptied before the host fills the table again. Hiding the blocks comes after that, because
    // it finds the controls by keyword in this table.
    _zovauiList.clear();
    registrationOrder_.clear();
    if (_pluginCallbackObject)
        setUpControls(_pluginCallbackObject->getZOVAUIControls(_View));
    hideColorReplaceBlock(front_);
    hideColorReplaceBlock(back_);
}

// The host's definitions when it names a file, else the bundle's own "UI.plist". An empty path
// counts as none, as on the host's side.
std::optional<PlistDictionary> Controller::uiDefinitions() const
{
    // Tries the host's path first and the bundle second. Finding no path and failing to read the
    // file each log a line and answer nothing; a host file that cannot be read does not lead to a
    // second try with the bundle's file.
    QString path = _pluginCallbackObject ? _pluginCallbackObject->getUIFilePath() : QString();
    if (path.isEmpty() && _plugInBundle)
        path = _plugInBundle->pathForResource(QStringLiteral("UI"), QStringLiteral("plist"));
    if (path.isEmpty()) {
        Console::line(QStringLiteral("### special-toner pane: no UI definitions found"));
        return std::nullopt;
    }
    Result<PlistDictionary> definitions = PropertyList::readDictionaryFile(path);
    if (!definitions) {
        Console::line(QStringLiteral("### special-toner pane: the UI definitions cannot be read: ") + definitions.error());
        return std::nullopt;
    }
    return std::move(definitions).value();
}

void Controller::setUpControls(const QList<ZOVAUI *> &controls)
{
    const std::optional<PlistDictionary> definitions = uiDefinitions();
    // Uses the callback without a test, because the caller has already made one. Without
    // definitions the host gets a null pointer. The definitions are local, so the pointer is good
    // for the length of this call.
    _pluginCallbackObject->setupZOVAUIControls(&controls, definitions ? &*definitions : nullptr, &_zovauiList,
                                               _plugInBundle);
    for (ZOVAUI *control : controls) {
        // Keeps the controls the host entered in the table, in the order they were handed in; the
        // table itself is looked up by keyword and values. Controls the host left out are not
        // listed.
        if (_zovauiList.values().contains(control))
            registrationOrder_.append(control);
    }
}

// Nothing in the system shows the block again; its page and swatch still follow the options.
void Controller::hideColorReplaceBlock(const Side &side)
{
    side.box->hide();
    side.caption->hide();
    side.colorSpaceView->hide();
    // Each stem is completed by the suffix, for example "SpTonerColorReplaceTolerance" and
    // "Front". A control that was not registered is passed over.
    for (const char *stem : hiddenStems) {
        if (ZOVAUI *control = zova(QLatin1String(stem) + side.suffix))
            control->hide();
    }
}

void Controller::_postBuildUi()
{
    // The page container's own tabs would otherwise stand beside the buttons that replace them.
    hideTabsAndBorder(ui_->_tabView);
    // Goes through the click handler, so a Basic button that is already checked also selects its
    // page and unchecks the other two.
    clickedFakeTabButton(ui_->_tabBasic);

    setUpSide(front_);
    observeColorOptions(front_, &Controller::selectTabViewColorSpaceFront, &Controller::changeBoxColorReplaceFront);
    observe(QStringLiteral("SpTonerPatternNameFront"), &Controller::clickedSpTonerPatternNameFrontButton);
    observe(QStringLiteral("ImpSpTonerPatternNameFront"), &Controller::clickedImpSpTonerPatternNameFrontButton);
    // Both calibration buttons are registered here, so the back side's group below has no
    // calibration line.
    observe(QStringLiteral("SpTonerCalibrationFront"), &Controller::clickedSpTonerCalibrationFrontButton);
    observe(QStringLiteral("SpTonerCalibrationBack"), &Controller::clickedSpTonerCalibrationBackButton);
    observe(QStringLiteral("SpTonerPlateReplaceSpotNameFront"), &Controller::clickedSpTonerPlateReplaceSpotNameFrontButton);

    setUpSide(back_);
    observeColorOptions(back_, &Controller::selectTabViewColorSpaceBack, &Controller::changeBoxColorReplaceBack);
    observe(QStringLiteral("SpTonerPatternNameBack"), &Controller::clickedSpTonerPatternNameBackButton);
    observe(QStringLiteral("ImpSpTonerPatternNameBack"), &Controller::clickedImpSpTonerPatternNameBackButton);
    observe(QStringLiteral("SpTonerPlateReplaceSpotNameBack"), &Controller::clickedSpTonerPlateReplaceSpotNameBackButton);
}

void Controller::setUpSide(const Side &side)
{
    // Page 0 is the RGB page; it stays until the colour-space option says otherwise.
    hideTabsAndBorder(side.colorSpaceView);
    side.colorSpaceView->setCurrentIndex(0);
    side.box->setFrameShape(QFrame::NoFrame);
}

// A change of the colour space reaches both the page and the swatch of its side.
void Controller::observeColorOptions(const Side &side, void (Controller::*selectPage)(), void (Controller::*changeBox)())
{
    // Builds the notification name of one option, for example from "SpTonerColorReplaceRed" and
    // "Back". It is called within this method alone, so holding the side by reference is enough.
    const auto finished = [&side](const char *stem) {
        return NotificationNames::valueChangeFinished(QLatin1String(stem) + side.suffix);
    };
    // The first stem is the colour space. It gets this observer for the page and another in the
    // loop for the swatch, which makes nine observers for a side's eight options.
    NotifyUnit::addObserver(this, [this, selectPage](const Notification &) { (this->*selectPage)(); },
                            finished(colorStems[0]));
    for (const char *stem : colorStems)
        NotifyUnit::addObserver(this, [this, changeBox](const Notification &) { (this->*changeBox)(); },
                                finished(stem));
}

void Controller::observe(const QString &keyword, void (Controller::*handler)())
{
    // The handler is a member pointer copied into the observer, which calls it on this object. The
    // destructor's removeObserver ends that link.
    NotifyUnit::addObserver(this, [this, handler](const Notification &) { (this->*handler)(); },
                            NotificationNames::button(keyword));
}

QString Controller::value(const Side &side, const char *keywordStem) const
{
    // The stem "SpTonerColorReplaceCyan" on the front side asks for
    // "SpTonerColorReplaceCyanFront". Without a callback the answer is a null string, which
    // matches no colour space.
    return _pluginCallbackObject ? _pluginCallbackObject->getStringValueFromKey(QLatin1String(keywordStem) + side.suffix)
                                 : QString();
}

void Controller::selectTabViewColorSpace(const Side &side)
{
    if (!side.colorSpaceView)
        return;
    // Any value other than "Rgb" or "Cmyk", an empty one included, leaves the page as it is.
    const QString space = value(side, "SpTonerColorReplaceSpace");
    if (space == QLatin1String("Rgb"))
        side.colorSpaceView->setCurrentIndex(0);
    else if (space == QLatin1String("Cmyk"))
        side.colorSpaceView->setCurrentIndex(1);
}

void Controller::changeBoxColorReplace(const Side &side)
{
    if (!side.box)
        return;
    // The values are passed by position: space, red, green, blue, cyan, magenta, yellow, black.
    // Reordering colorStems would put values in the wrong places here and would also move the page
    // observer to another option.
    const ReplacementColor color{value(side, colorStems[0]), value(side, colorStems[1]), value(side, colorStems[2]),
                                 value(side, colorStems[3]), value(side, colorStems[4]), value(side, colorStems[5]),
                                 value(side, colorStems[6]), value(side, colorStems[7])};
    side.box->setFillColor(color.color());
}

// The observers store members without arguments, so each side needs its own entry point into the
// shared code.
void Controller::selectTabViewColorSpaceFront() { selectTabViewColorSpace(front_); }
void Controller::selectTabViewColorSpaceBack() { selectTabViewColorSpace(back_); }
void Controller::changeBoxColorReplaceFront() { changeBoxColorReplace(front_); }
void Controller::changeBoxColorReplaceBack() { changeBoxColorReplace(back_); }

void Controller::willShow()
{
    // Reads the current options for both sides, so the pages and swatches are right even if a
    // value changed without a notification reaching the pane.
    selectTabViewColorSpaceFront();
    changeBoxColorReplaceFront();
    selectTabViewColorSpaceBack();
    changeBoxColorReplaceBack();
}

std::optional<QList<Controller::ZOVAUI *>> Controller::getListZOVAUI()
{
    // The answer is a list even before the controls are set up; it is then empty.
    return registrationOrder_;
}

// The keyword names three things at once: the button observed, the picker kept for it and the
// option that receives the result. A changed keyword must therefore be changed in _postBuildUi as
// well.
void Controller::clickedSpTonerPatternNameFrontButton() { runSelectWindow(QStringLiteral("SpTonerPatternNameFront")); }
void Controller::clickedImpSpTonerPatternNameFrontButton() { runSelectWindow(QStringLiteral("ImpSpTonerPatternNameFront")); }
void Controller::clickedSpTonerCalibrationFrontButton() { runSelectWindow(QStringLiteral("SpTonerCalibrationFront")); }
void Controller::clickedSpTonerCalibrationBackButton() { runSelectWindow(QStringLiteral("SpTonerCalibrationBack")); }
void Controller::clickedSpTonerPatternNameBackButton() { runSelectWindow(QStringLiteral("SpTonerPatternNameBack")); }
void Controller::clickedImpSpTonerPatternNameBackButton() { runSelectWindow(QStringLiteral("ImpSpTonerPatternNameBack")); }
void Controller::clickedSpTonerPlateReplaceSpotNameFrontButton() { runPlateWindow(QStringLiteral("SpTonerPlateReplaceSpotNameFront")); }
void Controller::clickedSpTonerPlateReplaceSpotNameBackButton() { runPlateWindow(QStringLiteral("SpTonerPlateReplaceSpotNameBack")); }

Controller::SelectWindow *Controller::selectWindow(const QString &keyword)
{
    // The reference is to the map's own slot, which is null on first use, so filling it below
    // stores the picker. Later runs get the same window with the rows it fetched before.
    std::unique_ptr<SelectWindow> &window = selectWindows_[keyword];
    if (!window) {
        // Calibrations come from their own list, each picker showing those of its side.
        const bool calibration = keyword.startsWith(QLatin1String("SpTonerCalibration"));
        // "SpTonerCalibrationBack" gives "Back" and the initial list
        // {{"_CalibrationType_spTonerBack"}}, from which the picker learns its side. Other
        // keywords get an empty list, and the side goes unused.
        const QString side = keyword.endsWith(QLatin1String("Back")) ? QStringLiteral("Back") : QStringLiteral("Front");
        const QList<QStringList> initial = calibration ? QList<QStringList>{{"_CalibrationType_spToner" + side}}
                                                       : QList<QStringList>{};
        // The callback is looked up at each fetch, not when the picker is made, so a picker that
        // is kept follows a callback set later. The bundle, in contrast, is fixed at creation.
        PickerRows::ListGetter getter = [this, calibration]() -> PanePlugInCallbackProtocol::ServerList {
            if (!_pluginCallbackObject)
                return std::nullopt;
            return calibration ? _pluginCallbackObject->getCalibFileList()
                               : _pluginCallbackObject->getTonquilFileListWithResourceSet();
        };
        window = std::make_unique<SelectWindow>(initial, _plugInBundle, std::move(getter));
        window->setWindowTitle(pickerTitle(keyword));
    }
    return window.get();
}

// The caption of the option the picker fills, and its side: six pickers look alike otherwise.
QString Controller::pickerTitle(const QString &keyword) const
{
    // Without a registered control the bare keyword stands in for the caption, so the title still
    // tells the pickers apart.
    const ZOVAUI *control = zova(keyword);
    const QString caption = control ? control->entry().text() : keyword;
    const QString side = localized(keyword.endsWith(QLatin1String("Back")) ? QStringLiteral("Back") : QStringLiteral("Front"));
    return QStringLiteral("%1 (%2)").arg(caption, side);
}

Controller::EditSpotColorPlateWindow *Controller::plateWindow(const QString &keyword)
{
    // One editor is kept per keyword, so the front and back plates do not share an edit or a
    // library picker.
    std::unique_ptr<EditSpotColorPlateWindow> &window = plateWindows_[keyword];
    if (!window) {
        window = std::make_unique<EditSpotColorPlateWindow>(_plugInBundle, [this]() -> PanePlugInCallbackProtocol::ServerList {
            return _pluginCallbackObject ? _pluginCallbackObject->getCmsSpotGetAllListData() : std::nullopt;
        });
    }
    return window.get();
}

void Controller::runSelectWindow(const QString &keyword)
{
    SelectWindow *window = selectWindow(keyword);
    // Cancel ends here and leaves the option untouched. The window lives on after closing, which
    // is why the selection can still be read below.
    if (window->runModal() != 1 || !_pluginCallbackObject)
        return;
    const QString picked = window->selectedFile();
    // An option is not overwritten with a null name.
    if (!picked.isNull())
        _pluginCallbackObject->setStringValue(picked, keyword);
}

void Controller::runPlateWindow(const QString &keyword)
{
    // Tested before the editor opens, because the option's present value is what the edit starts
    // from.
    if (!_pluginCallbackObject)
        return;
    EditSpotColorPlateWindow *window = plateWindow(keyword);
    // A value of "Gold,Silver" goes in as one string, and after OK the edited names come back
    // joined by "," into the same option. With any other tag nothing is written.
    if (window->runModalWithSpotNames(_pluginCallbackObject->getStringValueFromKey(keyword)) == 1)
        _pluginCallbackObject->setStringValue(window->spotNames(), keyword);
}
