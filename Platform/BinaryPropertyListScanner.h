#pragma once

#include "PropertyListScan.h"
#include "Result.h"

// Checks a binary property list before the library parses it: the trailer and offset table lie
// inside the data, every object reachable from the root lies before the table, no string holds a
// NUL character (the library asserts on one and ends the process), no container holds itself,
// nesting stays within the limit and shared objects expand to a bounded number of values (the
// library copies an object for each reference). Walks the objects with a stack of its own,
// never by recursion.
class BinaryPropertyListScanner {
public:
    static Result<PropertyListScan> scan(const QByteArray &data);
    // The library's output with each placeholder date (n seconds after the epoch) replaced by the
    // n-th date, in place: a date object has the same size whatever its value.
    static QByteArray restoreDates(const QByteArray &written, const std::vector<QDateTime> &dates);
};
