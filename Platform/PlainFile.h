#pragma once

#include "PlatformExport.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// Opens files that a user or another program controls, where the caller expects a plain file:
// without blocking (a FIFO or a device swapped in under the path must not hold the caller, nor
// the main thread) and, unless the caller follows links, without following a link at the path;
// then the type is checked on the open descriptor, so that what was checked is what is read.
class PLATFORM_EXPORT PlainFile {
public:
    // A document or a file the user chose may be a link to one; a file the program wrote itself
    // (defaults, favorites, hand-over files) is never one.
    enum class Links { Refuse, Follow };
    // A file in a folder every user may write to (the launcher's hand-over files) is read only when
    // it belongs to this user.
    enum class Owner { Anyone, CurrentUser };

    // The file open for reading, positioned at its start. The message names the path.
    static Result<std::unique_ptr<QFile>> openForReading(const QString &path, Links links = Links::Refuse);
    // Opens the file object (its file name set, not open) for reading in the same way.
    static Result<void> openForReading(QFile &file, Links links = Links::Refuse, Owner owner = Owner::Anyone);
    // The whole file; refused when it holds more than maximumSize bytes.
    static Result<QByteArray> readAll(const QString &path, qint64 maximumSize, Links links = Links::Refuse,
                                      Owner owner = Owner::Anyone);
};
