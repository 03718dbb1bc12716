#pragma once

#include "LimitedTextFormatter.h"

// Limits a field to a number of characters (UTF-16 units; a job name of 255), control characters
// refused.
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxLengthFormatter : public LimitedTextFormatter {
    Q_OBJECT
public:
    MaxLengthFormatter(QLineEdit *field, quint32 minLength, quint32 maxLength)
        : LimitedTextFormatter(field, Rule{Count::Utf16Units, minLength, maxLength, std::nullopt, false})
    {
    }
    quint32 minLength() const { return minimum(); }
    quint32 maxLength() const { return maximum(); }

protected:
    MaxLengthFormatter(QLineEdit *field, const Rule &rule) : LimitedTextFormatter(field, rule) {}
};
