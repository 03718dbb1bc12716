/*
 * Builds one option control, and the controls nested under it, from a property-list entry.
 * setControlDictionary stores the entry and its bundle; updateControl then runs createControls,
 * which copies the entry's tables and flags, lets the builder for the control type place the
 * parts, and ends with buildChildren repeating the same steps for the child entries. The builders
 * measure downwards from a running top edge H in bottom-left coordinates, and place turns their
 * frames into Qt's. The widget needs its final size before updateControl, because the size is read
 * once at the start of a build.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"

#include "BottomLeftFrame.h"
#include "UiDateSpec.h"
#include "UiDefinition.h"
#include "ZOVACalendarPicker.h"
#include "ZOVAClockFace.h"
#include "ZOVASecureTextField.h"
#include "ZOVAStepper.h"
#include "ZOVATextField.h"

#include "Bundle.h"
#include "Console.h"
#include "PreferredLanguage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

namespace {
// createControls picks the builder by comparing these with controlType(), so they must match it
// letter for letter. A non-empty type that is not listed here gets the header labels but no
// control.
const QString checkBoxType = QStringLiteral("CheckBox");
const QString radioType = QStringLiteral("RadioButton");
const QString hRadioType = QStringLiteral("HRadioButton");
const QString popupType = QStringLiteral("PopupButton");
const QString numberType = QStringLiteral("TextField_number");
const QString textType = QStringLiteral("TextField_text");
const QString secureType = QStringLiteral("SecureTextField_text");
const QString sliderType = QStringLiteral("Slider");
const QString dateType = QStringLiteral("DatePicker");

// Height of one layout row: a group title, a radio cell and a blank line each take one.
constexpr int row = 24;
constexpr int childRowHeight = 72;

// The decimals of a bound: the characters after its first ".".
int decimalsOf(const QString &bound)
{
    // "0.25" has its point at index 1 of 4 characters, which gives 4 - 1 - 1 = 2 decimals; "10."
    // gives 0, the same as "10".
    const qsizetype point = bound.indexOf(u'.');
    return point < 0 ? 0 : int(bound.size() - point - 1);
}

// An invisible part that still takes clicks.
void makeTransparent(QWidget *part)
{
    // Zero opacity stops only the painting. Calling hide() instead would also take away the
    // clicks. The part owns the effect.
    auto *effect = new QGraphicsOpacityEffect(part);
    effect->setOpacity(0.0);
    part->setGraphicsEffect(effect);
}
}

ZOVAUI::ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI(QWidget *parent) : QWidget(parent) {}

ZOVAUI::~ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI() = default;

// Only stores; nothing is built until updateControl. The bundle is kept as a pointer and handed on
// to the child controls. With a null bundle, texts stay unlocalized and neither icons nor child
// controls appear.
void ZOVAUI::setControlDictionary(const PlistDictionary &entry, const Bundle *pluginBundle)
{
    control_dictionary = entry;
    bundle_ = pluginBundle;
}

// Titles separate their lines with a carriage return, so "A\rB" counts 2 and an empty title still
// counts 1.
unsigned ZOVAUI::getLineCount(const QString &title) { return unsigned(title.count(u'\r')) + 1; }

QString ZOVAUI::localizedUi(const QString &raw) const
{
    return bundle_ && !raw.isEmpty() ? bundle_->localizedString(raw, QStringLiteral("UI")) : raw;
}

QString ZOVAUI::getUIFilePath() const
{
    return bundle_ ? UiDefinition::applicationFilePath(bundle_->bundlePath()) : QString();
}

// -1 means that the entry has no choices array, as opposed to 0 for an empty one; callers that
// multiply by the count have to clamp it first.
int ZOVAUI::getChoicesCount() const
{
    return control_dictionary.value(QStringLiteral("choices")).isArray()
               ? int(control_dictionary.value(QStringLiteral("choices")).toArray().size())
               : -1;
}

// The frame is flipped against buildHeight_, so that must be set before the first part is placed.
// setParent hides a widget, hence the show() at the end; a part that should start hidden must
// therefore be hidden after this call.
void ZOVAUI::place(QWidget *part, const QRectF &frame)
{
    part->setParent(this);
    part->setGeometry(BottomLeftFrame::toQt(frame, buildHeight_));
    part->show();
}

QLabel *ZOVAUI::addLabel(const QString &title, const QRectF &frame, bool wraps)
{
    // QLabel breaks lines at a line feed, not at the carriage return used in the entries.
    auto *label = new QLabel(QString(title).replace(u'\r', u'\n'));
    label->setWordWrap(wraps);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    place(label, frame);
    return label;
}

// A null image still yields a placed, empty view, so the result is never null.
QLabel *ZOVAUI::addImageView(const QPixmap &image, const QRectF &frame)
{
    auto *view = new QLabel;
    if (!image.isNull())
        view->setPixmap(image);
    place(view, frame);
    return view;
}

// Only shrinks: an icon of at most 16 by 16 is returned as it is, and a larger one is forced into
// the square without keeping its proportions, so 32 by 16 becomes 16 by 16.
QPixmap ZOVAUI::getIconImage(const QString &imagePath)
{
    const QPixmap image(imagePath);
    if (image.isNull() || (image.width() <= 16 && image.height() <= 16))
        return image;
    return image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap ZOVAUI::bundleIcon(const QString &name) const
{
    if (!bundle_)
        return QPixmap();
    const QString path = bundle_->pathForResource(name, QStringLiteral("png"));
    return path.isEmpty() ? QPixmap() : getIconImage(path);
}

// The two views lie on the same frame, so exactly one may be visible. Either may be absent when
// the control has no icons of its own.
void ZOVAUI::setIconImage(bool first)
{
    if (icon_imageview_true)
        icon_imageview_true->setHidden(!first);
    if (icon_imageview_false)
        icon_imageview_false->setHidden(first);
}

void ZOVAUI::updateControl(const QString &paneName) { createControls(control_dictionary, paneName); }

// Adds parts without removing those of an earlier build. For a rebuild, controlRemoveAll has to
// come first, and since that also drops the bundle, setControlDictionary has to be called again
// before updateControl.
void ZOVAUI::createControls(const PlistDictionary &dictionary, const QString &paneName)
{
    control_dictionary = dictionary;
    entry_ = UiEntry(dictionary, bundle_);
    paneName_ = paneName;
    buildWidth_ = width();
    buildHeight_ = height();
    // H is the top edge still free and sinks as rows are used up, while buildHeight_ keeps the
    // full height that the flip in place needs. In a control 100 tall with a group title, H falls
    // to 76, and a label at H - 24 = 52 with height 20 lands at 28 from the top in Qt's terms.
    const qreal W = buildWidth_;
    qreal H = buildHeight_;

    isEnableIcon = entry_.isEnabledIcon();
    isEnableSpread = entry_.isEnableSpread();
    isEnableButton = entry_.isEnabledButton();
    conflict_dictionary = entry_.conflict();
    unrestorable_conflict_dictionary = entry_.unrestorableConflict();
    condition_dictionary = entry_.condition();
    logical_sum_condition_dictionary = entry_.logicalSumCondition();
    cooperation_dictionary = entry_.cooperation();
    hide_dictionary = entry_.hide();
    zovakeyword = entry_.mainKeyword();
    const QString title = entry_.text(paneName);
    keyword_text = entry_.textForMessage(paneName);
    line_count = getLineCount(title);
    const QString type = entry_.controlType();

    // Check boxes and radio buttons with icons draw their own in their builders, in the same spot
    // at the left edge, so the group icon is left out for them.
    const bool ownIcons = isEnableIcon && (type == checkBoxType || type == radioType || type == hRadioType);
    if (entry_.isGroupMain() && !ownIcons && bundle_) {
        const QPixmap image(bundle_->pathForResource(entry_.groupIcon(), QStringLiteral("png")));
        // For a check box the icon is centred on its title rows: with two lines it spans H - 36 to
        // H - 12, whose middle, H - 24, is the border between the two rows.
        if (!image.isNull())
            icon_imageview_group = addImageView(image, type == checkBoxType ? QRectF(0, H - 12 * (line_count + 1), 24, 24)
                                                                            : QRectF(0, H - 24, 24, 24));
    }
    if (control_dictionary.contains(QStringLiteral("groupTitle"))) {
        groupTitleText = addLabel(entry_.groupTitle(),
                                  entry_.hasOnlyTitle() ? QRectF(24, H - 49, W - 24, 45) : QRectF(24, H - 24, W - 24, 20), true);
        H -= row;
    }
    const int P = entry_.isParagraph() ? 18 : 0;
    const int HW = entry_.headTextWidth();
    // A check box carries its title itself, and the number field builds its own header because its
    // icon shifts the labels to the right.
    if (!type.isEmpty() && type != checkBoxType && type != numberType)
        buildHeader(H, P, HW);

    if (type == textType || type == secureType)
        buildTextField(H, P, HW);
    else if (type == numberType)
        buildNumberField(H, P, HW);
    else if (type == sliderType)
        buildSlider(H, P);
    else if (type == radioType || type == hRadioType)
        buildRadioButtons(H);
    else if (type == checkBoxType)
        buildCheckBox(H, P);
    else if (type == popupType)
        buildPopupButton(H, P, HW);
    else if (type == dateType)
        buildDatePickers(H, P, HW);

    // Has to follow the builders, since place shows each part it adds.
    if (entry_.isHidden())
        setControlHidden(true);
    buildChildren(H);
    setDefault();
}

// The title takes the first row. The head text belongs beside the control itself, so it drops to
// the second row when there is a title and stays in the first when there is none; the builders
// choose their Y by the same test. With P = 18 and HW = 100, the head labels start at 42 and the
// title at 142.
void ZOVAUI::buildHeader(qreal H, int P, int HW)
{
    const qreal W = buildWidth_;
    const QString title = entry_.text(paneName_);
    if (!title.isEmpty()) {
        if (!entry_.headTitleText().isEmpty() && HW != 0)
            headTitleText = addLabel(entry_.headTitleText(), QRectF(P + 24, H - 24, HW, 20));
        titleText = addLabel(title, QRectF(HW + P + 24, H - 24, W - HW - P - 24, 20));
    }
    if (HW != 0)
        headText = addLabel(entry_.headText(), title.isEmpty() ? QRectF(P + 24, H - 24, HW, 20) : QRectF(P + 24, H - 48, HW, 20));
}

void ZOVAUI::buildTextField(qreal H, int P, int HW)
{
    const qreal W = buildWidth_;
    const int B = isEnableButton ? 100 : 0;
    const qreal Y = entry_.text(paneName_).isEmpty() ? H - 24 : H - 48;
    if (entry_.controlType() == secureType)
        text = new ZOVASecureTextField;
    else
        text = new ZOVATextField;
    // With W = 400, no indent and no head text, the field spans 24 to 385. With a button it ends
    // at 281, and the button starts 4 further on at 285.
    place(text, QRectF(HW + P + 24, Y, W - HW - P - 24 - 15 - (B == 100 ? B + 4 : 0), 24));
    text->setKeyword(zovakeyword);
    text->setDigit(unsigned(entry_.maxDigit()));
    text->setUnit(entry_.textTypeCode());
    text->setNum(false);
    text->setText(entry_.initialValue());
    // Connected after the setup, so nothing emitted while filling the field reaches textAction.
    connect(text, &ZOVATextFieldBase::editingEnded, this, &ZOVAUI::textAction);
    if (isEnableButton) {
        button = new QPushButton(entry_.buttonText());
        place(button, QRectF(W - 15 - B, Y, B + 10, 24));
        connect(button, &QPushButton::clicked, this, &ZOVAUI::buttonAction);
    }
    // Only the field is hidden; its header labels and button stay.
    if (entry_.isTargetOnlyHidden())
        text->hide();
}

void ZOVAUI::buildNumberField(qreal H, int P, int HW)
{
    const qreal W = buildWidth_;
    const QString min = entry_.min();
    const QString max = entry_.max();
    const bool bounded = !min.isNull() && !max.isNull();
    // The field is sized to the longer bound: "0" and "100" give 7 * 3 + 14 = 35. If either bound
    // is missing there is nothing to measure and the width is 100.
    const int N = bounded ? 7 * int(std::max(min.size(), max.size())) + 14 : 100;
    const int G = isEnableIcon ? 48 : 0;
    if (isEnableIcon && bundle_) {
        // Loaded directly rather than through bundleIcon, which would shrink it to 16 by 16
        // although this frame is 48 by 48.
        const QPixmap image(bundle_->pathForResource(zovakeyword, QStringLiteral("png")));
        if (!image.isNull())
            addImageView(image, QRectF(24, H - 48, 48, 48));
    }
    // L is the height of the title row: 24 with a title, so that head text, field and stepper move
    // down together, and 0 without one.
    int L = 0;
    const QString title = entry_.text(paneName_);
    if (!title.isEmpty()) {
        if (!entry_.headTitleText().isEmpty() && HW != 0)
            headTitleText = addLabel(entry_.headTitleText(), QRectF(G + P + 24, H - 24, HW, 20));
        titleText = addLabel(title, QRectF(HW + P + G + 24, H - 24, W - 24 - P - HW, 20));
        L = 24;
    }
    if (HW != 0)
        headText = addLabel(entry_.headText(), QRectF(G + P + 24, H - 24 - L, HW, 20));
    const qreal X = HW + P + G + 24;
    const qreal Y = H - 24 - L;
    auto *field = new ZOVATextField;
    text = field;
    place(field, QRectF(X, Y, N, 24));
    stepper = new ZOVAStepper;
    place(stepper, QRectF(X + N, Y, 24, 24));
    descText = addLabel(QString(), QRectF(X + N + 24, Y, W - X - N - 24, 24));

    field->setKeyword(zovakeyword);
    field->setText(QStringLiteral("1"));
    field->setNum(true);
    // The bounds as written set the precision. "0.5" and "10.25" give D = 2, hence a step of 0.01
    // and unit code 4; three or more decimals share 0.001 and code 5. A bound such as "10." has a
    // point but no decimals and falls to 0.1 and code 3. Without any point the step stays 1 and no
    // unit is set.
    const bool anyPoint = min.contains(u'.') || max.contains(u'.');
    double step = 1;
    if (anyPoint) {
        const int D = std::max(decimalsOf(min), decimalsOf(max));
        const unsigned code = D >= 3 ? 5 : D == 2 ? 4 : 3;
        step = D >= 3 ? 0.001 : D == 2 ? 0.01 : 0.1;
        field->setUnit(code);
    }
    // Without a bound the field is open on that side.
    const double upper = max.isNull() ? std::numeric_limits<double>::max() : PlistValue(max).doubleValue();
    // The negated max() is needed because numeric_limits<double>::min() is the smallest positive
    // value, not the lowest one.
    const double lower = min.isNull() ? -std::numeric_limits<double>::max() : PlistValue(min).doubleValue();
    field->setMax(upper);
    field->setMin(lower);
    stepper->setMinimum(lower);
    stepper->setMaximum(upper);
    // Order matters from here: the field has its unit and bounds before it gets the initial text,
    // and the stepper then takes its value from the field, so both start from the same number.
    field->setText(entry_.initialValue());
    stepper->setIncrement(step);
    stepper->setValue(fieldNumberAsMeant());
    QString description = entry_.descText();
    // Makes the description match a field that uses the decimal comma: "0.5 - 2.5" is shown as
    // "0,5 - 2,5".
    if (field->isEurope())
        description.replace(u'.', u',');
    descText->setText(description);
    connect(field, &ZOVATextFieldBase::editingEnded, this, &ZOVAUI::textAction);
    connect(field, &ZOVATextFieldBase::textDidChange, this, &ZOVAUI::controlTextDidChange);
    connect(stepper, &ZOVAStepper::stepped, this, &ZOVAUI::stepperAction);
}

// H is taken by reference, unlike in the other builders, because the slider uses one row more and
// the child controls must start below it.
void ZOVAUI::buildSlider(qreal &H, int P)
{
    const qreal W = buildWidth_;
    if (isEnableIcon) {
        // A single "icon" stands at the left only. If it is not given or cannot be loaded, the
        // pair "min_icon" and "max_icon" flanks the slider instead.
        const QPixmap single = control_dictionary.contains(QStringLiteral("icon"))
                                   ? bundleIcon(control_dictionary.value(QStringLiteral("icon")).toString())
                                   : QPixmap();
        if (!single.isNull()) {
            icon_imageview_slider_min = addImageView(single, QRectF(24, H - 42, 24, 24));
        } else {
            icon_imageview_slider_min = addImageView(bundleIcon(control_dictionary.value(QStringLiteral("min_icon")).toString()),
                                                     QRectF(24, H - 42, 24, 24));
            icon_imageview_slider_max = addImageView(bundleIcon(control_dictionary.value(QStringLiteral("max_icon")).toString()),
                                                     QRectF(W - 49, H - 42, 24, 24));
        }
    }
    slider = new QSlider(Qt::Horizontal);
    // Leaves 48 free at the left and 49 at the right, so the slider ends exactly where the
    // right-hand icon begins.
    const QRectF frame(48, H - 50, W - 97, 30);
    place(slider, frame);
    slider->setTickPosition(QSlider::TicksBelow);
    const std::vector<UiEntry::Choice> choices = entry_.choices();
    if (!choices.empty()) {
        const int n = int(choices.size());
        // With choices, the slider's value is the index of a choice, not a number from the entry.
        slider->setRange(0, n - 1);
        slider->setTickInterval(1);
        slider->setPageStep(1);
        // One choice has no spacing to divide: its one label stands at the start.
        const int S = n > 1 ? int((frame.width() - 13) / (n - 1)) : 0;
        // For W = 400 the frame is 303 wide; six choices give S = 290 / 5 = 58, so the labels
        // start at 48, 106, 164 and so on. A one-character label gets a leading blank, which moves
        // it a little to the right.
        for (int i = 0; i < n; ++i) {
            const QString label = choices[size_t(i)].text.size() == 1 ? u' ' + choices[size_t(i)].text : choices[size_t(i)].text;
            sliderLavelTextArray << addLabel(label, QRectF(48 + i * S, H - 67.2, 100, 20));
        }
        // Key and text are appended in pairs, so one index finds both. Array elements that are not
        // dictionaries are skipped.
        for (const PlistValue &c : control_dictionary.value(QStringLiteral("choices")).toArray()) {
            if (!c.isDictionary())
                continue;
            options_key << c.toDictionary().value(QStringLiteral("choice")).toString();
            options_text << c.toDictionary().value(QStringLiteral("text")).toString();
        }
    } else {
        // Missing bounds default to 0 and 100, and a missing initial value to 50. QSlider pulls a
        // value outside the range back to the nearest bound.
        const int lo = entry_.min().isNull() ? 0 : PlistValue(entry_.min()).intValue();
        const int hi = entry_.max().isNull() ? 100 : PlistValue(entry_.max()).intValue();
        slider->setRange(lo, hi);
        // About nine intervals: 0 to 100 gives a tick every 11. A range shorter than 9 would
        // divide to 0, so 1 is the least.
        slider->setTickInterval(std::max(1, (hi - lo) / 9));
        updatingParts_ = true;
        slider->setValue(entry_.initialValue().isNull() ? 50 : PlistValue(entry_.initialValue()).intValue());
        updatingParts_ = false;
    }
    // valueChanged also fires when code moves the slider, so code that does so sets updatingParts_
    // to keep sliderAction for the user's changes.
    connect(slider, &QSlider::valueChanged, this, [this] {
        if (!updatingParts_)
            sliderAction();
    });
    // The end labels below are already placed from the lowered edge: with H = 100 on entry it is
    // now 76, and they stand at 42.4.
    H -= row;
    // This bold 15-point font serves only to measure how much width to reserve; the labels are not
    // given it.
    QFont measured = QApplication::font();
    measured.setBold(true);
    measured.setPointSizeF(15);
    const QFontMetricsF metrics(measured);
    const QString minText = entry_.minIconText();
    const QString maxText = entry_.maxIconText();
    const qreal w1 = metrics.horizontalAdvance(minText);
    const qreal w2 = metrics.horizontalAdvance(maxText);
    sliderStartLavelText = addLabel(minText, QRectF(P + 12, H - 33.6, w1 + 5, 20));
    sliderStartLavelText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sliderEndLavelText = addLabel(maxText, QRectF(W - w2 - 5, H - 33.6, w2 + 5, 20));
    sliderEndLavelText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ZOVAUI::buildRadioButtons(qreal H)
{
    const qreal W = buildWidth_;
    if (isEnableIcon) {
        // The icon follows the default value, not the current one.
        const QPixmap image = bundleIcon(zovakeyword + u'_' + entry_.defaultValue());
        if (!image.isNull())
            icon_imageview_group = addImageView(image, QRectF(0, H - 24, 24, 24));
    }
    const std::vector<UiEntry::Choice> choices = entry_.choices();
    const int n = int(choices.size());
    radioButtonMatrix = new QWidget;
    // Three choices take 72 below H, or below the title row when there is a title.
    const QRectF frame = entry_.text(paneName_).isEmpty() ? QRectF(24, H - 24 * n, W - 24, 24 * n)
                                                          : QRectF(24, H - 24 - 24 * n, W - 24, 24 * n);
    place(radioButtonMatrix, frame);
    radioGroup_ = new QButtonGroup(radioButtonMatrix);
    for (int i = 0; i < n; ++i) {
        auto *cell = new QRadioButton(choices[size_t(i)].text, radioButtonMatrix);
        // The cells sit inside the matrix and do not pass through place, so y counts downwards
        // here and the first choice is on top.
        cell->setGeometry(0, i * row, int(W - 24), row);
        // The button id is the index of the choice, which is what radioButtonAction receives.
        // idClicked, unlike a toggle signal, does not fire when code checks a button.
        radioGroup_->addButton(cell, i);
        radioCells_ << cell;
    }
    connect(radioGroup_, &QButtonGroup::idClicked, this, &ZOVAUI::radioButtonAction);
}

void ZOVAUI::buildCheckBox(qreal H, int P)
{
    const qreal W = buildWidth_;
    const QString initial = entry_.initialValue();
    if (isEnableIcon) {
        const QRectF frame(0, H - 12 * (line_count + 1), 24, 24);
        icon_imageview_true = addImageView(bundleIcon(zovakeyword + QStringLiteral("_True")), frame);
        icon_imageview_false = addImageView(bundleIcon(zovakeyword + QStringLiteral("_False")), frame);
        const std::vector<UiEntry::Choice> choices = entry_.choices();
        // The first choice stands for on and the second for off. A null QString compares equal to
        // an empty one, so the null tests keep a missing value from matching an empty choice.
        if (!initial.isNull() && !choices.empty() && initial == choices[0].choice)
            setIconImage(true);
        else if (!initial.isNull() && choices.size() > 1 && initial == choices[1].choice)
            setIconImage(false);
    }
    checkbox = new QCheckBox(entry_.text(paneName_).replace(u'\r', u'\n'));
    place(checkbox, QRectF(P + 24, H - 30 * line_count, W - 24 - P, 30 * line_count));
    // Only the exact text "True" checks the box; a missing value leaves it unchecked.
    setCheckBoxState(entry_.initialValue() == QLatin1String("True"));
    // Hiding the box would stop the clicks too, so in these cases it is made transparent and can
    // still be switched.
    if (!entry_.otherControlsWw().isEmpty() || entry_.hasOnlyTitle())
        makeTransparent(checkbox);
    connect(checkbox, &QCheckBox::clicked, this, &ZOVAUI::checkboxAction);
}

void ZOVAUI::buildPopupButton(qreal H, int P, int HW)
{
    const qreal W = buildWidth_;
    const std::vector<UiEntry::Choice> choices = entry_.choices();
    if (choices.size() == 2) {
        // The keys are recorded for exactly two choices, in the order of the entry.
        for (const UiEntry::Choice &c : choices)
            options_key << c.choice;
    }
    popupButton = new QComboBox;
    const qreal Y = entry_.text(paneName_).isEmpty() ? H - 24 : H - 48;
    place(popupButton, QRectF(HW + P + 24, Y, W - HW - P - 24, 24));
    fillPopupItems();
    connect(popupButton, &QComboBox::activated, this, &ZOVAUI::popupButtonAction);
}

// Can be run again, as it starts by clearing the list. A popupButtonArray replaces the entry's
// choices; its items are title and value, and value(0) and value(1) give an empty string for a
// short item instead of failing.
void ZOVAUI::fillPopupItems()
{
    updatingParts_ = true;
    popupButton->clear();
    if (popupButtonArray) {
        for (const QStringList &item : *popupButtonArray)
            popupButton->addItem(localizedUi(item.value(0)), item.value(1));
    } else {
        // Choices without text are left out unless they are separators, and a separator takes up
        // an index of its own. A row number is therefore not reliably a choice index, which is why
        // each item carries its choice as data.
        for (const UiEntry::Choice &c : entry_.choices()) {
            if (!c.text.isEmpty())
                popupButton->addItem(c.text, c.choice);
            else if (c.separator)
                popupButton->insertSeparator(popupButton->count());
        }
        if (isEnableIcon)
            setPopupItemIcons();
    }
    updatingParts_ = false;
}

// The specification is resolved against the present moment, so a relative one can give a different
// date at each call. The result is in local time.
QDateTime ZOVAUI::datePickerDictionaryValueToDate(const QString &spec)
{
    return QDateTime::fromSecsSinceEpoch(UiDateSpec::seconds(spec, UiDateSpec::now()));
}

QString ZOVAUI::datePickerDictionaryValueToStringValue(const QString &spec)
{
    return UiDateSpec::settingsValue(UiDateSpec::seconds(spec, UiDateSpec::now()));
}

// The four pickers are created together and cleared together, so the date field alone tells
// whether they exist.
QList<QWidget *> ZOVAUI::getDatePickers() const
{
    if (!dateField_)
        return {};
    return {dateField_, timeField_, calendar_, clock_};
}

void ZOVAUI::showDate(const QDateTime &date)
{
    // The date field holds the control's range; the other pickers show what it then holds.
    updatingParts_ = true;
    // The date field displays no time but holds the full moment, which is why its time can be
    // copied to the time field after the range has been applied.
    dateField_->setDateTime(date);
    const QDateTime held = dateField_->dateTime();
    timeField_->setTime(held.time());
    calendar_->setDateTime(held);
    clock_->setDateTime(held);
    updatingParts_ = false;
}

// The calendar and the clock both have their top at H - 24 - T, right under the field row, and the
// clock starts at 179 where the calendar ends (24 + 155). The calendar reaches down to H - 179 -
// T, which matches the 179, or 203 with a title, that getControlHeight reports.
void ZOVAUI::buildDatePickers(qreal H, int P, int HW)
{
    const int T = entry_.text(paneName_).isEmpty() ? 0 : 24;
    const qreal Y0 = H - 24 - T;
    dateField_ = new QDateTimeEdit;
    dateField_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    place(dateField_, QRectF(HW + P + 46, Y0, 110, 24));
    timeField_ = new QTimeEdit;
    timeField_->setDisplayFormat(QStringLiteral("HH:mm"));
    place(timeField_, QRectF(HW + P + 196, Y0, 95, 24));
    calendar_ = new ZOVACalendarPicker;
    place(calendar_, QRectF(HW + P + 24, H - 179 - T, 155, 155));
    clock_ = new ZOVAClockFace;
    place(clock_, QRectF(HW + P + 179, H - 154 - T, 130, 130));

    // What is shown is what can be sent: the value is a signed 32-bit number of seconds.
    QDateTime earliest = QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::min());
    QDateTime latest = QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::max());
    // The entry's bounds can narrow the 32-bit span but not widen it, because the later start and
    // the earlier end win.
    if (!entry_.min().isNull())
        earliest = std::max(earliest, datePickerDictionaryValueToDate(entry_.min()));
    if (!entry_.max().isNull())
        latest = std::min(latest, datePickerDictionaryValueToDate(entry_.max()));
    dateField_->setDateTimeRange(earliest, latest);
    calendar_->setMinimumDateTime(earliest);
    calendar_->setMaximumDateTime(latest);
    clock_->setMinimumDateTime(earliest);
    clock_->setMaximumDateTime(latest);
    const QString initial = entry_.initialValue();
    // Must follow the range calls, since showDate relies on the date field to limit the value.
    // Without an initial value the current time is shown.
    showDate(initial.isNull() ? QDateTime::currentDateTime() : datePickerDictionaryValueToDate(initial));

    // These signals also fire when showDate fills the fields, so updatingParts_ filters those
    // changes out.
    for (QDateTimeEdit *edit : std::initializer_list<QDateTimeEdit *>{dateField_, timeField_})
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, edit] {
            if (!updatingParts_)
                datePickerAction(edit);
        });
    connect(calendar_, &ZOVACalendarPicker::dateTimeChanged, this, [this] { datePickerAction(calendar_); });
    connect(clock_, &ZOVAClockFace::dateTimeChanged, this, [this] { datePickerAction(clock_); });
    if (entry_.isTargetOnlyHidden())
        for (QWidget *picker : getDatePickers())
            picker->hide();
}

void ZOVAUI::setPopupItemIcons()
{
    for (int i = 0; i < popupButton->count(); ++i) {
        const QVariant choice = popupButton->itemData(i);
        // Separators have no choice data and get no icon.
        if (!choice.isValid())
            continue;
        const QPixmap image = bundleIcon(zovakeyword + u'_' + choice.toString());
        if (!image.isNull())
            popupButton->setItemIcon(i, image);
    }
}

// Guards buildChildren against endless recursion: an entry that lists itself, or two that list
// each other, would otherwise go on creating children. The walk starts at this control and passes
// over parents of other classes, so it depends on each control being parented and named before it
// is built.
bool ZOVAUI::namesAnAncestor(const QString &name) const
{
    for (const QWidget *w = this; w; w = w->parentWidget())
        if (const auto *control = qobject_cast<const ZOVAUI *>(w); control && control->entryName_ == name)
            return true;
    return false;
}

// O is the distance from H down to the bottom of the current child's frame, G the number of
// columns in the current row and C the column being filled. The first child of a row is placed
// before the row is known to have columns; those after it that are marked holizontally share its
// O.
void ZOVAUI::buildChildren(qreal H)
{
    child_controls.clear();
    if (!bundle_)
        return;
    const QStringList names = entry_.childNames(PreferredLanguage::firstUsesDecimalComma());
    if (names.isEmpty())
        return;
    const Result<UiDefinition> definitions = UiDefinition::forBundle(*bundle_);
    if (!definitions) {
        Console::line(QStringLiteral("### ") + definitions.error());
        return;
    }
    const qreal W = buildWidth_;
    qreal O = childRowHeight;
    int Q = 0;
    int G = 1;
    int C = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        const std::optional<UiEntry> child = definitions->entry(name, bundle_);
        if (!child) {
            Console::line(QStringLiteral("### the child control \"%1\" of \"%2\" has no entry").arg(name, zovakeyword));
            continue;
        }
        if (namesAnAncestor(name)) {
            Console::line(QStringLiteral("### the child control \"%1\" of \"%2\" names the control itself or an ancestor")
                              .arg(name, zovakeyword));
            continue;
        }
        // Once a paragraph child has appeared, Q stays 18 for its later siblings. It raises the
        // frame's bottom edge and shortens the frame by the same amount, so the top edge does not
        // move.
        if (child->isParagraph())
            Q = 18;
        // Counts the run of horizontal entries from here. For A, B and C with B and C horizontal,
        // A is placed with G = 1 at 0; at B the count gives G = 3, so with W = 300 B goes to 100
        // and C to 200. After C, G <= C + 1 holds and the row is closed.
        if (G == 1) {
            for (qsizetype j = i; j < names.size(); ++j) {
                const std::optional<UiEntry> next = definitions->entry(names[j], bundle_);
                if (!next || !next->holizontally())
                    break;
                ++G;
            }
        }
        if (G >= 2)
            ++C;
        // Starts the first child below this control's own parts. If the first child is itself
        // horizontal, G is already above 1 and it stands level with them.
        if (i == 0 && G == 1)
            O += getControlHeight();
        const int indent = 8 * child->indentCount();
        auto *control = new ZOVAUI(this);
        // Size and name come before updateControl: the build reads the size, and the ancestor
        // check of the grandchildren reads the name.
        control->setGeometry(BottomLeftFrame::toQt(QRectF(C * W / G + indent, H - O + Q, W, childRowHeight - Q), buildHeight_));
        control->setEntryName(name);
        control->setControlDictionary(child->dictionary(), bundle_);
        control->updateControl(paneName_);
        if (G > 1 && G <= C + 1) {
            G = 1;
            C = 0;
        }
        // O moves on only when the next child begins a new row, by the height of the child just
        // built, so in a row of several the last one decides. A slider adds one row for the extra
        // one its builder uses.
        if (i + 1 < names.size()) {
            const std::optional<UiEntry> next = definitions->entry(names[i + 1], bundle_);
            if (!next || !next->holizontally())
                O += control->getControlHeight() + (child->controlType() == sliderType ? row : 0);
        }
        control->show();
        child_controls << control;
    }
}

// Works from the entry, not from the widgets. A check box with a two-line title and an extra group
// row gives 24 * 3 = 72; a titled text field with a group row gives 48 + 24 = 72; a titled radio
// group of three gives 60 + 24 = 84.
int ZOVAUI::getControlHeight() const
{
    const QString type = entry_.controlType();
    const PlistValue &rawText = control_dictionary.value(QStringLiteral("text"));
    const bool hasText = rawText.isString() && !rawText.toString().isEmpty();
    const PlistValue &groupMain = control_dictionary.value(QStringLiteral("isGroupMain"));
    // Counts only when isGroupMain is present and false; an entry that lacks the key gets no extra
    // row.
    const bool extraGroupRow = !groupMain.isNull() && !UiEntry::booleanOf(groupMain) && control_dictionary.contains(QStringLiteral("groupTitle"));
    int height = 0;
    if (type == checkBoxType)
        height = row * int(line_count + (extraGroupRow ? 1 : 0));
    else if (type.startsWith(QLatin1String("TextField")) || type.startsWith(QLatin1String("SecureTextField")))
        height = (extraGroupRow ? 48 : 24) + (hasText ? row : 0);
    else if (type == popupType || type == sliderType)
        height = hasText ? 48 : 24;
    else if (type == radioType)
        height = 20 * std::max(0, getChoicesCount()) + (hasText ? row : 0);   // no choices: no rows
    else if (type == dateType)
        height = rawText.isString() && rawText.toString().isEmpty() ? 179 : 203;
    // Blank lines are added only to a control that has a height of its own; a type without a
    // branch above stays at 0.
    const int blank = entry_.blankLineCount();
    if (blank != 0 && height != 0)
        height += row * blank;
    return height;
}

// Deletes at once rather than later, so it must not run inside a signal of one of the parts it
// deletes. Only direct children are listed, because each takes its own children along, the radio
// cells and their group included.
void ZOVAUI::controlRemoveAll()
{
    const QList<QWidget *> parts = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        delete *it;
    child_controls.clear();
    sliderLavelTextArray.clear();
    radioCells_.clear();
    // From here on the members would point to deleted parts. Null is also the sign for "not built"
    // that setIconImage and getDatePickers test.
    radioGroup_ = nullptr;
    icon_imageview_group = icon_imageview_true = icon_imageview_false = nullptr;
    icon_imageview_slider_min = icon_imageview_slider_max = nullptr;
    groupTitleText = titleText = descText = headText = headTitleText = sliderStartLavelText = sliderEndLavelText = nullptr;
    checkbox = nullptr;
    popupButton = nullptr;
    radioButtonMatrix = nullptr;
    text = nullptr;
    stepper = nullptr;
    slider = nullptr;
    button = nullptr;
    dateField_ = nullptr;
    timeField_ = nullptr;
    calendar_ = nullptr;
    clock_ = nullptr;
    // Without the bundle a new build would have no icons, translations or children until
    // setControlDictionary supplies one again. The entry itself is kept.
    bundle_ = nullptr;
    old_value = QString();
    theNameOfEnabledKey.clear();
    theNameOfDisabledKey.clear();
    for (PlistDictionary *table : {&condition_dictionary, &logical_sum_condition_dictionary, &cooperation_dictionary,
                                   &hide_dictionary, &unrestorable_conflict_dictionary, &conflict_dictionary})
        table->clear();
    update();
}
