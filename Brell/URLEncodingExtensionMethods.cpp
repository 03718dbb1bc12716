/*
 * Turns text into percent escapes and back, with CodePageConverter doing the step between
 * characters and bytes. Encoding tries ever weaker conversions until one gives bytes to escape.
 * Decoding copies plain characters and hands each run of escapes to one conversion, giving up on
 * the whole text at the first failure.
 */
#include "URLEncodingExtensionMethods.h"

#include <optional>

namespace URLEncodingExtensionMethods {

namespace {

QString percentEncoded(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding());
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The escaped bytes at pos (one or more "%XX" in a row), or nothing when an escape there is
// malformed. pos moves past them.
std::optional<QByteArray> escapedBytesAt(const QString &text, qsizetype &pos)
{
    QByteArray bytes;
    while (pos < text.size() && text[pos] == u'%') {
        // Both digits must lie inside the text: "%41" at its very end passes, "%4" does not.
        if (pos + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[pos + 1]);
        const int low = hexValue(text[pos + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "%E3" this is 14 * 16 + 3 = 227.
        bytes += char(high * 16 + low);
        pos += 3;
    }
    return bytes;
}

} // namespace

QString urlEncodedString(const QString &text, StringEncoding encoding)
{
    if (const auto bytes = CodePageConverter::encode(text, encoding))
        return percentEncoded(*bytes);
    const QByteArray lossy = CodePageConverter::encodeLossy(text, encoding);
    // Reading the lossy bytes back gives a text made of what the encoding can hold, which the
    // strict encoder can then accept.
    if (const auto readBack = CodePageConverter::decode(lossy, encoding)) {
        if (const auto bytes = CodePageConverter::encode(*readBack, encoding))
            return percentEncoded(*bytes);
    }
    if (const auto utf8 = CodePageConverter::encode(text, StringEncoding::UTF8))
        return percentEncoded(*utf8);
    return text;
}

QString urlDecodedString(const QString &text, StringEncoding encoding)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos] != u'%') {
            out += text[pos++];
            continue;
        }
        // The run is decoded as a whole because one character may span several escapes, as
        // "%E3%81%82" does in UTF-8.
        const auto bytes = escapedBytesAt(text, pos);
        if (!bytes)
            return text;
        const auto decoded = CodePageConverter::decode(*bytes, encoding);
        if (!decoded)
            return text;
        out += *decoded;
    }
    return out;
}

} // namespace URLEncodingExtensionMethods
