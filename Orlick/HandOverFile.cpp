/*
 * Writes the destination line into a newly created file and answers its path. The name is built
 * from the time, and a number is added while the name is taken. Any other failure ends the attempt
 * at once with a message, and a file already created is unlinked first.
 */
#include "HandOverFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens PATH only when nothing (not even a dangling link) stands there yet. Answers the
// descriptor, or -1 with errno set.
int createExclusively(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Without this a write that takes no bytes would repeat forever; EIO gives the caller an
        // error to report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString candidatePath(const QString &folder, const QString &baseName, int attempt)
{
    const QString name = attempt == 0 ? baseName : baseName + QLatin1Char('-') + QString::number(attempt);
    return QDir(folder).filePath(name);
}

} // namespace

QString HandOverFile::defaultFolder()
{
    const QByteArray folder = qgetenv("VARNICK_HANDOVER_DIR");
    return folder.isEmpty() ? QStringLiteral("/var/tmp") : QFile::decodeName(folder);
}

// The last digit is the milliseconds divided by 100, so 9.870 seconds end the name in "098".
QString HandOverFile::fileNameForTime(const QDateTime &time)
{
    return QLatin1String(namePrefix) + time.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QString::number(time.time().msec() / 100);
}

Result<QString> HandOverFile::write(const QString &line, const QDateTime &time, const QString &folder)
{
    const QString baseName = fileNameForTime(time);
    for (int attempt = 0; attempt < maximumAttempts; ++attempt) {
        const QString path = candidatePath(folder, baseName, attempt);
        const int fd = createExclusively(path);
        // Only a taken name is worth another try; a missing folder or a refused permission would
        // fail for each name.
        if (fd < 0 && (errno == EEXIST || errno == ELOOP))
            continue;
        if (fd < 0)
            return Result<QString>::failure(QStringLiteral("cannot create \"%1\": %2").arg(path, systemError(errno)));
        bool written = writeAll(fd, line.toUtf8()) && ::fsync(fd) == 0;
        // The error is saved now because close and unlink may overwrite errno.
        int error = written ? 0 : errno;
        // close can still report a failed write; an earlier error takes precedence over it.
        if (::close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (written)
            return path;
        ::unlink(QFile::encodeName(path).constData());
        return Result<QString>::failure(QStringLiteral("cannot write \"%1\": %2").arg(path, systemError(error)));
    }
    return Result<QString>::failure(
        QStringLiteral("no free name for \"%1\" in \"%2\"").arg(baseName, folder));
}
