// The value, display-text, pop-up list, enabling, hiding and action operations of the option
// control; its construction is in ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.cpp.
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"

#include "SharedPrintOption.h"
#include "UiDateSpec.h"
#include "UiEntry.h"
#include "ZOVACalendarPicker.h"
#include "ZOVAClockFace.h"
#include "ZOVAStepper.h"
#include "ZOVATextField.h"

#include "Bundle.h"
#include "Console.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "Placeholders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTimer>

#include <cmath>

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

namespace {
const QString invalidList = QStringLiteral("##### Invalid list!");
const QString invalidCheckBox = QStringLiteral("###checkbox object is invalid");
// Source name under which setEnabledPositivelyFrom enters its combined answer in the disabling
// list kept by setEnabledFrom. A rule source of the same name would share that entry.
const QString logicalSumSource = QStringLiteral("logical_sum_condition");
}

// --- values -------------------------------------------------------------------------------------

bool ZOVAUI::isNumberField() const { return entry_.controlType() == QLatin1String("TextField_number"); }

// Matches by prefix, so the number field type TextField_number counts as text too. Code that
// treats numbers differently has to test isNumberField first, as setStringValue does.
bool ZOVAUI::isTextType() const
{
    const QString type = entry_.controlType();
    return type.startsWith(QLatin1String("TextField")) || type.startsWith(QLatin1String("SecureTextField"));
}

// The horizontal form of the radio buttons holds a plain stored value.
bool ZOVAUI::isRadioColumn() const { return radioGroup_ && entry_.controlType() == QLatin1String("RadioButton"); }

// Only a ZOVATextField can show a decimal comma. With no field, or a field of another class, the
// cast gives null and the answer is false.
bool ZOVAUI::usesDecimalComma() const
{
    const auto *field = qobject_cast<const ZOVATextField *>(text);
    return field && field->isEurope();
}

// Reads the field twice when it uses a decimal comma, as it stands and with commas turned into
// points, and returns the reading of larger magnitude. If the plain reading of "2,5" stops at the
// comma, 2 loses to 2.5. Magnitudes are compared so that negative numbers are handled the same
// way.
double ZOVAUI::fieldNumberAsMeant() const
{
    if (!text)
        return 0;
    const double plain = text->doubleValue();
    if (!usesDecimalComma())
        return plain;
    const double withPoint = PlistValue(QString(text->text()).replace(u',', u'.')).doubleValue();
    return std::fabs(withPoint) > std::fabs(plain) ? withPoint : plain;
}

// An index outside the entry's choices gives a null string, which callers test with isNull to tell
// a missing choice from a real one.
QString ZOVAUI::choiceAt(qsizetype index) const
{
    const std::vector<UiEntry::Choice> choices = entry_.choices();
    return index >= 0 && size_t(index) < choices.size() ? choices[size_t(index)].choice : QString();
}

// Needs an existing pop-up button. The value sits in the item's data, apart from its title; an
// index out of range or an item without data gives a null string.
QString ZOVAUI::popupValueAt(int index) const
{
    return index >= 0 && index < popupButton->count() ? popupButton->itemData(index).toString() : QString();
}

// More than a getter: it first copies what the parts show into value_, then returns it. Where no
// branch applies, as with horizontal radio buttons, the stored value comes back unchanged.
// Listeners to the option keyword can rely on it even after actions that do not store a value
// themselves.
QString ZOVAUI::getStringValue()
{
    const QString type = entry_.controlType();
    if (isTextType() && text) {
        value_ = text->text();
        // The stored value is kept with a decimal point even when the field shows a comma;
        // showNumber makes the opposite change for display.
        if (isNumberField() && usesDecimalComma())
            value_.replace(u',', u'.');
    } else if (checkbox) {
        // A box whose entry lacks the choice for its state keeps the stored value.
        const QString choice = choiceAt(checkBoxState() ? 0 : 1);
        if (!choice.isNull())
            value_ = choice;
    } else if (popupButton) {
        // With nothing selected the index is -1 and the stored value stays.
        if (popupButton->currentIndex() >= 0)
            value_ = popupValueAt(popupButton->currentIndex());
    } else if (isRadioColumn()) {
        // When no button is checked the loop ends without touching value_, so the previous value
        // survives.
        for (qsizetype i = radioCells_.size() - 1; i >= 0; --i) {
            if (radioCells_[i]->isChecked()) {
                value_ = choiceAt(i);
                break;
            }
        }
    } else if (dateField_) {
        value_ = UiDateSpec::settingsValue(dateField_->dateTime().toSecsSinceEpoch());
    } else if (slider) {
        // Without choices the slider position is the value itself. With choices it is an index, so
        // position 2 gives the third choice.
        value_ = entry_.choices().empty() ? QString::number(slider->value()) : choiceAt(slider->value());
    }
    return value_;
}

// Shows value_ in the number field, keeping the number of decimals already on display. A value
// with a different number of decimals is rewritten by the field's own formatting.
void ZOVAUI::showNumber()
{
    const QString current = text->text();
    QString shown = value_;
    if (!current.isNull() && !value_.isNull()) {
        const qsizetype c = current.indexOf(u'.');
        const qsizetype v = value_.indexOf(u'.');
        // Size minus point position is the length of the tail with its point. Field "1.50" and
        // value "2.25" both give 3, so the value is shown as it is; value "2.5" gives 2 and is
        // formatted. Two texts without a point also count as alike.
        const bool sameTail = (c < 0 && v < 0) || (c >= 0 && v >= 0 && current.size() - c == value_.size() - v);
        if (!sameTail)
            shown = text->formatted(PlistValue(value_).doubleValue());
    }
    // The comma goes in last, after the comparison and the formatting, which both work with
    // points.
    if (usesDecimalComma())
        shown.replace(u'.', u',');
    text->setText(shown);
    // The stepper takes its number from the field just written, so both stand at the number shown,
    // decimal comma included.
    if (stepper)
        stepper->setValue(fieldNumberAsMeant());
}

// Stores the value and brings the parts in line with it. A null value leaves value_ alone and only
// shows the stored value again. The option keyword is not posted here; callers that want listeners
// told, such as setDefault, post it themselves.
void ZOVAUI::setStringValue(const QString &newValue)
{
    if (!newValue.isNull())
        value_ = newValue;
    // The children are usable only while this control holds the one choice that enables them. A
    // null value says nothing about the choice, so it leaves them as they are.
    if (control_dictionary.contains(QStringLiteral("other_controls_enable_choice")) && !newValue.isNull())
        setEnabledChildControl(newValue == entry_.otherControlsEnableChoice());
    // Stays raised until the end of the method. A return added in between would leave it set, and
    // later user changes would look like changes made by code.
    updatingParts_ = true;
    if (isNumberField() && text) {
        showNumber();
    } else if (isTextType() && text) {
        text->setText(value_.isNull() ? QStringLiteral("") : value_);
    } else if (checkbox) {
        // A value equal to neither choice leaves the box as it was. The null tests matter because
        // choiceAt returns null for a missing choice, and two null strings compare equal.
        if (!value_.isNull() && value_ == choiceAt(0))
            setCheckBoxState(true);
        else if (!value_.isNull() && value_ == choiceAt(1))
            setCheckBoxState(false);
    } else if (popupButton) {
        // The loop runs on after a match, so among items with equal values the last one ends up
        // selected.
        bool matched = false;
        for (int i = 0; i < popupButton->count(); ++i) {
            if (!popupValueAt(i).isNull() && popupValueAt(i) == value_) {
                popupButton->setCurrentIndex(i);
                matched = true;
            }
        }
        // An unlisted value leaves the old item selected, and getStringValue would then replace
        // value_ with that item's value. unsportValue keeps the value that could not be shown; a
        // match clears it.
        unsportValue = matched ? QString() : value_;
    } else if (isRadioColumn()) {
        const std::vector<UiEntry::Choice> choices = entry_.choices();
        const bool matched = std::any_of(choices.begin(), choices.end(), [this](const UiEntry::Choice &c) { return c.choice == value_; });
        if (matched) {
            selectMatrix();
            // The selection is made at once and again when the event loop next runs, using
            // whatever value_ holds by then and with updatingParts_ already lowered. Passing this
            // as context cancels the second call if the control is destroyed first.
            QTimer::singleShot(0, this, &ZOVAUI::selectMatrix);
        }
        unsportValue = matched ? QString() : value_;
    } else if (dateField_) {
        // The value is a text of seconds since 1970; a null one keeps the date on display.
        if (!value_.isNull())
            showDate(QDateTime::fromSecsSinceEpoch(PlistValue(value_).longLongValue()));
    } else if (slider) {
        const std::vector<UiEntry::Choice> choices = entry_.choices();
        if (choices.empty()) {
            slider->setValue(PlistValue(value_).intValue());
        } else {
            const auto found = std::find_if(choices.begin(), choices.end(), [this](const UiEntry::Choice &c) { return c.choice == value_; });
            // The slider stands at the index of the choice. A value that is not among the choices
            // leaves it where it is.
            if (found != choices.end())
                slider->setValue(int(found - choices.begin()));
        }
    }
    updatingParts_ = false;
}

// Returns null both for a missing and for an empty default, so callers need only isNull. A date
// default is a spec in the entry and is turned into seconds, the form in which date values are
// stored.
QString ZOVAUI::getDefault() const
{
    const QString def = entry_.defaultValue();
    if (def.isEmpty())
        return QString();
    if (entry_.controlType() == QLatin1String("DatePicker"))
        return datePickerDictionaryValueToStringValue(def);
    return def;
}

// Posts the keyword even when the entry has no default, in which case the value and the parts stay
// as they were.
void ZOVAUI::setDefault()
{
    const QString def = getDefault();
    if (!def.isNull())
        setStringValue(def);
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword));
}

void ZOVAUI::updateOldValue()
{
    // A control without a value keeps no old value (the rule engine then falls back to the
    // default) rather than a text "(null)" that a revert could write back.
    old_value = getStringValue();
}

// The first value is only stored: value_ then equals newValue and the parts are not touched.
// Later, a differing value goes through setStringValue, so going from "A" to "B" updates the parts
// while "B" again does nothing. A null value after a non-empty one keeps the stored value and
// shows it again.
void ZOVAUI::updateValue(const QString &newValue)
{
    if (value_.isNull())
        value_ = newValue;
    if (value_ != newValue)
        setStringValue(newValue);
}

// Unlike updateValue, it runs setStringValue even when the value has not changed, so the parts are
// brought in line each time.
void ZOVAUI::updateValueFont(const QString &newValue)
{
    if (value_.isNull())
        value_ = newValue;
    setStringValue(newValue);
}

// Goes through the field's formatting, so it has an effect only on controls that have a text
// field.
void ZOVAUI::setDoubleValue(double number)
{
    if (text)
        setStringValue(text->formatted(number));
}

// Sets both limits, not just the lower one. Each number is formatted and read back, so field,
// stepper and description share the limit as displayed, without digits that the format drops.
void ZOVAUI::updateMin(double lower, double upper)
{
    if (!isNumberField() || !text)
        return;
    const QString lowerText = text->formatted(lower);
    const QString upperText = text->formatted(upper);
    text->setMin(PlistValue(lowerText).doubleValue());
    text->setMax(PlistValue(upperText).doubleValue());
    if (stepper) {
        stepper->setMinimum(PlistValue(lowerText).doubleValue());
        stepper->setMaximum(PlistValue(upperText).doubleValue());
    }
    const QString desc = control_dictionary.value(QStringLiteral("desc_text")).toString();
    if (descText && desc.contains(QLatin1String("%@"))) {
        // Filled from the entry's text rather than from the label, which has lost its placeholders
        // after the first call. This lets the limits change repeatedly.
        QString filled = Placeholders::fill(desc, u"@", {lowerText, upperText});
        if (usesDecimalComma())
            filled.replace(u'.', u',');
        descText->setText(filled);
    }
}

QString ZOVAUI::minValue() const { return entry_.min(); }
QString ZOVAUI::maxValue() const { return entry_.max(); }

void ZOVAUI::setUpdateWithPrintOption(std::optional<PlistDictionary> options) { SharedPrintOption::set(std::move(options)); }

// Returns true only when the shared options hold this keyword. Otherwise value and old value stay
// untouched.
bool ZOVAUI::updateWithPrintOption()
{
    const PlistDictionary *options = SharedPrintOption::current();
    if (!options || !options->contains(zovakeyword))
        return false;
    setStringValue(options->value(zovakeyword).description());
    // The adopted value also becomes the old value, so a later revert returns to it and not to the
    // value before.
    updateOldValue();
    return true;
}

// Gives the logical state, not the tick: for an inverted entry a ticked box means false. Without a
// box or an entry it logs a line and answers true.
bool ZOVAUI::checkBoxState() const
{
    if (!checkbox || control_dictionary.isEmpty()) {
        Console::line(invalidCheckBox);
        return true;
    }
    return checkbox->isChecked() != entry_.isInvert();
}

void ZOVAUI::setCheckBoxState(bool state)
{
    if (!checkbox) {
        Console::line(invalidCheckBox);
        return;
    }
    // The same exclusive-or as in checkBoxState, so a state set here is read back unchanged: with
    // an inverted entry, true clears the tick and reads as true again.
    checkbox->setChecked(state != entry_.isInvert());
}

void ZOVAUI::selectMatrix()
{
    if (!radioGroup_)
        return;
    for (qsizetype i = 0; i < radioCells_.size(); ++i)
        if (choiceAt(i) == value_)
            radioCells_[i]->setChecked(true);
}

// True means the check is passed: there is no field, the field is disabled, or it holds text. Only
// an enabled field with empty text gives false.
bool ZOVAUI::isEmptycheck() const
{
    if (!text || !text->isEnabled())
        return true;
    return !text->text().isEmpty();
}

// --- display texts ------------------------------------------------------------------------------

namespace {
// Finds a choice's text as written in the entry. Only dictionaries are counted, so in a list of
// one string and two dictionaries, index 1 is the second dictionary. An index past the end gives a
// null string.
QString rawChoiceText(const PlistDictionary &entry, qsizetype index)
{
    const PlistArray &choices = entry.value(QStringLiteral("choices")).toArray();
    qsizetype seen = 0;
    for (const PlistValue &c : choices) {
        if (!c.isDictionary())
            continue;
        if (seen++ == index)
            return c.toDictionary().value(QStringLiteral("text")).toString();
    }
    return QString();
}
}

QString ZOVAUI::getSelectedOptionText() const
{
    // The prefix does not match secure text fields; they fall through to the null string, so their
    // content is not handed out as display text.
    if (entry_.controlType().startsWith(QLatin1String("TextField")) && text)
        return text->text();
    if (checkbox)
        return rawChoiceText(control_dictionary, checkBoxState() ? 0 : 1);
    if (popupButton)
        return popupButton->currentText();
    for (qsizetype i = radioCells_.size() - 1; i >= 0; --i)
        if (radioCells_[i]->isChecked())
            return rawChoiceText(control_dictionary, i);
    return QString();
}

QString ZOVAUI::getOptionText(const QString &wanted) const
{
    const std::vector<UiEntry::Choice> choices = entry_.choices();
    // The check box is asked with the word "True", not with the entry's own choice values;
    // anything else gives the second text.
    if (checkbox)
        return rawChoiceText(control_dictionary, wanted == QLatin1String("True") ? 0 : 1);
    if (popupButton) {
        // Searches the entry's choices rather than the items on show, so values brought in by
        // addPopupButtonArray or setPopupButtonArray are found only if the entry lists them too.
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].choice == wanted)
                return rawChoiceText(control_dictionary, qsizetype(i));
    } else if (radioGroup_) {
        // The index is unsigned, so it is tested before it is lowered: two choices are visited as
        // 1, then 0, and an empty list is not entered.
        for (size_t i = choices.size(); i-- > 0;)
            if (choices[i].choice == wanted)
                return rawChoiceText(control_dictionary, qsizetype(i));
    }
    return QString();
}

// --- pop-up lists -------------------------------------------------------------------------------

namespace {
// Only (title, value) pairs make items; shorter entries are left out.
std::vector<QStringList> pairsOnly(const std::vector<QStringList> &items)
{
    std::vector<QStringList> pairs;
    for (const QStringList &item : items)
        if (item.size() >= 2)
            pairs.push_back(item);
    return pairs;
}
}

void ZOVAUI::setPopupButtonArray(const std::vector<QStringList> &items)
{
    // An empty list is ignored and the present items stay.
    if (!popupButton || items.empty())
        return;
    popupButtonArray = pairsOnly(items);
    fillPopupItems();
}

void ZOVAUI::removePopupButtonArray(const QStringList &values)
{
    if (!popupButton)
        return;
    if (values.isEmpty()) {
        Console::line(invalidList);
        return;
    }
    // Starts from the entry's choices, not from the current items. Removals therefore do not add
    // up: removing "A" and later only "B" brings "A" back, and items added earlier are dropped.
    std::vector<QStringList> kept;
    for (const UiEntry::Choice &c : entry_.choices())
        if (!values.contains(c.choice))
            kept.push_back({c.text, c.choice});
    popupButtonArray = kept;
    fillPopupItems();
    if (isEnableIcon)
        setPopupItemIcons();
}

void ZOVAUI::addPopupButtonArray(const std::vector<QStringList> &items)
{
    if (!popupButton)
        return;
    if (items.empty()) {
        Console::line(invalidList);
        return;
    }
    // Also starts from the entry's choices, so a second call replaces the items added by the
    // first, and restores choices taken out by removePopupButtonArray.
    std::vector<QStringList> all;
    for (const UiEntry::Choice &c : entry_.choices())
        all.push_back({c.text, c.choice});
    for (const QStringList &item : pairsOnly(items))
        all.push_back(item);
    popupButtonArray = all;
    fillPopupItems();
}

// --- enabling and hiding ------------------------------------------------------------------------

QList<QWidget *> ZOVAUI::inputs() const
{
    QList<QWidget *> parts;
    // The order matters: isControlEnabled and isControlHidden let the first existing part speak
    // for the whole control. Radio buttons are represented by their container.
    for (QWidget *part : std::initializer_list<QWidget *>{checkbox, popupButton, radioButtonMatrix, text, stepper, slider, button})
        if (part)
            parts << part;
    return parts;
}

QList<QLabel *> ZOVAUI::labels() const
{
    QList<QLabel *> all;
    for (QLabel *l : std::initializer_list<QLabel *>{titleText, descText, headText, headTitleText, groupTitleText,
                                                      sliderStartLavelText, sliderEndLavelText})
        if (l)
            all << l;
    // The tick labels are added without a null test, and callers use each pointer directly, so
    // that list must hold no null.
    return all + sliderLavelTextArray;
}

// Sets the parts directly and ignores the source lists of setEnabledFrom. Rules that can overlap
// should go through setEnabledFrom or setEnabledPositivelyFrom instead.
void ZOVAUI::setControlEnabled(bool enabled)
{
    for (QWidget *part : inputs())
        part->setEnabled(enabled);
    for (QLabel *label : labels())
        label->setEnabled(enabled);
}

bool ZOVAUI::isControlEnabled() const
{
    const QList<QWidget *> parts = inputs();
    return parts.isEmpty() || parts.first()->isEnabled();
}

// Any source can disable the control, and it is enabled again only when the last one lets go. If A
// and B disable it, enabling from A leaves B listed and changes nothing; enabling from B then
// empties the list and enables the parts. A source is listed once, so repeated disabling needs one
// release.
void ZOVAUI::setEnabledFrom(bool enabled, const QString &source)
{
    if (!enabled) {
        if (!theNameOfDisabledKey.contains(source))
            theNameOfDisabledKey << source;
        setControlEnabled(false);
        return;
    }
    if (!theNameOfDisabledKey.isEmpty()) {
        theNameOfDisabledKey.removeOne(source);
        if (!theNameOfDisabledKey.isEmpty())
            return;
    }
    setControlEnabled(true);
}

// The opposite rule: one enabling source is enough. With X and Y listed, withdrawing X changes
// nothing, and withdrawing Y disables the control. The result enters setEnabledFrom as a single
// source, so another source listed there can still keep the control disabled.
void ZOVAUI::setEnabledPositivelyFrom(bool enabled, const QString &source)
{
    if (enabled) {
        if (!theNameOfEnabledKey.contains(source))
            theNameOfEnabledKey << source;
        setEnabledFrom(true, logicalSumSource);
        return;
    }
    if (!theNameOfEnabledKey.isEmpty()) {
        theNameOfEnabledKey.removeOne(source);
        if (!theNameOfEnabledKey.isEmpty())
            return;
    }
    setEnabledFrom(false, logicalSumSource);
}

void ZOVAUI::setEnabledChildControl(bool enabled)
{
    for (ZOVAUI *child : child_controls)
        child->setControlEnabled(enabled);
}

void ZOVAUI::setEnabledByDictionary(const PlistDictionary &enabledChoices)
{
    // Single items can be switched only through a QStandardItemModel, which QComboBox uses by
    // default; with another model nothing is done.
    auto *model = popupButton ? qobject_cast<QStandardItemModel *>(popupButton->model()) : nullptr;
    if (!model)
        return;
    int firstEnabled = -1;
    for (int i = 0; i < popupButton->count(); ++i) {
        QStandardItem *item = model->item(i);
        const QVariant choice = popupButton->itemData(i);
        // Items that carry no value keep their state and cannot become the fallback selection.
        if (!item || !choice.isValid())
            continue;
        const bool on = UiEntry::booleanOf(enabledChoices.value(choice.toString()));
        item->setEnabled(on);
        if (on && firstEnabled < 0)
            firstEnabled = i;
    }
    const int selected = popupButton->currentIndex();
    const QStandardItem *current = selected >= 0 ? model->item(selected) : nullptr;
    // A selected item that has just been disabled gives way to the first enabled one. With A
    // selected and only B and C enabled, B is chosen and handled like a user's choice, so the
    // value is stored and posted. If no item is enabled the selection stays.
    if (current && !current->isEnabled() && firstEnabled >= 0) {
        popupButton->setCurrentIndex(firstEnabled);
        popupButtonAction();
    }
}

// Only disables. Since Qt keeps a child that was disabled explicitly disabled when its parent is
// enabled, a later setControlEnabled, which acts on the container, does not bring these buttons
// back.
void ZOVAUI::disableForPDE()
{
    const QStringList listed = entry_.disableForPDE();
    for (qsizetype i = 0; i < radioCells_.size(); ++i)
        if (listed.contains(choiceAt(i)))
            radioCells_[i]->setEnabled(false);
}

void ZOVAUI::setControlHidden(bool hidden)
{
    for (QWidget *part : inputs())
        part->setHidden(hidden);
    for (QLabel *label : labels())
        label->setHidden(hidden);
    for (QLabel *icon : std::initializer_list<QLabel *>{icon_imageview_group, icon_imageview_true, icon_imageview_false,
                                                         icon_imageview_slider_min, icon_imageview_slider_max})
        if (icon)
            icon->setHidden(hidden);
}

bool ZOVAUI::isControlHidden() const
{
    const QList<QWidget *> parts = inputs();
    // isHidden reads the part's own flag, so the answer holds even while the surrounding window is
    // not shown.
    return parts.isEmpty() || parts.first()->isHidden();
}

// --- answers ------------------------------------------------------------------------------------

ZOVAUI *ZOVAUI::getChildZOVAUI(const QString &keyword) const
{
    // Looks at direct children only and returns the first match, or null.
    for (ZOVAUI *child : child_controls)
        if (child->mainKeyword() == keyword)
            return child;
    return nullptr;
}

// Works from the definitions alone, without a built control. An entry counts as a check box only
// if its default is "True" or "False" and it has exactly two choices.
QString ZOVAUI::getMainKeywordType(const PlistDictionary &definitions, const QString &entryName)
{
    const PlistDictionary &entry = definitions.value(entryName).toDictionary();
    const QString defchoice = entry.value(QStringLiteral("defchoice")).toString();
    const bool twoChoices = entry.value(QStringLiteral("choices")).toArray().size() == 2;
    return (defchoice == QLatin1String("True") || defchoice == QLatin1String("False")) && twoChoices
               ? QStringLiteral("checkbox")
               : QStringLiteral("unknown");
}

// --- actions ------------------------------------------------------------------------------------

void ZOVAUI::postKeyword(const PlistDictionary &userInfo)
{
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword), this, userInfo);
}

void ZOVAUI::checkboxAction()
{
    const bool state = checkBoxState();
    updateValue(choiceAt(state ? 0 : 1));
    // Only entries with icons swap the icon and let the state of the box decide whether the
    // children are enabled.
    if (isEnableIcon) {
        setIconImage(state);
        setEnabledChildControl(state);
    }
    // Null here means that neither the entry nor an earlier value gave anything to report, so the
    // keyword goes out without details.
    if (value_.isNull()) {
        postKeyword();
        return;
    }
    postKeyword({{NotificationNames::Key::action, NotificationNames::Key::checkbox}, {NotificationNames::Key::parameter, value_}});
}

// Also called by setEnabledByDictionary after it moves the selection, so it must work without a
// user's click. The value is stored before the post so that listeners see the new one.
void ZOVAUI::popupButtonAction()
{
    updateValue(popupValueAt(popupButton->currentIndex()));
    if (value_.isNull())
        postKeyword();
    else
        postKeyword({{NotificationNames::Key::parameter, value_}});
    if (zovakeyword == QLatin1String("PreflightMode"))
        NotifyUnit::postNotificationName(QStringLiteral("PreflightModeCO"));
}

void ZOVAUI::radioButtonAction(int selectedRow)
{
    if (selectedRow >= 0 && size_t(selectedRow) < entry_.choices().size()) {
        updateValue(choiceAt(selectedRow));
        // The image is named after keyword and choice, so keyword "K" with choice "A" looks for
        // "K_A". Without such an image the group icon stays as it is.
        const QPixmap image = isEnableIcon ? bundleIcon(zovakeyword + u'_' + choiceAt(selectedRow)) : QPixmap();
        if (!image.isNull() && icon_imageview_group)
            icon_imageview_group->setPixmap(image);
    }
    // Posted even for a row outside the choices, where neither value nor icon changes.
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword));
}

// Moves the stepper to the number in the field, so the next step starts from what was typed.
// value_ is not changed here.
void ZOVAUI::controlTextDidChange()
{
    if (stepper)
        stepper->setValue(fieldNumberAsMeant());
}

// Leaves value_ alone; listeners get the new text through getStringValue, which reads the field.
void ZOVAUI::textAction()
{
    controlTextDidChange();
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword));
}

// Writes the stepper's number into the field, the reverse of controlTextDidChange. With a field of
// another class nothing is written, but the keyword is still posted.
void ZOVAUI::stepperAction()
{
    auto *field = qobject_cast<ZOVATextField *>(text);
    if (field && stepper) {
        if (field->isEurope())
            field->setDoubleValueforNumber(stepper->value());
        else
            field->setDoubleValue(stepper->value());
    }
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword));
}

void ZOVAUI::sliderAction() { NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword)); }

void ZOVAUI::buttonAction()
{
    if (button)
        NotifyUnit::postNotificationName(NotificationNames::button(zovakeyword));
}

// Takes the date from the picker that was changed and hands it to showDate to bring the others in
// line. This must come before the post, because getStringValue reads only the date field.
void ZOVAUI::datePickerAction(QWidget *sender)
{
    const auto dateOf = [this](const QWidget *picker) {
        if (picker == calendar_)
            return calendar_->dateTime();
        if (picker == clock_)
            return clock_->dateTime();
        // The time field supplies just the time of day, so the day comes from the date field.
        if (picker == timeField_)
            return QDateTime(dateField_->date(), timeField_->time());
        return dateField_->dateTime();
    };
    showDate(dateOf(sender));
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovakeyword));
}
