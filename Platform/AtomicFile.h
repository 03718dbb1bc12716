#pragma once

#include "PlatformExport.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <sys/types.h>

// Writes a stored file (defaults, favorites, job files, hand-over files) whole or not at all, so
// that a failure or a crash at any moment leaves the old file or the new one and nothing beside
// them: the new content goes into an unnamed file in the target's folder, which gets a name only
// once it is complete and then takes the target's place in one step. Where the file system keeps
// no unnamed files, a hidden temporary beside the target stands in, removed on failure. Every
// message names the path and says what the system said ("No space left on device").
class PLATFORM_EXPORT AtomicFile {
public:
    ~AtomicFile();   // content not committed is gone
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // The new content of PATH, open for writing. A new file gets MODE less the umask; a file
    // already at the path keeps its own permissions.
    static Result<std::unique_ptr<AtomicFile>> create(const QString &path, mode_t mode = 0666);
    // The whole of BYTES as the file at PATH.
    static Result<void> write(const QString &path, const QByteArray &bytes, mode_t mode = 0666);

    int descriptor() const { return fd_; }
    const QString &path() const { return path_; }
    // Writes all of the bytes (a failure says why).
    Result<void> append(const char *data, qint64 size);
    // Flushes the content to the disk, names it and puts it in the target's place.
    Result<void> commit();
    // The system's error number of the last failure of append or commit.
    int systemError() const { return error_; }

private:
    AtomicFile(QString path, int fd, QByteArray namedTemporary);
    Result<void> failure(int error);
    Result<QByteArray> nameUnnamedFile();

    QString path_;
    int fd_ = -1;
    QByteArray temporary_;   // the temporary's name once it has one
    int error_ = 0;
};
