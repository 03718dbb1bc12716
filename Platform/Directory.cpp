/*
 * Lists a folder in byte order and creates chains of folders from the top down, calling mkdir and
 * chmod directly so that the requested mode is set exactly.
 */
#include "Directory.h"

#include <QDir>

#include <algorithm>

#include <sys/stat.h>

QStringList Directory::sortedEntryNames(const QString &folder, bool includeInvisible)
{
    // System adds entries that are neither file nor folder, such as sockets and broken links.
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (includeInvisible)
        filters |= QDir::Hidden;
    QStringList names = QDir(folder).entryList(filters, QDir::Unsorted);
    if (!includeInvisible)
        names.removeIf([](const QString &n) { return n.startsWith(u'.'); });
    // UTF-8 order differs from QString's own UTF-16 order: U+FF01 (EF BC 81) comes before U+1F600
    // (F0 9F 98 80), although the latter's first unit, D83D, is smaller than FF01.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return names;
}

QStringList Directory::sortedEntryPaths(const QString &folder, bool includeInvisible)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : sortedEntryNames(folder, includeInvisible))
        paths.append(dir.filePath(name));
    return paths;
}

bool Directory::makePath(const QString &folder, unsigned mode)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty())
        return false;
    // A folder that already exists keeps its mode.
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // The root is its own parent, which ends the recursion.
    if (parent != clean && !makePath(parent, mode))
        return false;
    const QByteArray native = QFile::encodeName(clean);
    // A folder that another process made since the check above counts as created.
    if (::mkdir(native.constData(), mode) != 0 && !QFileInfo(clean).isDir())
        return false;
    // mkdir applies the umask; the mode asked for is the mode wanted.
    return ::chmod(native.constData(), mode) == 0;
}
