#pragma once

#include <QStringList>

#include <optional>

// Reads the launcher's hand-over file for the settings window. The file lies in a folder every
// user may write to, so what it holds is outside input: it is read only when it is a plain file of
// this user within a size bound, only as UTF-8 text, and its first line only when it reads as a
// destination line (server, kind, printer, device type and subtype, and the setting name) with
// fields of a bounded length. Every refusal is one console line with the outside text quoted.
class HandOverFileReader {
public:
    static constexpr qint64 maximumFileSize = 64 * 1024;
    // No field of a destination line comes near this: server addresses, printer and setting names.
    static constexpr qsizetype maximumFieldLength = 1024;

    // The file's lines ("\n"-separated); none when the file is refused (it gives no lines at all).
    // A first line that is not a destination line gives an empty list: no destination.
    static std::optional<QStringList> destinationLines(const QString &path);
    // Whether a line has the shape of a destination line, each field within its bound.
    static bool isDestinationLine(const QString &line);
};
