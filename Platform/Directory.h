#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>

// Folder listings in one reproducible order: the names sorted bytewise (UTF-8), "." and ".."
// left out. Dot-files count as invisible and are left out unless asked for.
class PLATFORM_EXPORT Directory {
public:
    static QStringList sortedEntryNames(const QString &folder, bool includeInvisible = false);
    static QStringList sortedEntryPaths(const QString &folder, bool includeInvisible = false);
    // Creates the folder and its missing parents with the given mode (umask does not apply).
    static bool makePath(const QString &folder, unsigned mode);
};
