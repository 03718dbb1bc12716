#include "FavoriteFile.h"
#include "AtomicFile.h"
#include "AppPreference.h"
#include "ProcessVariant.h"
#include "Console.h"

#include "PlainFile.h"
#include <QFile>
#include <QFileInfo>

const QString FavoriteFile::extension = QStringLiteral("pfj");

namespace {

const QByteArray commentKey = QByteArrayLiteral("Comment");
constexpr char lineFeed = '\n';
constexpr char tab = '\t';
constexpr char equalsSign = '=';

// One token of the file: the bytes up to the delimiter (consumed, not part of the token) or the
// end of the file. A token that grows past the limit stops at limit + 1 bytes, the rest left for
// the next token. Nothing when no byte was gathered or the bytes are not valid in the encoding.
struct Token {
    std::optional<QString> text;
    bool isEof = false;
};

Token _getToken(QIODevice &file, char delimiter, int maxLength, StringEncoding encoding)
{
    Token token;
    QByteArray bytes;
    char byte = 0;
    while (bytes.size() <= maxLength) {
        if (!file.getChar(&byte)) {
            token.isEof = true;
            break;
        }
        if (byte == delimiter)
            break;
        bytes.append(byte);
    }
    if (!bytes.isEmpty())
        token.text = CodePageConverter::decode(bytes, encoding);
    return token;
}

bool isOneDigit(const std::optional<QString> &text, int highest = 9)
{
    return text && text->size() == 1 && text->at(0) >= u'0' && text->at(0) <= QChar(u'0' + highest);
}

} // namespace

FavoriteFile::FavoriteFile(const QString &path, int expectedDeviceType)
    : _version(-1), _iotType(0), _encoding(-1)
{
    _readFromFile(path, expectedDeviceType);
}

FavoriteFile FavoriteFile::favoriteFileWithContentsOfFile(const QString &path, int expectedDeviceType)
{
    return FavoriteFile(path, expectedDeviceType);
}

void FavoriteFile::setComment(const QString &comment)
{
    if (!comment.isNull())
        _comment = comment;
}

// ---- reading

void FavoriteFile::_readFromFile(const QString &path, int expectedDeviceType)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The program writes favorites itself, as plain files: a link or a pipe in their place is
    // refused, and the type is checked on the open descriptor.
    const Result<std::unique_ptr<QFile>> opened = PlainFile::openForReading(path, PlainFile::Links::Refuse);
    QString problem;
    if (!opened)
        problem = opened.error();
    else if (opened.value()->size() > maximumFileSize)
        problem = QStringLiteral("larger than %1 bytes").arg(maximumFileSize);
    if (!problem.isEmpty()) {
        Console::line(QStringLiteral("##### fail to read favorite \"%1\" (%2)").arg(path, problem));
        return;
    }
    QFile &file = *opened.value();
    if (!_parse(file, currentVersion, expectedDeviceType)) {
        Console::line(QStringLiteral("##### \"%1\" is no favorite of device type %2")
                                    .arg(path, QString::number(expectedDeviceType)));
        _version = -1;
        _iotType = 0;
        _encoding = -1;
        _comment = QString();
        _options = PrintOptions();
    }
}

bool FavoriteFile::_parse(QIODevice &file, int allowVersion, int deviceType)
{
    const Token version = _getToken(file, lineFeed, headerTokenLimit, StringEncoding::ASCII);
    if (version.isEof || !isOneDigit(version.text, allowVersion))
        return false;
    _version = version.text->toInt();

    const Token type = _getToken(file, lineFeed, headerTokenLimit, StringEncoding::ASCII);
    if (!type.text || type.isEof)
        return false;
    // Device types are 0 to 99; a longer line is never taken.
    if (type.text->size() <= 2 && type.text->at(0).isDigit())
        _iotType = PlistValue(*type.text).intValue();
    if (_iotType != deviceType)
        return false;

    if (_version > 1) {
        const Token code = _getToken(file, lineFeed, headerTokenLimit, StringEncoding::ASCII);
        if (!isOneDigit(code.text))
            return false;
        _encoding = code.text->toInt();
    }
    const StringEncoding encoding = _nSStringEncodingFromFavoriteLangCode(_encoding);

    const qint64 beforeComment = file.pos();
    const Token key = _getToken(file, equalsSign, headerTokenLimit, StringEncoding::ASCII);
    if (!key.text || key.isEof)
        return false;
    if (*key.text == QLatin1String(commentKey)) {
        const Token comment = _getToken(file, lineFeed, commentLimit, encoding);
        _comment = comment.text && !comment.isEof ? *comment.text : QStringLiteral("");
    } else if (!file.seek(beforeComment)) {
        return false;
    }

    PrintOptions pairs;
    for (;;) {
        const Token pairKey = _getToken(file, equalsSign, keyLimit, encoding);
        if (!pairKey.text || pairKey.isEof)
            break;
        const Token value = _getToken(file, tab, valueLimit, encoding);
        pairs.set(*pairKey.text, value.text && !value.isEof ? *value.text : QStringLiteral(""));
        if (value.isEof || _getToken(file, tab, 1, encoding).isEof)
            break;
    }
    if (pairs.isEmpty())
        return false;
    _options = pairs;
    return true;
}

// ---- writing

Result<void> FavoriteFile::writeToFile(const QString &path, const WriteSettings &settings) const
{
    const auto fail = [&](const QString &why) {
        return Result<void>::failure(QStringLiteral("The favorite \"%1\" cannot be written: %2.").arg(path, why));
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    const Result<QByteArray> bytes = _write(currentVersion, settings);
    if (!bytes)
        return fail(bytes.error());
    if (const Result<void> written = AtomicFile::write(path, *bytes); !written)
        return Result<void>::failure(written.error());
    return {};
}

Result<QByteArray> FavoriteFile::_write(int allowVersion, const WriteSettings &settings) const
{
    // Outside the table the text is labelled with the reader's default code, so ASCII favorites
    // still read back; anything else fails to encode and nothing is written. The launcher
    // writes in the server encoding, whatever language it runs in.
    const StringEncoding local = ProcessVariant::isLauncher()
        ? AppPreference::stringEncodingForServer()
        : stringEncodingForLocal(settings.applicationTextEncoding).value_or(StringEncoding::WindowsShiftJIS);
    // The text in the local encoding, within the reader's limit and free of the separator that
    // would end it; `what` names it in the message.
    const auto encoded = [local](const QString &text, int limit, char separator,
                                 const QString &what) -> Result<QByteArray> {
        const std::optional<QByteArray> bytes = CodePageConverter::encode(text, local);
        if (!bytes)
            return Result<QByteArray>::failure(QStringLiteral("%1 cannot be written in the local encoding").arg(what));
        if (bytes->size() > limit || bytes->contains(separator))
            return Result<QByteArray>::failure(QStringLiteral("%1 is longer than %2 bytes or holds a separator")
                                                   .arg(what, QString::number(limit)));
        return *bytes;
    };

    QByteArray out = QByteArray::number(allowVersion) + lineFeed + QByteArray::number(settings.deviceType) + lineFeed
        + QByteArray::number(_favoriteLangCodeFromNSStringEncoding(local)) + lineFeed;
    const Result<QByteArray> comment = encoded(_comment, commentLimit, lineFeed, QStringLiteral("the comment"));
    if (!comment)
        return comment;
    out += commentKey + equalsSign + *comment + lineFeed;

    int written = 0;
    for (const QString &keyword : _options.keywords()) {
        if (settings.secureKeywords.contains(keyword))
            continue;
        const Result<QByteArray> key = encoded(keyword, keyLimit, equalsSign, QStringLiteral("the keyword \"%1\"").arg(keyword));
        if (!key)
            return key;
        if (key->isEmpty())
            return Result<QByteArray>::failure(QStringLiteral("an option has no keyword"));
        const Result<QByteArray> value = encoded(_options.value(keyword), valueLimit, tab,
                                                   QStringLiteral("the value of \"%1\"").arg(keyword));
        if (!value)
            return value;
        out += *key + equalsSign + *value + tab + tab;
        ++written;
    }
    // A file without a pair is refused by the reader.
    if (written == 0)
        return Result<QByteArray>::failure(QStringLiteral("no option to store"));
    return out;
}

// ---- encodings

std::optional<StringEncoding> FavoriteFile::stringEncodingForLocal(int applicationTextEncoding)
{
    switch (applicationTextEncoding) {
    // Code page 850 has no language code: Western text goes out in code page 1252, which has one.
    case macRomanScript: return StringEncoding::WindowsLatin1;
    // Code pages 950 and 949 have no language code either; the reader's default is Shift-JIS.
    case japaneseScript:
    case traditionalChineseScript:
    case koreanScript: return StringEncoding::WindowsShiftJIS;
    case simplifiedChineseScript: return StringEncoding::ChineseGBK;
    default: break;
    }
    Console::line(QStringLiteral("system encoding=0x%1, ns encoding=0x%2")
                                .arg(QString::number(applicationTextEncoding, 16), QStringLiteral("ffffffff")));
    Console::line(QStringLiteral("IANA name: (none)"));
    Console::line(QStringLiteral("localized name: (no favorite encoding for this script)"));
    return std::nullopt;
}

int FavoriteFile::_favoriteLangCodeFromNSStringEncoding(StringEncoding encoding)
{
    switch (encoding) {
    case StringEncoding::JapaneseEUC: return eucJpCode;
    case StringEncoding::WindowsLatin1: return windowsLatin1Code;
    case StringEncoding::ChineseGBK: return chineseGbkCode;
    default: return shiftJisCode;
    }
}

StringEncoding FavoriteFile::_nSStringEncodingFromFavoriteLangCode(int code)
{
    switch (code) {
    case eucJpCode: return StringEncoding::JapaneseEUC;
    case windowsLatin1Code: return StringEncoding::WindowsLatin1;
    case chineseGbkCode: return StringEncoding::ChineseGBK;
    default: return StringEncoding::WindowsShiftJIS;
    }
}

// ---- names and paths

QString FavoriteFile::nameAppendingClassic(const QString &name)
{
    return name + QStringLiteral(" (Classic)");
}

QString FavoriteFile::pathWithName(const QString &name, const QString &folder)
{
    if (name.isNull() || folder.isNull())
        return QString();
    return stringByAppendingExtension(folder + u'/' + name);
}

QString FavoriteFile::nameWithPath(const QString &path)
{
    if (path.isNull())
        return QString();
    const QString last = path.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 ? last.left(dot) : last;
}

QString FavoriteFile::fileNameRefusal(const QString &name)
{
    if (name.contains(u'/') || name.startsWith(u'.'))
        return QStringLiteral("The favorite name \"%1\" cannot be a file name.").arg(name);
    return {};
}

QString FavoriteFile::stringByAppendingExtension(const QString &path)
{
    return path.isNull() ? QString() : path + u'.' + extension;
}

bool FavoriteFile::hasExtension(const QString &path)
{
    return path.endsWith(u'.' + extension);
}
