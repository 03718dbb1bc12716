#pragma once

#include "MaxLengthFormatter.h"

// A length-limited field that shows the typed text and stores its escaped form (the pairs added
// with replace, usually the standard escape rule).
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxLengthFormatterWithEscape : public MaxLengthFormatter {
    Q_OBJECT
public:
    MaxLengthFormatterWithEscape(QLineEdit *field, quint32 minLength, quint32 maxLength)
        : MaxLengthFormatter(field, Rule{Count::Utf16Units, minLength, maxLength, std::nullopt, true})
    {
    }

protected:
    MaxLengthFormatterWithEscape(QLineEdit *field, const Rule &rule) : MaxLengthFormatter(field, rule) {}
};
