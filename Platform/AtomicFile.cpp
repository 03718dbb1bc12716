/*
 * Builds new content in a temporary file in the target's folder and renames it over the target, so
 * readers see the old content or the new. The order is create, any number of appends, then one
 * commit; write runs all three. The object owns the descriptor and the temporary's name, and its
 * destructor releases whatever a failed or abandoned run still holds. Failures after creation pass
 * through one helper that keeps the error number and words the message.
 */
#include "AtomicFile.h"

#include "FileName.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int nameAttempts = 100;

// A hidden name beside the target that nothing holds yet is tried until one is free.
QByteArray temporaryName(const QString &path)
{
    const QFileInfo target(path);
    // 48 random bits make at most 10 base-36 digits, so with the target's name cut to 64 the
    // result stays within 76 characters.
    const QString suffix = QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 36);
    return FileName::toSystem(target.absolutePath() + QStringLiteral("/.") + target.fileName().left(64) + u'-' + suffix);
}

// EISDIR comes from kernels that do not know O_TMPFILE and see a folder opened for writing. Other
// errors, such as a full disk, are reported without trying a named file.
bool hasNoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

AtomicFile::AtomicFile(QString path, int fd, QByteArray namedTemporary)
    : path_(std::move(path)), fd_(fd), temporary_(std::move(namedTemporary))
{
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

Result<void> AtomicFile::failure(int error)
{
    error_ = error;
    return Result<void>::failure(QStringLiteral("\"%1\" cannot be written: %2").arg(path_, QString::fromLocal8Bit(strerror(error))));
}

Result<std::unique_ptr<AtomicFile>> AtomicFile::create(const QString &path, mode_t mode)
{
    using Made = Result<std::unique_ptr<AtomicFile>>;
    const QByteArray native = FileName::toSystem(path);
    const QByteArray folder = FileName::toSystem(QFileInfo(path).absolutePath());
    struct stat existing {};
    const bool replacing = ::stat(native.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    QByteArray named;
    if (fd < 0 && hasNoUnnamedFiles(errno)) {
        for (int attempt = 0; attempt < nameAttempts && fd < 0; ++attempt) {
            named = temporaryName(path);
            // O_EXCL guarantees that the file is newly made, so EEXIST just means another name is
            // drawn.
            fd = ::open(named.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        const int error = errno;
        return Made::failure(QStringLiteral("\"%1\" cannot be written: %2").arg(path, QString::fromLocal8Bit(strerror(error))));
    }
    // From here the object owns both, so a failing fchmod leaves no file behind.
    std::unique_ptr<AtomicFile> file(new AtomicFile(path, fd, named));
    // fchmod ignores the umask: over a 0640 file, an open that gave 0644 is set back to 0640.
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return Made::failure(file->failure(errno).error());
    return Made(std::move(file));
}

Result<void> AtomicFile::append(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as EIO, since retrying it could loop forever.
        if (written <= 0)
            return failure(written < 0 ? errno : EIO);
        data += written;
        size -= written;
    }
    return {};
}

// The unnamed file is linked under a free hidden name beside the target, to be renamed over it.
Result<QByteArray> AtomicFile::nameUnnamedFile()
{
    const QByteArray descriptorPath = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = temporaryName(path_);
        // The /proc entry is a symbolic link, so it must be followed to reach the file itself.
        int linked = ::linkat(AT_FDCWD, descriptorPath.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)   // no /proc: the descriptor itself, where allowed
            linked = ::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH);
        if (linked == 0)
            return name;
        if (errno != EEXIST)
            return Result<QByteArray>::failure(failure(errno).error());
    }
    return Result<QByteArray>::failure(failure(EEXIST).error());
}

Result<void> AtomicFile::commit()
{
    // Flushed before the rename, so that a crash cannot leave the target's name on incomplete
    // content.
    if (::fsync(fd_) != 0)
        return failure(errno);
    if (temporary_.isEmpty()) {
        Result<QByteArray> named = nameUnnamedFile();
        if (!named)
            return Result<void>::failure(named.error());
        // Kept at once, so the destructor removes the name if a later step fails.
        temporary_ = named.value();
    }
    // The member becomes -1 first, so the destructor cannot close a reused descriptor number.
    const int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0)
        return failure(errno);
    if (::rename(temporary_.constData(), FileName::toSystem(path_).constData()) != 0)
        return failure(errno);
    temporary_.clear();
    return {};
}

Result<void> AtomicFile::write(const QString &path, const QByteArray &bytes, mode_t mode)
{
    Result<std::unique_ptr<AtomicFile>> file = create(path, mode);
    if (!file)
        return Result<void>::failure(file.error());
    if (const Result<void> written = file.value()->append(bytes.constData(), bytes.size()); !written)
        return written;
    return file.value()->commit();
}
