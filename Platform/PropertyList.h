#pragma once

#include "PlainFile.h"
#include "PlatformExport.h"
#include "PlistValue.h"
#include "Result.h"

// Reading and writing XML and binary property lists (through libplist). Readers name the file
// in their messages; a file that is not a property list, or not of the expected type, gives an
// error, never a crash.
class PLATFORM_EXPORT PropertyList {
public:
    enum class Format { Xml, Binary };

    // Stored property lists are small; anything larger is refused as not one of ours.
    static constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

    // Bytes that could make the library assert or recurse without bound (a NUL character in a
    // string, nesting deeper than PropertyListLimits allows) are refused before it sees them.
    // Dates are read and written whole, any year.
    static Result<PlistValue> fromData(const QByteArray &data, const QString &origin = QString());
    static bool isBinary(const QByteArray &data);
    // The file is opened as PlainFile opens it: resources and documents may be links.
    static Result<PlistValue> readFile(const QString &path, PlainFile::Links links = PlainFile::Links::Follow);
    static Result<PlistDictionary> readDictionaryFile(const QString &path,
                                                      PlainFile::Links links = PlainFile::Links::Follow);
    static Result<PlistArray> readArrayFile(const QString &path, PlainFile::Links links = PlainFile::Links::Follow);

    static QByteArray toData(const PlistValue &value, Format format = Format::Xml);
    // Writes atomically: a temporary file in the same folder, then a rename. On failure the old
    // file is left as it was and the message says why.
    static Result<void> writeFile(const QString &path, const PlistValue &value,
                                  Format format = Format::Xml);
};
