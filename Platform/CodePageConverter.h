#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The text encodings the system stores and exchanges, and conversions between them and text,
// through iconv. The numbers are the string-encoding constants stored in preferences and
// property lists, so they must not change.
enum class StringEncoding : unsigned {
    ASCII = 1,
    JapaneseEUC = 3,
    UTF8 = 4,
    ISOLatin1 = 5,
    ShiftJIS = 8,
    WindowsLatin1 = 12,
    MacOSRoman = 30,
    UTF16 = 10,
    WindowsShiftJIS = 0x80000A01,   // CP932
    ChineseGBK = 0x80000631,        // CP936
    DOSLatin1 = 0x80000410,         // CP850
};

class PLATFORM_EXPORT CodePageConverter {
public:
    // The iconv name of the encoding; empty for an unknown number.
    static QByteArray iconvName(StringEncoding encoding);
    static bool isKnown(unsigned encodingNumber);
    // The system's default C-string encoding here.
    static StringEncoding defaultCStringEncoding() { return StringEncoding::UTF8; }

    // The text in the encoding; nothing when a character cannot be represented.
    static std::optional<QByteArray> encode(const QString &text, StringEncoding encoding);
    // The text in the encoding with each character it cannot represent replaced by "?".
    static QByteArray encodeLossy(const QString &text, StringEncoding encoding);
    // The bytes read as text in the encoding; nothing when they are not valid in it.
    static std::optional<QString> decode(const QByteArray &bytes, StringEncoding encoding);
};
