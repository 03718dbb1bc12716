#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>

#include <functional>

// Every diagnostic line of the system ("### ...", "##### ...") goes through here, so that it can
// be routed or silenced in one place. Safe from any thread: lines are written whole, one at a time.
// Lines go to standard error, or are appended to the file VARNICK_CONSOLE_FILE names when it is set
// (falling back to standard error when that file cannot be written).
// A line never carries a secret (password, job password, scrambled value).
namespace Console {

PLATFORM_EXPORT void line(const QString &text);
// Several lines together, in one write: a drop of thousands of documents lists each of them.
PLATFORM_EXPORT void lines(const QStringList &texts);

// Outside text made safe for one line (and for a well-formed XML reply): control characters and
// non-characters as \uXXXX, and no more than maximumLength characters of it, "..." marking a cut.
PLATFORM_EXPORT QString quoted(const QString &text, qsizetype maximumLength = 300);

// Replaces where lines go (nullptr: standard error again). For tests that read the console.
PLATFORM_EXPORT void setSink(std::function<void(const QString &)> sink);

}
