/*
 * Adds and strips backslash escapes in one pass over the text.
 */
#include "EscapeExtensionMethods.h"

namespace EscapeExtensionMethods {

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\\' || c == QChar(0x00A5))
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

// A yen sign does not survive the round trip: escape makes it two backslashes, which come back as
// one.
QString unEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            // Stepping past the backslash first copies the next character untested, even another
            // backslash.
            if (++i == text.size())
                break;
        }
        out += text[i];
    }
    return out;
}

} // namespace EscapeExtensionMethods
