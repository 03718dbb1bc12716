#pragma once

#include "ValidationFormatter.h"

#include <QByteArray>

// A field of page ranges: tokens N, N-M, -M and N- separated by commas or line ends, pages from
// 1 to 2147483647 (see isValid).
class PageRangeFormatter : public ValidationFormatter {
    Q_OBJECT
public:
    using ValidationFormatter::ValidationFormatter;

    // Blanks (not line ends) are ignored and an empty text is valid. Otherwise every token
    // must be well formed, start above 0 and not after its end, and at least one token must
    // touch pages 1 to 2147483647. A text the default C-string encoding cannot hold is invalid.
    bool isValid(const QString &text) const override;
    // The same over the encoded text with another window of pages. Numbers are read saturating:
    // one past the window's top is out of the window, never an overflow.
    static bool _isValidPageRange(const QByteArray &text, quint64 min, quint64 max);
};
