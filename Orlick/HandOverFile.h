#pragma once

#include "Result.h"

#include <QDateTime>
#include <QString>

// The file through which the launcher hands the chosen destination to a product's Varnick:
// "__ZOVA_PRINTER_LIST__" followed by the local time as yyyyMMddHHmmss and one digit of tenths of
// a second, in the shared temporary folder. Its whole content is one destination line (no line
// end), or nothing when no destination is chosen. Varnick finds it among its documents by that
// name, reads it and takes it out of the list; the launcher never deletes it.
//
// The folder is shared with every user, so the file is created exclusively and without following
// a link, readable by its owner only: a file or link already at the name is left alone and the
// next free name ("...-1", "-2", ...) is taken, which still begins with the same prefix. Main
// thread only.
class HandOverFile {
public:
    static constexpr const char *namePrefix = "__ZOVA_PRINTER_LIST__";
    // How many names a single hand-over tries before it gives up.
    static constexpr int maximumAttempts = 100;

    // $VARNICK_HANDOVER_DIR when set (tests), else "/var/tmp".
    static QString defaultFolder();
    // The name for a hand-over at that time: the prefix, yyyyMMddHHmmss and the tenths digit.
    static QString fileNameForTime(const QDateTime &time);

    // Creates the file in the folder and writes the line into it; answers its path. A file that
    // could not be written completely is removed again, and the message says why.
    static Result<QString> write(const QString &line, const QDateTime &time = QDateTime::currentDateTime(),
                                 const QString &folder = defaultFolder());
};
