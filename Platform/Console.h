#pragma once

#include "PlatformExport.h"

#include <QString>

#include <functional>

// Every diagnostic line of the system ("### ...", "##### ...") goes through here, so that it can
// be routed or silenced in one place. Safe from any thread: lines are written whole, one at a time.
// A line never carries a secret (password, job password, scrambled value).
namespace Console {

PLATFORM_EXPORT void line(const QString &text);

// Replaces where lines go (nullptr: standard error again). For tests that read the console.
PLATFORM_EXPORT void setSink(std::function<void(const QString &)> sink);

}
