#pragma once

#include "MaxBytesFormatter.h"

// A byte-limited field that also takes only the characters of its set.
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxBytesFormatterWithCharacterSet : public MaxBytesFormatter {
    Q_OBJECT
public:
    MaxBytesFormatterWithCharacterSet(QLineEdit *field, quint32 minBytes, quint32 maxBytes, const QString &characterSet)
        : MaxBytesFormatter(field, Rule{Count::Bytes, minBytes, maxBytes, characterSet, false})
    {
    }

protected:
    MaxBytesFormatterWithCharacterSet(QLineEdit *field, const Rule &rule) : MaxBytesFormatter(field, rule) {}
};
