#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>

class QUrl;

// File names on Linux are bytes, which need not be UTF-8. A path is carried in a QString with
// every byte that does not belong to a valid UTF-8 sequence kept as the lone surrogate
// U+DC80..U+DCFF, a code that no valid UTF-8 text decodes to; so the mapping goes both ways
// without loss, and a valid UTF-8 name reads as it always did. Such a path reaches the system only
// through toSystem: QFile and QFileInfo would give it back as other bytes, and open another file.
class PLATFORM_EXPORT FileName {
public:
    // The path of the system's bytes (an argument, a channel message's data, getcwd).
    static QString fromSystem(const QByteArray &bytes);
    // The exact bytes of a path that fromSystem gave, or the UTF-8 of any other text.
    static QByteArray toSystem(const QString &path);
    // Whether the path's bytes are valid UTF-8, so that it travels as text.
    static bool isText(const QString &path);

    // What stat says of the file at the path, links followed.
    struct Status {
        bool exists = false;
        bool isFolder = false;
        qint64 size = 0;
    };
    static Status status(const QString &path);
    // The path of a local file's URL (a drag's), its percent-encoded bytes kept as they are.
    static QString fromLocalFileUrl(const QUrl &url);
    // The working folder, as the system names it.
    static QString currentFolder();
};
