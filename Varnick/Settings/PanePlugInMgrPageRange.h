#pragma once

#include <QString>

// The special-toner page-range test: a comma-separated list of page numbers and ranges (two
// numbers joined by a hyphen), numbers not decreasing, none above 200000. Any text gives an
// answer; numbers of any length are read without overflow.
namespace PanePlugInMgrPageRange {

enum Answer { valid = 0, pageTooLarge = 1, malformed = 2 };

int check(const QString &pageRange);

}
