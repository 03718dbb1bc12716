#pragma once

#include "VarnickSettingsExport.h"

#include <QLineEdit>
#include <QString>

#include <optional>

// What the two settings text fields share: their limits and type code, the number formats, the
// out-of-range alert, the clamp, the "VALIDATE" observer, the typing filter's machinery and the
// end of editing. The typing filter itself and the few other differences are the subclasses'.
//
// Every edit the user makes (keystrokes, paste, drop, undo, the Edit menu) passes the typing
// filter; a refused edit is taken back at once and the field shows no message. Editing ends on
// Return and when the field loses the focus to another control of its window (not when the
// window itself is left or a menu opens), as the platform's field editor ends it.
//
// Main thread only. The option keyword is posted synchronously before the end of editing returns.
class VARNICK_SETTINGS_EXPORT ZOVATextFieldBase : public QLineEdit {
    Q_OBJECT

public:
    ~ZOVATextFieldBase() override;

    // The bundle identifier of the settings-text-field resource bundle, which holds the alert's
    // text "IDM_MSG58" in its default strings table.
    static const QString resourceBundleIdentifier;

    // The typing filter: whether the proposed text (the current text with the edit applied) may
    // replace the current one.
    virtual bool shouldChangeText(const QString &proposed) const = 0;
    // The out-of-range alert, naming the minimum and the maximum; none when the resource bundle
    // is not found.
    void errorMsg() const;
    // The observer of "VALIDATE": an enabled numeric field out of range says so
    // ("TEXTFIELD_VALIDATE_CANCEL" and the alert), then clamps its text.
    void validate();
    // The end of editing. FROM_EDITOR: it came from the field editor (Return, focus-out), so the
    // field's own action (editingEnded) runs before the keyword is posted.
    void textDidEndEditing(bool fromEditor);
    bool commitEditing() const { return true; }
    // Takes the sender's whole number, takes the focus and ends editing as code does.
    void takeIntValueFrom(int value);
    void setDoubleValue(double value);
    void setIntValue(int value);
    void validateTextField();

    bool isNumFormat(const QString &text) const;
    bool isTextFormat(const QString &text) const;
    QString unitCFormat() const;
    QString unitFormat() const;
    // The text's number as the platform reads it (a leading decimal number with "."), raised to
    // the minimum, then lowered to the maximum.
    double doubleValueInRange() const;
    int intValueInRange() const;

    void setMin(double value);
    // Also sets the digit limit to the length of the maximum in the C format of the type code in
    // force (set the type code first).
    void setMax(double value);
    // Codes 0 to 6 rewrite the current text at once in the new display format.
    void setUnit(unsigned code);
    void setDigit(unsigned count);
    void setNum(bool numeric);
    void setKeyword(const QString &keyword);
    // The interface-file defaults (numeric, type code 2, 4 digits, unbounded) and the "VALIDATE"
    // observer. Fields placed in a pane's .ui are not made by the option control view: the code
    // that owns the .ui calls this once after setting it up.
    void awakeFromNib();

    bool isNumeric() const { return isNum; }
    unsigned unit() const { return mUnit; }
    unsigned maxDigit() const { return mMaxDigit; }
    double minValue() const { return mMinValue; }
    double maxValue() const { return mMaxValue; }
    QString keyword() const { return zovatextkeyword; }
    // The number of the text as the platform reads it.
    double doubleValue() const;
    // The number in the display format of the type code in force, with ".".
    QString formatted(double value) const;

signals:
    // The field's action at the end of editing from the field editor (its target is told).
    void editingEnded();
    // An edit of the user passed the typing filter and changed the text.
    void textDidChange();

protected:
    explicit ZOVATextFieldBase(QWidget *parent);

    // Whether numbers are shown and typed with a decimal comma.
    virtual bool usesDecimalComma() const = 0;
    // Whether a text beginning with "0" is refused while the minimum is above 0.
    virtual bool refusesLeadingZero() const = 0;
    // Whether isTextFormat uses the page-number character test for that type code.
    virtual bool usesPageNumberCharacters(unsigned code) const = 0;
    // The clamp and reformat of a numeric field at the end of editing.
    virtual void clampAndReformat() = 0;

    // The number as editing ends: under the decimal comma "," is read as ".".
    double numberAsTyped(const QString &text) const;
    int typedDecimals() const;

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct EditorState {
        QString text;
        int cursor = 0;
    };
    void onTextEdited(const QString &proposed);
    void onTextChanged(const QString &text);
    bool outOfRange(double number) const;

    bool isNum = false;
    unsigned mUnit = 0;
    unsigned mMaxDigit = 0;
    double mMaxValue = 0;
    double mMinValue = 0;
    std::optional<QString> sValue;   // none until the first end of editing in text mode
    QString zovatextkeyword;

    EditorState accepted_;
    bool reverting_ = false;
    bool endingEditing_ = false;
};
