/*
 * Small file operations on top of Qt and Linux calls: a test for hidden items, a rename that
 * refuses to overwrite, and a move to the Trash. The Trash move makes the home Trash folders
 * first, lets Qt move the file, then checks where it landed and uses the rename to bring it back
 * from anywhere else. Failures come back as Result values carrying a text.
 */
#include "FileUtil.h"

#include "Directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

bool isFileInVisible(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Cleaning drops a trailing slash: "/a/.b/" becomes "/a/.b", whose file name is ".b" and not
    // empty.
    const QFileInfo item(QDir::cleanPath(path));
    return item.exists() && item.fileName().startsWith(u'.');
}

bool changeFileTypeAndCreator(const QString &, const QString &, const QString &)
{
    return true;
}

Result<void> renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // A file system that cannot rename without replacing still links without replacing.
    if (errno == EINVAL || errno == ENOSYS) {
        // link() fails when the target name is taken, so this way does not overwrite either. If it
        // fails, errno now holds its reason, and that is the one reported below.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return {};
        }
    }
    return Result<void>::failure(QString::fromLocal8Bit(std::strerror(errno)));
}

namespace {

// Looks at the folder the file landed in: the home Trash's "files", or a path such as
// "/mnt/.Trash-1000/files" on another file system.
bool isInATrash(const QString &pathInTrash, const QString &homeTrash)
{
    const QString folder = QFileInfo(pathInTrash).absolutePath();
    return folder == homeTrash + QStringLiteral("/files") || folder.contains(QStringLiteral("/.Trash"));
}

} // namespace

Result<void> moveFileToTrash(const QString &path)
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // Each reason must contain %1, which is filled with the home Trash path.
    const auto failure = [&](const char *reason) {
        return Result<void>::failure(QString::fromUtf8(reason).arg(trash));
    };
    // The library cannot make the folder and its parents itself.
    for (const char *part : {"/files", "/info"}) {
        if (!Directory::makePath(trash + QLatin1String(part), 0700))
            return failure("the Trash folder “%1” cannot be made");
    }
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return failure("it cannot be moved into the Trash folder “%1”");
    // Where the library found no trash it used the working folder: the file goes back.
    if (!isInATrash(pathInTrash, trash)) {
        renameWithoutReplacing(pathInTrash, path);
        return failure("it cannot be moved into the Trash folder “%1”");
    }
    return {};
}
