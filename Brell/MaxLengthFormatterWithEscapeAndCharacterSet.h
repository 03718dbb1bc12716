#pragma once

#include "MaxLengthFormatterWithEscape.h"

// An escaping length-limited field that also takes only the characters of its set.
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxLengthFormatterWithEscapeAndCharacterSet : public MaxLengthFormatterWithEscape {
    Q_OBJECT
public:
    MaxLengthFormatterWithEscapeAndCharacterSet(QLineEdit *field, quint32 minLength, quint32 maxLength, const QString &characterSet)
        : MaxLengthFormatterWithEscape(field, Rule{Count::Utf16Units, minLength, maxLength, characterSet, true})
    {
    }
};
