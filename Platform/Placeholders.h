#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace Placeholders {

// The format with its placeholders filled by replacement, never by printf: each "%" followed by
// one of the marker characters ("@", "d", "s", ...), left to right, takes the next value; a
// placeholder beyond the values, and every other "%", stays as it stands, and the values are
// not looked at again. Texts from resources and other outside texts are filled only this way.
PLATFORM_EXPORT QString fill(const QString &format, QStringView markers, const QStringList &values);

}
