/*
 * Stateless text helpers: measuring, cleaning and searching strings, captions for byte counts,
 * classic paths and placeholder filling. Each one hands back its result by value and leaves the
 * caller's string as it was. They keep nothing between calls, so they can be called in any order;
 * only toClassicPath looks at the file system.
 */
#include "StringUtil.h"

#include "CodePageConverter.h"
#include "Placeholders.h"
#include "VolumeName.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

qsizetype lengthByBytes(const QString &text)
{
    const StringEncoding encoding = CodePageConverter::defaultCStringEncoding();
    // The exact encoding is tried first; the lossy one is measured only when the text holds a
    // character the encoding cannot represent.
    if (const auto bytes = CodePageConverter::encode(text, encoding))
        return bytes->size();
    return CodePageConverter::encodeLossy(text, encoding).size();
}

bool boolValueIfString(const PlistValue &value)
{
    if (value.isString())
        return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return value.boolValue();
}

QString toAllowedForWindows(const QString &text, const QString &replacement)
{
    static const QString forbidden = QStringLiteral("\\/:;,*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The replacement is appended without being checked itself, and an empty one drops the
        // character: "a:b?" with "_" gives "a_b_", with "" it gives "ab".
        if (forbidden.contains(c))
            out += replacement;
        else
            out += c;
    }
    return out;
}

QString withSeparatorsAsSpaces(QString text)
{
    // Characters are exchanged one for one, so the length stays the same and CR LF becomes two
    // spaces.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

namespace {

// A classic path separates names with ":", so a name that holds one shows it as "/".
QString classicName(QString name)
{
    return name.replace(u':', u'/');
}

} // namespace

QString toClassicPath(const QString &path)
{
    const QFileInfo item(path);
    if (path.isEmpty() || !item.exists())
        return {};
    // Symbolic links are resolved first, so that the path really lies below the root of the volume
    // it is stored on.
    const QString real = item.canonicalFilePath();
    const QStorageInfo volume(real);
    QStringList names{classicName(volumeName(volume))};
    const QString below = QDir(volume.rootPath()).relativeFilePath(real);
    for (const QString &name : below.split(u'/', Qt::SkipEmptyParts)) {
        // The mount point itself has the relative path ".", which adds no name.
        if (name != QLatin1String("."))
            names << classicName(name);
    }
    // The empty last name makes join() end with a colon: folder "a:b" directly below a volume
    // named Disk gives "Disk:a/b:".
    if (item.isDir())
        names << QString();
    return names.join(u':');
}

QString SizeToString(quint64 bytes)
{
    constexpr quint64 kilo = 1024;
    constexpr quint64 mega = kilo * 1024;
    constexpr quint64 giga = mega * 1024;
    if (bytes < kilo)
        return QString::number(bytes) + QLatin1String("B");
    // Integer division drops the remainder, so 2047 bytes read "1 KB"; the larger units keep one
    // decimal, so 1572864 bytes read "1.5 MB".
    if (bytes < mega)
        return QString::number(bytes / kilo) + QLatin1String(" KB");
    if (bytes < giga)
        return QString::number(double(bytes) / double(mega), 'f', 1) + QLatin1String(" MB");
    return QString::number(double(bytes) / double(giga), 'f', 1) + QLatin1String(" GB");
}

bool isContain(const QString &text, const QString &part)
{
    return !part.isEmpty() && text.contains(part);
}

QString replaceOccurrencesOfString(const QString &text, const QString &target, const QString &replacement)
{
    // Null and empty replacements differ: null leaves the text alone, while an empty one deletes
    // each occurrence.
    if (text.isNull() || target.isEmpty() || replacement.isNull())
        return text;
    return QString(text).replace(target, replacement, Qt::CaseInsensitive);
}

QString fillPlaceholders(const QString &format, const QStringList &values)
{
    return Placeholders::fill(format, u"@d", values);
}
