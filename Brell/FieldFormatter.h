#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// What every input formatter does for the line edit it is attached to. The formatter is the
// field's validator, so an edit that breaks its rule is refused as it is made: the field keeps
// its last good text and selection, and the presenter beeps. It converts between the field's
// object value (what the program stores) and its shown text. A formatter that can refuse the end
// of editing keeps the focus in the field (EndEditingGuard) and says why in a sheet on the field's
// window. The field owns its formatter; a field has one at a time, and attaching another
// replaces the first. Main thread only.
class FieldFormatter : public QValidator {
    Q_OBJECT
public:
    // The field's formatter; nullptr when it has none.
    static FieldFormatter *formatterOf(const QLineEdit *field);
    // The field's object value: its formatter's reading of the shown text (for the escaping
    // formatters the stored, escaped form); the text itself without a formatter.
    static QString objectValue(const QLineEdit *field);
    // Shows the value in the field as its formatter shows it (escaping formatters unescape it).
    static void setObjectValue(QLineEdit *field, const QString &value);
    // Whether the field's editing may end now, as when the focus leaves it (a window's OK asks
    // the field being edited); a refusing formatter says why. True without a formatter.
    static bool endEditing(QLineEdit *field);

    QLineEdit *field() const { return field_; }
    // The live rule, made on the whole text an edit would leave.
    virtual bool isPartialStringValid(const QString &text) const = 0;
    virtual QString getObjectValue(const QString &text) const { return text; }
    virtual QString stringForObjectValue(const QString &value) const { return value; }

    State validate(QString &input, int &pos) const override;

protected:
    // Attaches the formatter to the field, which takes it over.
    explicit FieldFormatter(QLineEdit *field);
    // From now on editing ends only when controlTextShouldEndEditing agrees.
    void guardEndOfEditing();
    // Asked before the focus leaves the field while its window is visible; shows why and
    // answers false to keep editing open.
    virtual bool controlTextShouldEndEditing() { return true; }
    // The message as plain text in a sheet on the field's window.
    void showSheet(const QString &message) const;

private:
    void textDidChange(const QString &text);
    void editWasRefused();

    QLineEdit *field_;
    QString lastText_;              // the text the field showed before the edit being made
    bool settingObjectValue_ = false;
};
