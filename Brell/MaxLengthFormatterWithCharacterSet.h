#pragma once

#include "MaxLengthFormatter.h"

// A length-limited field that also takes only the characters of its set.
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxLengthFormatterWithCharacterSet : public MaxLengthFormatter {
    Q_OBJECT
public:
    MaxLengthFormatterWithCharacterSet(QLineEdit *field, quint32 minLength, quint32 maxLength, const QString &characterSet)
        : MaxLengthFormatter(field, Rule{Count::Utf16Units, minLength, maxLength, characterSet, false})
    {
    }
};
