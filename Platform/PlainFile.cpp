/*
 * Each way in goes through the openForReading that takes a QFile: it opens a raw descriptor, tests
 * it with fstat and then hands it to the QFile, which closes it from then on. Until that hand-over
 * succeeds, each failure path must close the descriptor itself. The other overload allocates the
 * QFile for its caller, and readAll adds a size limit around the same open.
 */
#include "PlainFile.h"

#include "FileName.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cannotOpen(const QString &path, int error, PlainFile::Links links)
{
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link. When links
    // are followed, the same error means too many links in a row, so it gets the system's own text
    // below.
    if (error == ELOOP && links == PlainFile::Links::Refuse)
        return QStringLiteral("\"%1\" is a link, not a plain file").arg(path);
    if (error == ENOENT)
        return QStringLiteral("\"%1\" does not exist").arg(path);
    return QStringLiteral("\"%1\" cannot be read: %2").arg(path, QString::fromLocal8Bit(strerror(error)));
}

} // namespace

Result<void> PlainFile::openForReading(QFile &file, Links links, Owner owner)
{
    const QString path = file.fileName();
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of executed
    // programs.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(FileName::toSystem(path).constData(), flags);
    if (fd < 0)
        return Result<void>::failure(cannotOpen(path, errno, links));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result<void>::failure(QStringLiteral("\"%1\" is not a plain file").arg(path));
    }
    if (owner == Owner::CurrentUser && info.st_uid != ::geteuid()) {
        ::close(fd);
        return Result<void>::failure(QStringLiteral("\"%1\" belongs to another user").arg(path));
    }
    // Reads of a regular file never wait on a peer; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result<void>::failure(QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    return {};
}

Result<std::unique_ptr<QFile>> PlainFile::openForReading(const QString &path, Links links)
{
    auto file = std::make_unique<QFile>(path);
    const Result<void> opened = openForReading(*file, links);
    if (!opened)
        return Result<std::unique_ptr<QFile>>::failure(opened.error());
    return Result<std::unique_ptr<QFile>>(std::move(file));
}

Result<QByteArray> PlainFile::readAll(const QString &path, qint64 maximumSize, Links links, Owner owner)
{
    QFile opened(path);
    const Result<void> open = openForReading(opened, links, owner);
    if (!open)
        return Result<QByteArray>::failure(open.error());
    // Checked before reading, so that a file already too large is not loaded into memory first.
    if (opened.size() > maximumSize)
        return Result<QByteArray>::failure(QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maximumSize));
    // One byte more than allowed shows a file that grew while it was read.
    const QByteArray bytes = opened.read(qMin(opened.size(), maximumSize) + 1);
    if (opened.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(QStringLiteral("\"%1\" cannot be read: %2").arg(path, opened.errorString()));
    // With a limit of 100, a file measured at 100 bytes is read for up to 101, and receiving 101
    // refuses it.
    if (bytes.size() > maximumSize)
        return Result<QByteArray>::failure(QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maximumSize));
    return bytes;
}
