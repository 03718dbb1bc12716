#pragma once

#include "PrintOptions.h"

#include "CodePageConverter.h"
#include "Result.h"

#include <QSet>
#include <QString>

#include <optional>

class QIODevice;

// One favorite file (extension "pfj"): a named, commented set of options in job-ticket keyword
// form. The format, in this order, LF being 0x0A and TAB 0x09:
//   the version digit LF, the device type LF, (version 2 and above) the language code digit LF,
//   "Comment=" comment LF (optional when reading), then KEY=VALUE TAB TAB for each option, with
//   no line end between pairs or at the end.
// The language code names the encoding of the comment and the options. The format has no
// escapes: keys hold no "=", values no TAB, the comment no LF. Main thread or any one thread.
class FavoriteFile {
public:
    static const QString extension;   // "pfj"
    static constexpr int currentVersion = 2;

    // Reader limits, in bytes of the file: every token longer than its limit is cut there.
    static constexpr int headerTokenLimit = 32;     // version, device type, language code, "Comment"
    static constexpr int commentLimit = 255;
    static constexpr int keyLimit = 128;
    static constexpr int valueLimit = 512;
    // A favorite holds a few hundred options; a larger file is not one of ours and is refused.
    static constexpr qint64 maximumFileSize = 1024 * 1024;

    // The language codes of line 3.
    enum LangCode { shiftJisCode = 0, eucJpCode = 2, windowsLatin1Code = 3, chineseGbkCode = 4 };

    // The application text encodings (the script of the language the application runs in).
    enum ApplicationTextEncoding {
        macRomanScript = 0, japaneseScript = 1, traditionalChineseScript = 2, koreanScript = 3,
        simplifiedChineseScript = 25
    };

    // What the writer takes from the application.
    struct WriteSettings {
        int deviceType = 0;                        // the destination device type
        int applicationTextEncoding = macRomanScript;
        // Job-ticket keywords of secure options (job passwords, secure text fields): their
        // values are never written to a favorite file.
        QSet<QString> secureKeywords;
    };

    // Plain object: version, device type and language code 0, no comment, no options.
    FavoriteFile() = default;
    // Version -1, device type 0, language code -1, no comment, no options, then the file read:
    // a file of the expected device type that holds at least one option. A missing file reads
    // nothing silently; a file too large, not a regular file, unreadable or refused gets one
    // console line naming it. A refused file keeps that initial state.
    FavoriteFile(const QString &path, int expectedDeviceType);
    static FavoriteFile favoriteFileWithContentsOfFile(const QString &path, int expectedDeviceType);

    // Writes the favorite to the path atomically (an older file of that name is replaced only
    // when the whole new file is written): version 2, the settings' device type, the code of
    // the local encoding (the launcher: the server encoding) and the text in it. Secure options are left out. Fails, naming the
    // file, when the path is empty, no option is left to write, a text cannot be represented in
    // the local encoding, breaks the format (a key with "=", a value with TAB, a comment with
    // LF, an empty key) or exceeds the reader's limits, or the file cannot be written.
    Result<void> writeToFile(const QString &path, const WriteSettings &settings) const;

    // The options as read or set; empty when none.
    const PrintOptions &options() const { return _options; }
    void setOptions(const PrintOptions &options) { _options = options; }
    // The comment; null when none. Setting a null text leaves the old comment.
    QString comment() const { return _comment; }
    void setComment(const QString &comment);
    int encoding() const { return _encoding; }
    void setEncoding(int code) { _encoding = code; }
    int iotType() const { return _iotType; }
    void setIotType(int iotType) { _iotType = iotType; }
    int version() const { return _version; }
    void setVersion(int version) { _version = version; }

    // The local encoding for the application text encoding; nothing (with three console lines)
    // outside the table.
    static std::optional<StringEncoding> stringEncodingForLocal(int applicationTextEncoding);
    // EUC-JP 2, code page 1252 3, code page 936 4, anything else 0.
    static int _favoriteLangCodeFromNSStringEncoding(StringEncoding encoding);
    // 2 EUC-JP, 3 code page 1252, 4 code page 936, anything else Shift-JIS (code page 932).
    static StringEncoding _nSStringEncodingFromFavoriteLangCode(int code);

    // The name followed by " (Classic)".
    static QString nameAppendingClassic(const QString &name);
    // FOLDER/NAME.pfj; null when either is null.
    static QString pathWithName(const QString &name, const QString &folder);
    // The favorite's name: the last path component without its extension; null for null.
    static QString nameWithPath(const QString &path);
    // The path with ".pfj" appended; null for null.
    static QString stringByAppendingExtension(const QString &path);
    // Why the name cannot be a favorite's file name in its folder ("/", or a leading "." that
    // would hide it); null when it can.
    static QString fileNameRefusal(const QString &name);
    // Whether the path ends in ".pfj", compared exactly.
    static bool hasExtension(const QString &path);

private:
    void _readFromFile(const QString &path, int expectedDeviceType);
    bool _parse(QIODevice &file, int allowVersion, int deviceType);
    Result<QByteArray> _write(int allowVersion, const WriteSettings &settings) const;

    int _version = 0;
    int _iotType = 0;
    int _encoding = 0;
    QString _comment;
    PrintOptions _options;
};
