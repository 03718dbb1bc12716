#pragma once

#include "MaxBytesFormatterWithCharacterSet.h"

#include <optional>

// A byte-limited field whose whole text must also pass a test before editing may end: while
// the field's window is visible, an invalid text keeps the focus in the field and its message
// (or "--") is shown in a sheet, as plain text. This class accepts every text; its subclasses
// say what is valid.
class ValidationFormatter : public MaxBytesFormatterWithCharacterSet {
    Q_OBJECT
public:
    // A null message shows "--". No character set: any character that is not a control.
    ValidationFormatter(QLineEdit *field, quint32 minBytes, quint32 maxBytes,
                        const std::optional<QString> &characterSet, const QString &message);

    virtual bool isValid(const QString &text) const;

protected:
    ValidationFormatter(QLineEdit *field, const Rule &rule, const QString &message);
    bool controlTextShouldEndEditing() override;

private:
    QString _messageString;
};
