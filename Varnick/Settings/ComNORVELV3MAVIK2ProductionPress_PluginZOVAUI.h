#pragma once

#include "VarnickSettingsExport.h"

#include "UiEntry.h"

#include "PlistValue.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class Bundle;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTime;
class QDateTimeEdit;
class QTimeEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class ZOVACalendarPicker;
class ZOVAClockFace;
class ZOVAStepper;
class ZOVATextFieldBase;

// The one settings control of the system: a view that builds its parts (titles, head labels,
// icons and one input of the nine control types) from one UI-definition entry, holds that
// option's value string, and posts the option keyword through NotifyUnit whenever the user
// changes it. The rule engine registers controls by keyword and drives their values, enabled
// states and visibility through the operations below.
//
// Parts are laid out in frames with a bottom-left origin (see BottomLeftFrame), in the control's
// size when building starts. Its own enabled and hidden states are left to Qt: the operations
// setControlEnabled and setControlHidden act on the parts only, never on the children.
//
// Main thread only. The bundle is not owned (pane bundles live as long as the process).
class VARNICK_SETTINGS_EXPORT ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI : public QWidget {
    Q_OBJECT

public:
    explicit ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI(QWidget *parent = nullptr);
    ~ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI() override;

    // Construction.
    void setControlDictionary(const PlistDictionary &entry, const Bundle *pluginBundle);
    void setBundle(const Bundle *bundle) { bundle_ = bundle; }
    const Bundle *bundle() const { return bundle_; }
    // The entry's name in its file, when known: a child list that names it (or an ancestor's) is
    // skipped.
    void setEntryName(const QString &name) { entryName_ = name; }
    QString entryName() const { return entryName_; }
    // Builds all parts from the entry, once.
    void createControls(const PlistDictionary &entry, const QString &paneName = QString());
    void updateControl(const QString &paneName = QString());
    QString getUIFilePath() const;
    static unsigned getLineCount(const QString &text);
    int getControlHeight() const;
    int getChoicesCount() const;
    void controlRemoveAll();
    // A date spec of the entry as a date, and as a value string (seconds since 1970, held to the
    // signed 32-bit range).
    static QDateTime datePickerDictionaryValueToDate(const QString &spec);
    static QString datePickerDictionaryValueToStringValue(const QString &spec);
    // The image of the file, no larger than 16 by 16: larger ones are drawn into 16 by 16 (the
    // aspect ratio is not kept). Null when the file gives no image.
    static QPixmap getIconImage(const QString &imagePath);
    // Shows the check box's icon for the first choice (YES) or the second (NO).
    void setIconImage(bool first);

    // Values.
    QString getStringValue();
    void setStringValue(const QString &value);   // null: nil
    QString value() const { return value_; }
    void setValue(const QString &value) { value_ = value; }
    QString getDefault() const;
    void setDefault();
    void updateOldValue();
    QString getOldValue() const { return old_value; }
    QString getUnsportValue() const { return unsportValue; }
    void setUnsportValue(const QString &value) { unsportValue = value; }
    void updateValue(const QString &value);
    void updateValueFont(const QString &value);
    void setDoubleValue(double number);
    void updateMin(double lower, double upper);
    QString minValue() const;
    QString maxValue() const;
    static void setUpdateWithPrintOption(std::optional<PlistDictionary> options);
    bool updateWithPrintOption();
    bool checkBoxState() const;
    void setCheckBoxState(bool state);
    void selectMatrix();
    bool isEmptycheck() const;

    // Display texts.
    QString getSelectedOptionText() const;
    QString getOptionText(const QString &value) const;

    // Pop-up item lists: (title, value) pairs.
    void setPopupButtonArray(const std::vector<QStringList> &items);
    void removePopupButtonArray(const QStringList &values);
    void addPopupButtonArray(const std::vector<QStringList> &items);

    // Enabling and hiding of the parts.
    void setControlEnabled(bool enabled);
    bool isControlEnabled() const;
    void setEnabledFrom(bool enabled, const QString &source);
    void setEnabledPositivelyFrom(bool enabled, const QString &source);
    void setEnabledChildControl(bool enabled);
    void setEnabledByDictionary(const PlistDictionary &enabledChoices);
    void disableForPDE();
    bool getSpreadValue() const { return isEnableSpread; }
    void setControlHidden(bool hidden);
    bool isControlHidden() const;

    // Answers.
    ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *getChildZOVAUI(const QString &keyword) const;
    static QString getMainKeywordType(const PlistDictionary &definitions, const QString &entryName);
    QString mainKeyword() const { return zovakeyword; }
    QString mainKeywordText() const { return keyword_text; }
    const QList<ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *> &childControls() const { return child_controls; }
    static QString controlClass() { return QStringLiteral("controlClass"); }
    bool setMainKeyword(const QString &) { return true; }
    PlistDictionary getConflictDictionary() const { return conflict_dictionary; }
    PlistDictionary getUnrestorableConflictDictionary() const { return unrestorable_conflict_dictionary; }
    PlistDictionary getConditionDictionary() const { return condition_dictionary; }
    PlistDictionary getLogicalSumConditionDictionary() const { return logical_sum_condition_dictionary; }
    PlistDictionary getCooperationDictionary() const { return cooperation_dictionary; }
    PlistDictionary getHideDictionary() const { return hide_dictionary; }
    const UiEntry &entry() const { return entry_; }

    // The parts (for the pane manager and tests); null when the type has none.
    QCheckBox *checkBox() const { return checkbox; }
    QComboBox *popUpButton() const { return popupButton; }
    QList<QRadioButton *> radioButtons() const { return radioCells_; }
    ZOVATextFieldBase *textField() const { return text; }
    ZOVAStepper *stepperPart() const { return stepper; }
    QSlider *sliderPart() const { return slider; }
    QPushButton *buttonPart() const { return button; }
    // The date field, the time field, the calendar and the clock, in this order; empty for
    // other types.
    QList<QWidget *> getDatePickers() const;
    QLabel *groupIconView() const { return icon_imageview_group; }
    QLabel *trueIconView() const { return icon_imageview_true; }
    QLabel *falseIconView() const { return icon_imageview_false; }
    QLabel *sliderMinIconView() const { return icon_imageview_slider_min; }
    QLabel *sliderMaxIconView() const { return icon_imageview_slider_max; }
    QLabel *titleLabel() const { return titleText; }
    QLabel *descriptionLabel() const { return descText; }
    QList<QLabel *> sliderTickLabels() const { return sliderLavelTextArray; }
    QLabel *sliderStartLabel() const { return sliderStartLavelText; }
    QLabel *sliderEndLabel() const { return sliderEndLavelText; }

    // The actions of the parts.
    void checkboxAction();
    void popupButtonAction();
    void radioButtonAction(int row);
    void textAction();
    void stepperAction();
    void sliderAction();
    void buttonAction();
    void datePickerAction(QWidget *sender);
    void controlTextDidChange();

private:
    // Building (ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.cpp).
    QLabel *addLabel(const QString &text, const QRectF &frame, bool wraps = false);
    QLabel *addImageView(const QPixmap &image, const QRectF &frame);
    // The bundle's "png" resource of that name through getIconImage; null when there is none.
    QPixmap bundleIcon(const QString &name) const;
    void place(QWidget *part, const QRectF &frame);
    void buildHeader(qreal H, int P, int HW);
    void buildTextField(qreal H, int P, int HW);
    void buildNumberField(qreal H, int P, int HW);
    void buildSlider(qreal &H, int P);
    void buildRadioButtons(qreal H);
    void buildCheckBox(qreal H, int P);
    void buildPopupButton(qreal H, int P, int HW);
    void fillPopupItems();
    void setPopupItemIcons();
    void buildDatePickers(qreal H, int P, int HW);
    void showDate(const QDateTime &date);
    void buildChildren(qreal H);
    bool namesAnAncestor(const QString &name) const;
    QString localizedUi(const QString &text) const;

    // Values (ComNORVELV3MAVIK2ProductionPress_PluginZOVAUIValues.cpp).
    bool isNumberField() const;
    bool isTextType() const;
    bool isRadioColumn() const;
    bool usesDecimalComma() const;
    double fieldNumberAsMeant() const;
    void showNumber();
    QString popupValueAt(int index) const;
    QString choiceAt(qsizetype index) const;
    void postKeyword(const PlistDictionary &userInfo = {});
    QList<QLabel *> labels() const;
    QList<QWidget *> inputs() const;

    QLabel *icon_imageview_group = nullptr;
    QLabel *icon_imageview_true = nullptr;
    QLabel *icon_imageview_false = nullptr;
    QLabel *icon_imageview_slider_min = nullptr;
    QLabel *icon_imageview_slider_max = nullptr;
    QLabel *groupTitleText = nullptr;
    QLabel *titleText = nullptr;
    QLabel *descText = nullptr;
    QLabel *headText = nullptr;
    QLabel *headTitleText = nullptr;
    QLabel *sliderStartLavelText = nullptr;
    QLabel *sliderEndLavelText = nullptr;
    QList<QLabel *> sliderLavelTextArray;
    QCheckBox *checkbox = nullptr;
    QComboBox *popupButton = nullptr;
    QWidget *radioButtonMatrix = nullptr;
    QButtonGroup *radioGroup_ = nullptr;
    QList<QRadioButton *> radioCells_;
    ZOVATextFieldBase *text = nullptr;
    ZOVAStepper *stepper = nullptr;
    QSlider *slider = nullptr;
    QPushButton *button = nullptr;
    QDateTimeEdit *dateField_ = nullptr;
    QTimeEdit *timeField_ = nullptr;   // the time of day of the date field's date
    ZOVACalendarPicker *calendar_ = nullptr;
    ZOVAClockFace *clock_ = nullptr;

    QString zovakeyword;
    QString keyword_text;
    QStringList options_key;
    QStringList options_text;
    unsigned line_count = 1;
    bool isEnableIcon = false;
    bool isEnableSpread = false;
    bool isEnableButton = false;
    QList<ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *> child_controls;
    QString value_;
    QString old_value;
    UiEntry entry_;
    PlistDictionary control_dictionary;
    PlistDictionary condition_dictionary;
    PlistDictionary logical_sum_condition_dictionary;
    PlistDictionary cooperation_dictionary;
    PlistDictionary hide_dictionary;
    PlistDictionary unrestorable_conflict_dictionary;
    PlistDictionary conflict_dictionary;
    const Bundle *bundle_ = nullptr;
    std::optional<std::vector<QStringList>> popupButtonArray;
    QStringList theNameOfEnabledKey;
    QStringList theNameOfDisabledKey;
    QString unsportValue;
    QString paneName_;
    QString entryName_;
    bool updatingParts_ = false;   // the parts are being set by code, not by the user
    qreal buildWidth_ = 0;
    qreal buildHeight_ = 0;
};
