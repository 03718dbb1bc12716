#include "FileUtil.h"

#include <QDir>
#include <QFileInfo>

bool isFileInVisible(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo item(QDir::cleanPath(path));
    return item.exists() && item.fileName().startsWith(u'.');
}

bool changeFileTypeAndCreator(const QString &, const QString &, const QString &)
{
    return true;
}
