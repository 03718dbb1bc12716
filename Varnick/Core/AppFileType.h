#pragma once

#include <memory>

#include <QByteArrayView>
#include <QString>

#include <vector>

class Bundle;

// Tells what kind of document a file is from its first bytes. The types, their codes, names and
// the order in which they are tried come from the file-type lists among the bundle's resources
// ("FileType_NAME.plist", each holding `FileTypeInfo` with the integer `FileType` and the name
// `FileTypeString`), tried in the sorted order of their file names; the code supplies one
// detector per type name: PDF, PS, EPS, TIFF, JPEG, PNG, BMP, SunRaster, XWD. A list naming any
// other type never matches.
//
// Main thread only: the lists are loaded once at start-up, before the first file is handled.
class AppFileType {
public:
    // At most this many bytes are read from a file, whatever its size.
    static constexpr qint64 headSize = 256;

    // Reads its lists from the bundle's resources; the bundle must outlive the detector.
    explicit AppFileType(const Bundle &bundle);

    // The program's detector, as start-up registered it (see ProcessObjectSlot.h).
    static AppFileType &sharedInstance();
    static std::shared_ptr<AppFileType> install(std::shared_ptr<AppFileType> detector);

    // Loads the file-type lists, replacing what an earlier load found. A list that cannot be read,
    // or whose `FileTypeInfo` lacks a key, is skipped with a console line; the lists after it
    // still load. A list without `FileTypeInfo` is not a file-type list and is ignored.
    void loadFileTypePlugIns();
    // The code of the first type whose detector accepts the file's first bytes; 0 for a missing,
    // unreadable, empty or unrecognised file, for anything but a regular file, and when no list
    // is loaded.
    int fileTypeFromPath(const QString &path) const;
    // The name of the first type with that code; the localized "Unknown" for any other code.
    QString stringFromFileType(int fileType) const;

private:
    struct FileTypeInfo {
        int fileType;
        QString fileTypeString;
    };
    using Detector = bool (*)(QByteArrayView bytes);
    static Detector detectorNamed(const QString &fileTypeString);

    // Each looks only at the bytes given, never past their end.
    static bool _IsBMP(QByteArrayView bytes);
    static bool _IsPNG(QByteArrayView bytes);
    static bool _IsJPEG(QByteArrayView bytes);
    static bool _IsXWD(QByteArrayView bytes);
    static bool _IsSunRaster(QByteArrayView bytes);
    static bool _IsPDF(QByteArrayView bytes);
    static bool _IsTIFF(QByteArrayView bytes);
    static bool _IsPS(QByteArrayView bytes);
    static bool _IsEPS(QByteArrayView bytes);

    const Bundle &bundle_;
    std::vector<FileTypeInfo> _fileTypeInfoArray;  // in priority order
};
