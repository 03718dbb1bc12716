#pragma once

#include "PropertyListScan.h"
#include "Result.h"

#include <QByteArrayView>

// Checks an XML property list byte by byte before the library parses it: no NUL character, raw
// or as a character reference (the library asserts on one and ends the process); no character
// reference outside Unicode; no internal document type definition; elements nested no deeper
// than the limit; every date readable. Never recurses. Comments, CDATA sections and processing
// instructions are skipped, but any "<" inside them counts as an opening, so that markup another
// reader might see there can never hide nesting from this scan.
class XmlPropertyListScanner {
public:
    static Result<PropertyListScan> scan(const QByteArray &data);
    // The library's output with each placeholder date (n seconds after the epoch) replaced by the
    // n-th date.
    static QByteArray restoreDates(const QByteArray &written, const std::vector<QDateTime> &dates);
};
