#pragma once

#include "LimitedTextFormatter.h"

// Limits a field to a number of bytes in the default C-string encoding (a name of 27 bytes, a
// comment of 255), control characters refused.
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxBytesFormatter : public LimitedTextFormatter {
    Q_OBJECT
public:
    MaxBytesFormatter(QLineEdit *field, quint32 minBytes, quint32 maxBytes)
        : LimitedTextFormatter(field, Rule{Count::Bytes, minBytes, maxBytes, std::nullopt, false})
    {
    }
    quint32 minBytes() const { return minimum(); }
    quint32 maxBytes() const { return maximum(); }

protected:
    MaxBytesFormatter(QLineEdit *field, const Rule &rule) : LimitedTextFormatter(field, rule) {}
};
