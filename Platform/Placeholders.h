#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>

// The format with its placeholders filled by replacement, never by printf: each "%@" and "%d",
// left to right, takes the next value; a placeholder beyond the values, and every other "%",
// stays as it stands, and the values are not looked at again. Localized formats (texts from
// resources) are filled only this way. Here rather than with the other text helpers because the
// settings library, which the plug-ins share, fills formats too.
PLATFORM_EXPORT QString fillPlaceholders(const QString &format, const QStringList &values);
