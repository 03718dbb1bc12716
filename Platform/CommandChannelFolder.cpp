/*
 * Chooses the folder for the channel sockets, creates it when missing and builds socket paths
 * inside it. Each path request goes through the folder checks again, so a path is handed out only
 * after the folder was found to be a real directory, owned by the effective user and closed to
 * others.
 */
#include "CommandChannelFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString defaultFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A relative value is ignored like an unset one, since it would name a different folder for
    // each working directory.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(runtime)))
        return QFile::decodeName(runtime) + QStringLiteral("/varnick");
    return QStringLiteral("/tmp/varnick-%1").arg(geteuid());
}

QString systemError(const QString &folder, int error)
{
    return QStringLiteral("command channel folder %1: %2").arg(folder, QString::fromLocal8Bit(strerror(error)));
}

} // namespace

Result<void> CommandChannelFolder::checkPrivate(const QString &folder)
{
    // Opened without following a link, then examined through the descriptor, so that what is
    // checked is what was opened.
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // With these open flags a link or a plain file fails with one of these two errors, so both get
    // the same plain message.
    if (fd < 0)
        return Result<void>::failure(errno == ELOOP || errno == ENOTDIR
                                         ? QStringLiteral("command channel folder %1 is not a folder").arg(folder)
                                         : systemError(folder, errno));
    struct stat info {};
    const int statResult = fstat(fd, &info);
    // Saved before close, which may overwrite errno.
    const int statError = errno;
    close(fd);
    if (statResult != 0)
        return Result<void>::failure(systemError(folder, statError));
    if (info.st_uid != geteuid())
        return Result<void>::failure(QStringLiteral("command channel folder %1 belongs to another user").arg(folder));
    // Tests the group and other bits only: 0700 leaves 0 and passes, while 0750 leaves 0050 and is
    // refused, shown as "0750".
    if ((info.st_mode & 0077) != 0)
        return Result<void>::failure(QStringLiteral("command channel folder %1 is open to other users (mode %2)")
                                         .arg(folder)
                                         .arg(info.st_mode & 0777, 4, 8, QLatin1Char('0')));
    return {};
}

Result<QString> CommandChannelFolder::privateFolder()
{
    const QByteArray override = qgetenv(overrideVariable);
    const QString folder = override.isEmpty() ? defaultFolder() : QFile::decodeName(override);
    // An existing entry is no failure here, because checkPrivate judges whatever is there. mkdir
    // makes only the last path component, so the parent must exist.
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return Result<QString>::failure(systemError(folder, errno));
    const Result<void> check = checkPrivate(folder);
    if (!check)
        return Result<QString>::failure(check.error());
    return folder;
}

Result<QString> CommandChannelFolder::socketPath(const QString &channelName)
{
    // A slash would lead out of the checked folder. A name such as "main" gives
    // FOLDER/main.socket.
    if (channelName.isEmpty() || channelName.contains(QLatin1Char('/')) || channelName.startsWith(QLatin1Char('.')))
        return Result<QString>::failure(QStringLiteral("\"%1\" cannot name a command channel").arg(channelName));
    const Result<QString> folder = privateFolder();
    if (!folder)
        return folder;
    return folder.value() + QLatin1Char('/') + channelName + QStringLiteral(".socket");
}
