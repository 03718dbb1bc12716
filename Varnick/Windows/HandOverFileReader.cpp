/*
 * Turns the hand-over file into lines through three gates: a bounded read, a strict UTF-8 decode
 * and a shape check of the first line. A refused read gives no value, while text that fails a
 * later gate gives an empty list, so the caller can tell the two apart.
 */
#include "HandOverFileReader.h"

#include "Console.h"
#include "PlainFile.h"

#include <QStringDecoder>

namespace {

constexpr qsizetype minimumFieldCount = 5;

bool isWholeNumber(const QString &text)
{
    bool isNumber = false;
    (void)text.trimmed().toInt(&isNumber);
    return isNumber;
}

std::optional<QString> utf8Text(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

bool HandOverFileReader::isDestinationLine(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    // A line with three tabs has four fields and is turned down here, before field 4 is read
    // below.
    if (fields.size() < minimumFieldCount)
        return false;
    for (const QString &field : fields) {
        if (field.size() > maximumFieldLength)
            return false;
    }
    return !fields.at(0).trimmed().isEmpty() && !fields.at(1).trimmed().isEmpty() && isWholeNumber(fields.at(3))
           && isWholeNumber(fields.at(4));
}

std::optional<QStringList> HandOverFileReader::destinationLines(const QString &path)
{
    const QString quotedPath = Console::quoted(path);
    const Result<QByteArray> bytes = PlainFile::readAll(path, maximumFileSize, PlainFile::Links::Refuse, PlainFile::Owner::CurrentUser);
    if (!bytes) {
        Console::line(QStringLiteral("### hand-over file refused: %1").arg(Console::quoted(bytes.error())));
        return std::nullopt;
    }
    const std::optional<QString> text = utf8Text(bytes.value());
    if (!text) {
        Console::line(QStringLiteral("### hand-over file \"%1\" is not UTF-8 text: no destination").arg(quotedPath));
        return QStringList();
    }
    // Splitting gives at least one element even for empty text, so first() is valid for an empty
    // file.
    QStringList lines = text->split(u'\n');
    // An empty first line is the launcher's own "no destination chosen".
    if (!lines.first().isEmpty() && !isDestinationLine(lines.first())) {
        Console::line(QStringLiteral("### hand-over file \"%1\" holds no destination line: \"%2\"")
                          .arg(quotedPath, Console::quoted(lines.first())));
        return QStringList();
    }
    return lines;
}
