#pragma once

#include "MaxBytesFormatterWithEscape.h"

// An escaping byte-limited field that also takes only the characters of its set.
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxBytesFormatterWithEscapeAndCharacterSet : public MaxBytesFormatterWithEscape {
    Q_OBJECT
public:
    MaxBytesFormatterWithEscapeAndCharacterSet(QLineEdit *field, quint32 minBytes, quint32 maxBytes, const QString &characterSet)
        : MaxBytesFormatterWithEscape(field, Rule{Count::Bytes, minBytes, maxBytes, characterSet, true})
    {
    }
};
