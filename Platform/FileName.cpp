#include "FileName.h"

#include <QUrl>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t escapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of the bytes, 0 if there is none: overlong
// forms, encoded surrogates and code points beyond U+10FFFF are not valid.
qsizetype validSequenceLength(const unsigned char *bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(bytes[i]))
            return 0;
    return length;
}

bool isEscape(QChar c)
{
    return c.unicode() >= escapeBase + 0x80 && c.unicode() <= escapeBase + 0xFF;
}

} // namespace

QString FileName::fromSystem(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    QString path;
    path.reserve(bytes.size());
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = validSequenceLength(data + i, bytes.size() - i);
        if (length > 0) {
            i += length;
            continue;
        }
        path.append(QString::fromUtf8(bytes.constData() + runStart, i - runStart));
        path.append(QChar(char16_t(escapeBase + data[i])));
        runStart = ++i;
    }
    path.append(QString::fromUtf8(bytes.constData() + runStart, bytes.size() - runStart));
    return path;
}

QByteArray FileName::toSystem(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A low surrogate right after a high one is half of a pair, not an escape.
        if (!isEscape(path.at(i)) || (i > 0 && path.at(i - 1).isHighSurrogate()))
            continue;
        bytes.append(QStringView(path).mid(runStart, i - runStart).toUtf8());
        bytes.append(char(path.at(i).unicode() - escapeBase));
        runStart = i + 1;
    }
    bytes.append(QStringView(path).mid(runStart).toUtf8());
    return bytes;
}

bool FileName::isText(const QString &path)
{
    return QString::fromUtf8(toSystem(path)) == path;
}

FileName::Status FileName::status(const QString &path)
{
    struct stat info {};
    if (::stat(toSystem(path).constData(), &info) != 0)
        return {};
    return {true, S_ISDIR(info.st_mode), qint64(info.st_size)};
}

QString FileName::fromLocalFileUrl(const QUrl &url)
{
    // QUrl::toLocalFile reads the bytes as UTF-8 and loses any others; a URL naming a host is
    // left to it.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    return fromSystem(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString FileName::currentFolder()
{
    char folder[PATH_MAX];
    return ::getcwd(folder, sizeof folder) ? fromSystem(QByteArray(folder)) : QString();
}
