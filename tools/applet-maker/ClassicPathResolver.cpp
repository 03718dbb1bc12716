/*
 * Splits the classic path at its colons, refuses empty and dot names, and tries the rest under
 * mounted volumes of the first name until one has it, returning a cleaned path or an empty one.
 */
#include "ClassicPathResolver.h"

#include "VolumeName.h"

#include <QDir>
#include <QStringList>

QString ClassicPathResolver::toPath(const QString &classicPath)
{
    QStringList names = classicPath.split(u':');
    const QString volume = names.takeFirst();
    if (volume.isEmpty())
        return {};
    // A folder's classic path ends with ":".
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    for (QString &name : names) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return {};
        // Done before the join, or the slash would split the name: "a/b" becomes "a:b".
        name.replace(u'/', u':');
    }
    for (const QStorageInfo &mounted : QStorageInfo::mountedVolumes()) {
        if (!mounted.isValid() || volumeName(mounted) != volume)
            continue;
        const QString path = QDir(mounted.rootPath()).filePath(names.join(u'/'));
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    return {};
}
