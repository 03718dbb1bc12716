/*
 * Composes the text of a desktop entry, derives its file name and folder, and picks the MIME types
 * out of an existing entry. The functions share no state and open no files: they only turn
 * strings, and for the folder the environment, into strings. What mimeTypesOf finds in one entry
 * can be handed to text for another.
 */
#include "DesktopEntry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The escapes of a string value; applied after the quoting of an Exec argument.
QString escapedValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One Exec argument in double quotes: the quote, backquote, dollar sign and backslash escaped by
// a backslash, and a percent sign doubled so that it is no field code.
QString quotedArgument(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

} // namespace

QString DesktopEntry::text(const QString &name, const QString &program, const QString &mimeTypes)
{
    // The program passes through two layers, quoting first: a$b becomes "a\$b" and then, as a
    // string value, "a\\$b". The %F is added outside both so that it remains a field code.
    QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=") + escapedValue(name),
        QStringLiteral("Exec=") + escapedValue(quotedArgument(program)) + QStringLiteral(" %F"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("MimeType=") + escapedValue(mimeTypes),
    };
    return lines.join(u'\n') + u'\n';
}

QString DesktopEntry::fileNameFor(const QString &appletPath)
{
    // The path is hashed as spelled, so two spellings of one place give two names; 32 hex digits
    // keep 128 bits of the digest.
    const QByteArray digest = QCryptographicHash::hash(appletPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("varnick-applet-") + QString::fromLatin1(digest.left(32)) + QStringLiteral(".desktop");
}

QString DesktopEntry::applicationsFolder()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // An unset, empty or relative XDG_DATA_HOME is passed over for the default.
    const QString base = dataHome.startsWith('/') ? QFile::decodeName(dataHome)
                                                  : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/applications");
}

QString DesktopEntry::mimeTypesOf(const QByteArray &entryText)
{
    for (const QByteArray &line : entryText.split('\n')) {
        // The first matching line wins, whatever group it stands in.
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).trimmed();
    }
    return {};
}
