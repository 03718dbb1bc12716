#pragma once

#include "MaxBytesFormatter.h"

// A byte-limited field that shows the typed text and stores its escaped form (the pairs added
// with replace, usually the standard escape rule).
// Attaching to the field happens in the constructor; the field owns the formatter.
class MaxBytesFormatterWithEscape : public MaxBytesFormatter {
    Q_OBJECT
public:
    MaxBytesFormatterWithEscape(QLineEdit *field, quint32 minBytes, quint32 maxBytes)
        : MaxBytesFormatter(field, Rule{Count::Bytes, minBytes, maxBytes, std::nullopt, true})
    {
    }

protected:
    MaxBytesFormatterWithEscape(QLineEdit *field, const Rule &rule) : MaxBytesFormatter(field, rule) {}
};
