/*
 * Turns a settings file into print options in three stages: read the bytes up to a size limit,
 * decode them, and split the text into keys and values. A missing file raises Failure, while an
 * unreadable or undecodable one is reported on the console and gives nothing. Parsing itself has
 * no failure: lines it cannot use are passed over.
 */
#include "ProfileFile.h"

#include "RLLocalizedString.h"

#include "CodePageConverter.h"
#include "Failure.h"
#include "Console.h"
#include "PlainFile.h"

#include <QFileInfo>

const QString ProfileFile::extension = QStringLiteral("cps");

namespace {

void reportUnreadable(const QString &path, const QString &error)
{
    Console::line(QStringLiteral("##### fail to read \"%1\" (encoding=%2, error=%3)")
                                .arg(QFileInfo(path).fileName(), QString::number(unsigned(StringEncoding::UTF8)), error));
}

} // namespace

std::optional<PrintOptions> ProfileFile::read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    if (!QFileInfo::exists(path))
        throw Failure(RLLocalizedString(QStringLiteral("File not found")), path + QStringLiteral(" not found"));
    // The user chose the file, so a link to one is read; a pipe or device never blocks the read.
    const Result<QByteArray> read = PlainFile::readAll(path, maximumFileSize, PlainFile::Links::Follow);
    if (!read) {
        reportUnreadable(path, read.error());
        return std::nullopt;
    }
    const QByteArray &bytes = read.value();
    // UTF-8 must be tried first: a single-byte code page would also accept the bytes of UTF-8
    // letters and turn them into wrong characters.
    std::optional<QString> text = CodePageConverter::decode(bytes, StringEncoding::UTF8);
    if (!text)
        text = CodePageConverter::decode(bytes, StringEncoding::DOSLatin1);
    if (!text) {
        reportUnreadable(path, QStringLiteral("not UTF-8 nor code page 850 text"));
        return std::nullopt;
    }
    return parse(*text);
}

PrintOptions ProfileFile::parse(const QString &text)
{
    // A byte order mark is not white space, so left in place it would become part of the first
    // key.
    QString lines = text;
    if (lines.startsWith(QChar(0xFEFF)))
        lines.remove(0, 1);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    PrintOptions settings;
    for (const QString &rawLine : lines.split(u'\n')) {
        qsizetype start = 0;
        while (start < rawLine.size() && rawLine.at(start).isSpace())
            ++start;
        const qsizetype equals = rawLine.indexOf(u'=', start);
        if (equals <= start)
            continue;
        // "  Key = a=b" has start 2 and equals 6, which gives the key "Key " and the value " a=b";
        // spaces around the "=" are kept.
        settings.set(rawLine.mid(start, equals - start), rawLine.mid(equals + 1));
    }
    return settings;
}
