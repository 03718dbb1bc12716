#pragma once

#include "DecimalNumber.h"

#include <QString>
#include <QStringView>

#include <optional>

// A decimal number pattern as the convert table's `format` entries write them: an optional
// literal prefix, the number part, an optional literal suffix ("0.0", "#,##0.00", "0 'mm'").
// The number part has integer places ("0" always shown, "#" only when needed, "," marks the
// grouping size) and, after ".", fraction places ("0" always shown, then "#" when needed).
// Literal text may be quoted with ' ('' is one quote). The decimal separator is always "." and
// the grouping separator ",", whatever the user's language, because the values are read back by
// the print server and by this program. Rounding is to the nearest, halves to even, as the
// platform's number formatter does.
class NumberFormat {
public:
    // No value for a pattern outside this syntax (percent, exponent, sub-patterns, rounding
    // increments, a misplaced place holder).
    static std::optional<NumberFormat> fromPattern(QStringView pattern);

    QString format(const DecimalNumber &number) const;

private:
    NumberFormat() = default;

    QString prefix_;
    QString suffix_;
    int minimumIntegerDigits_ = 0;
    int minimumFractionDigits_ = 0;
    int maximumFractionDigits_ = 0;
    int groupingSize_ = 0;  // 0: no grouping
};
