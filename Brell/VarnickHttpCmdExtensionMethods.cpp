/*
 * Builds the commands of a form-based print protocol, posts them and turns the replies into
 * key-value tables. A command text is encoded to bytes, sent by _sendRequestByData, and its reply
 * goes through parseReply, which splits lines before it decodes values. Just before the connection
 * opens, proxySetting weighs the URL against the system's proxy exceptions, for which IPv6
 * addresses are first written out in full so that they compare as text. The only outside inputs
 * besides the arguments are the preferences, the process kind, the system proxy settings and one
 * environment variable for the port.
 */
#include "VarnickHttpCmdExtensionMethods.h"

#include "AppPreference.h"
#include "DestinationInfo.h"
#include "KWHTTPRequest.h"
#include "NoProxyEntry.h"
#include "ProcessVariant.h"
#include "SystemProxySettings.h"
#include "URLEncodingExtensionMethods.h"

#include <limits>

const qint32 kVarnickHttpCmdVer = 140;

namespace {

const QString postMethod = QStringLiteral("POST");

QByteArray encodeForServer(const QString &text)
{
    // The lossy conversion has no failure result, so a character outside the server encoding does
    // not keep the command from being sent.
    return CodePageConverter::encodeLossy(text, VarnickHttpCmdExtensionMethods::serverEncoding());
}

std::optional<QString> decodeFromServer(const QByteArray &bytes)
{
    return CodePageConverter::decode(bytes, VarnickHttpCmdExtensionMethods::serverEncoding());
}

// These characters would end the host part of the URL early or turn it into a user name: "a/b"
// would move "b" into the path, and "a@b" would address "b".
bool isHostRefused(const QString &host)
{
    if (host.isEmpty())
        return true;
    for (const QChar c : host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('?')
            || c == QLatin1Char('#'))
            return true;
    }
    return false;
}

QString portSuffix()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue(VarnickHttpCmdExtensionMethods::serverPortVariable, &ok);
    // A value of "8080" gives ":8080". An unset variable, text that is not a number, 0 and 70000
    // all give an empty suffix.
    return ok && port > 0 && port <= 65535 ? QStringLiteral(":%1").arg(port) : QString();
}

bool isLineEnd(QChar c)
{
    // The last two are the Unicode line and paragraph separators, so they split a reply just as CR
    // and LF do.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

// The lines of the text, each with its terminator (CR LF counts as one).
QStringList linesWithTerminators(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineEnd(text[i]))
            continue;
        // Stepping over the LF keeps the pair in one line; otherwise "a\r\nb" would give an extra
        // line holding only "\n".
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        lines.append(text.mid(start, i + 1 - start));
        start = i + 1;
    }
    // Only an unterminated last line is left here. A text that ends with a terminator adds no
    // empty line.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A value with its percent escapes decoded, except those of control characters (a line end,
// NUL), which stay as written: a value never holds what could end its line or its text.
QString decodedReplyValue(const QString &value)
{
    QString guarded;
    guarded.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        guarded += value[i];
        if (value[i] != QLatin1Char('%') || i + 2 >= value.size() || !isHexDigit(value[i + 1]) || !isHexDigit(value[i + 2]))
            continue;
        const int byte = QStringView(value).mid(i + 1, 2).toInt(nullptr, 16);
        // Escaping the percent sign itself makes the decoder give back the escape instead of the
        // control character: "%0A" becomes "%250A" here, which decodes to "%0A".
        if (byte < 0x20 || byte == 0x7F)
            guarded += QLatin1String("25");
    }
    return URLEncodingExtensionMethods::urlDecodedString(guarded, VarnickHttpCmdExtensionMethods::serverEncoding());
}

// The host the proxy rule compares: the URL's authority without a port; an IPv6 literal in its
// full form.
QString proxyRuleHost(const QUrl &url)
{
    const QString text = QString::fromLatin1(url.toEncoded());
    const qsizetype slashes = text.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return {};
    const qsizetype start = slashes + 2;
    const qsizetype end = text.indexOf(QLatin1Char('/'), start);
    QString authority = text.mid(start, end < 0 ? -1 : end - start);
    // Brackets are handled before the port is cut, since the last colon may belong to the address.
    // In "[fe80::1]:8080" the closing bracket is at 8, so seven characters from position 1 give
    // "fe80::1".
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        return VarnickHttpCmdExtensionMethods::ip6Normalization(authority.mid(1, close < 0 ? -1 : close - 1));
    }
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        authority.truncate(colon);
    return authority;
}

// The host cut into the parts that exception entries are compared with, along "." (at most
// four parts) or, for a host without ".", along ":" (at most eight).
QStringList hostParts(const QString &host, QChar *separator)
{
    const bool dotted = host.contains(QLatin1Char('.'));
    *separator = dotted ? QLatin1Char('.') : QLatin1Char(':');
    const qsizetype maxParts = dotted ? 4 : 8;
    const QStringList pieces = host.split(*separator);
    const qsizetype beforeRest = std::min(maxParts - 1, pieces.size() - 1);
    QStringList parts = pieces.mid(0, beforeRest);
    const QString &rest = pieces[beforeRest];
    if (!rest.isEmpty() && (!dotted || !parts.isEmpty()))
        parts.append(rest);
    return parts;
}

// The exception rule of the system settings, piece by piece along the host's separator: each
// piece must be "*" or the host's part at its place. Kept for entries with "*" pieces inside
// ("192.168.*.*"), which the no_proxy form has no way to say.
bool piecesMatch(QString entry, const QStringList &parts, QChar separator)
{
    if (entry.contains(QLatin1Char(':')))
        entry = VarnickHttpCmdExtensionMethods::ip6Normalization(entry);
    const QStringList pieces = entry.split(separator);
    // An entry without the host's separator has nothing to compare by position.
    if (pieces.size() < 2)
        return false;
    const auto matchesPart = [&parts](const QString &piece, qsizetype index) {
        // The bounds check makes an entry with more pieces than the host fail instead of reading
        // past the list.
        return index < parts.size() && (piece == QLatin1String("*") || piece == parts[index]);
    };
    qsizetype index = 0;
    for (; index + 1 < pieces.size(); ++index) {
        if (!matchesPart(pieces[index], index))
            return false;
    }
    // Host parts beyond the entry's last piece are not compared, so "10.*" covers 10.1.2.3. An
    // empty last piece, as in "192.168.", never matches.
    return !pieces.last().isEmpty() && matchesPart(pieces.last(), index);
}

bool hasInnerWildcard(const QString &entry)
{
    // A leading "*." is skipped because it alone does not call for the piecewise rule:
    // "*.example.com" has no inner wildcard, while "192.168.*.*" and "10.*" do.
    return entry.indexOf(QLatin1Char('*'), entry.startsWith(QLatin1String("*.")) ? 1 : 0) >= 0;
}

bool exceptionMatches(const QString &entry, const QUrl &url)
{
    const std::optional<NoProxyEntry> parsed = NoProxyEntry::parse(entry);
    // The port defaults to 80, so an entry that names a port can also be compared with a URL that
    // gives none.
    if (parsed && parsed->matches(url.host(), url.port(80)))
        return true;
    if (!hasInnerWildcard(entry))
        return false;
    QChar separator;
    // hostParts also sets the separator, so it must run before piecesMatch uses it.
    const QStringList parts = hostParts(proxyRuleHost(url), &separator);
    return piecesMatch(entry, parts, separator);
}

} // namespace

StringEncoding VarnickHttpCmdExtensionMethods::serverEncoding()
{
    return AppPreference::stringEncodingForServer();
}

std::optional<HttpReply> VarnickHttpCmdExtensionMethods::sendRequest(const QString &command, const QUrl &url,
                                                                      const DestinationInfo *destination, qint32 *errType,
                                                                      const HttpExchangeControl &control)
{
    return sendRequestByData(encodeForServer(command), url, destination, errType, control);
}

std::optional<HttpReply> VarnickHttpCmdExtensionMethods::sendRequestByData(HttpBody body, const QUrl &url,
                                                                            const DestinationInfo *destination, qint32 *errType,
                                                                            const HttpExchangeControl &control)
{
    const std::optional<QByteArray> bytes = _sendRequestByData(std::move(body), postMethod, url, destination, errType, control);
    // A failed exchange stays distinct from a reply without usable lines, which comes back as an
    // empty table.
    if (!bytes)
        return std::nullopt;
    return parseReply(*bytes);
}

HttpReply VarnickHttpCmdExtensionMethods::parseReply(const QByteArray &body)
{
    HttpReply reply = _parseResult(body);
    for (QString &value : reply)
        value = decodedReplyValue(value);
    return reply;
}

QString VarnickHttpCmdExtensionMethods::commandString(const QString &command, qint32 version)
{
    return QStringLiteral("X_PROTOCOL=%1&X_COMMAND=%2&").arg(version).arg(command);
}

std::optional<QUrl> VarnickHttpCmdExtensionMethods::varnickCgiUrl(const QString &host, const DestinationInfo *)
{
    if (isHostRefused(host))
        return std::nullopt;
    QString authority = host;
    // A colon is taken as the mark of an IPv6 address, so a host written with a port, such as
    // "server:8080", ends up in brackets and is rejected as a URL below. The port comes from
    // portSuffix alone.
    if (host.contains(QLatin1Char(':'))) {
        // An IPv6 literal; its zone separator is written %25 inside the brackets.
        const qsizetype zone = authority.indexOf(QLatin1Char('%'));
        // "fe80::1%en0" becomes "fe80::1%25en0", because a bare percent sign in a URL has to start
        // an escape.
        if (zone >= 0)
            authority = authority.left(zone) + QLatin1String("%25") + authority.mid(zone + 1);
        authority = QLatin1Char('[') + authority + QLatin1Char(']');
    }
    const QUrl url(QLatin1String("http://") + authority + portSuffix() + cgiPath, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString VarnickHttpCmdExtensionMethods::getPrinterListCommand()
{
    return commandString(QStringLiteral("VN_GETPRINTERLIST"), kVarnickHttpCmdVer);
}

QString VarnickHttpCmdExtensionMethods::isStartCommand(const QString &printer)
{
    return commandString(QStringLiteral("VN_ISSTART"), kVarnickHttpCmdVer)
        + QStringLiteral("X_PRINTER=%1").arg(printerField(printer));
}

QString VarnickHttpCmdExtensionMethods::startCommand(const QString &printer, const QString &systemVersion,
                                                     const QString &optionText)
{
    // Each variable text is filled into a string of its own or simply appended. In one chain of
    // arg calls, a "%25" from the escaped printer name would be taken for a placeholder by the
    // next call.
    return commandString(QStringLiteral("VN_START"), kVarnickHttpCmdVer)
        + QStringLiteral("X_PRINTER=%1&").arg(printerField(printer))
        + QStringLiteral("X_CLIENT=MacOS_X/%1&").arg(systemVersion) + optionText;
}

QByteArray VarnickHttpCmdExtensionMethods::imageCommandHead(qint32 session, quint64 offset, qint32 length)
{
    // The data field must stay last, since the segment's bytes follow it directly.
    return (commandString(QStringLiteral("VN_IMAGE"), kVarnickHttpCmdVer)
            + QStringLiteral("X_SESSION=%1&X_FILEPOS=%2&X_FILESIZE=%3&X_FILEDATA=").arg(session).arg(offset).arg(length))
        .toLatin1();
}

QString VarnickHttpCmdExtensionMethods::endCommand(qint32 session)
{
    return commandString(QStringLiteral("VN_END"), kVarnickHttpCmdVer) + QStringLiteral("X_SESSION=%1").arg(session);
}

QString VarnickHttpCmdExtensionMethods::cancelCommand(qint32 session)
{
    return commandString(QStringLiteral("VN_CANCEL"), kVarnickHttpCmdVer) + QStringLiteral("X_SESSION=%1").arg(session);
}

QString VarnickHttpCmdExtensionMethods::printerField(const QString &printer)
{
    QString field = printer;
    // The percent sign must go first, or the escapes added by the next two lines would be escaped
    // again. "A&B 50%" becomes "A%26B 50%25"; in the wrong order "&" would end up as "%2526".
    field.replace(QLatin1Char('%'), QLatin1String("%25"));
    field.replace(QLatin1Char('&'), QLatin1String("%26"));
    field.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return field;
}

int VarnickHttpCmdExtensionMethods::replyInteger(const HttpReply &reply, const QString &key, int defaultValue)
{
    const auto found = reply.constFind(key);
    if (found == reply.constEnd())
        return defaultValue;
    const QString &text = *found;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    const qsizetype digitsStart = i;
    qint64 value = 0;
    // The value stops growing at 2147483648, one above the largest int, so a long row of digits
    // cannot overflow the 64-bit product. That extra one is needed for "-2147483648" to be read
    // exactly.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text[i].unicode() - '0'), qint64(std::numeric_limits<int>::max()) + 1);
    // A sign without digits counts as no number, while text after the digits is ignored: " -12abc"
    // gives -12.
    if (i == digitsStart)
        return defaultValue;
    value = negative ? -value : value;
    // A positive value held at the cap comes down to 2147483647 here.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void VarnickHttpCmdExtensionMethods::_setVoskHeader(KWHTTPRequest &request, quint32 length)
{
    if (length != 0)
        request.setHeader(QStringLiteral("Content-Length"), QString::number(length));
    request.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QStringLiteral("Pragma"), QStringLiteral("No-cache"));
    request.setHeader(QStringLiteral("X-ZOVA-Language"), QStringLiteral("Japanese"));
}

HttpReply VarnickHttpCmdExtensionMethods::_parseResult(const QByteArray &bytes)
{
    HttpReply reply;
    const std::optional<QString> text = decodeFromServer(bytes);
    if (!text)
        return reply;
    for (QString line : linesWithTerminators(*text)) {
        // Only the LF is removed; any other terminator stays at the end of the value.
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        qsizetype start = 0;
        while (start < line.size() && line[start].isSpace() && !isLineEnd(line[start]))
            ++start;
        const qsizetype equals = line.indexOf(QLatin1Char('='), start);
        // This skips a line without "=", where the index is -1, as well as one with an empty key,
        // such as "=x".
        if (equals <= start)
            continue;
        // Only the first "=" separates, so "A=b=c" gives the value "b=c" for "A". A repeated key
        // keeps its last value.
        reply.insert(line.mid(start, equals - start), line.mid(equals + 1));
    }
    return reply;
}

std::optional<QByteArray> VarnickHttpCmdExtensionMethods::_sendRequestByData(HttpBody body, const QString &method,
                                                                              const QUrl &url,
                                                                              const DestinationInfo *destination,
                                                                              qint32 *errType,
                                                                              const HttpExchangeControl &control)
{
    std::unique_ptr<KWHTTPRequest> request = KWHTTPRequest::request(method, url);
    if (!request)
        return std::nullopt;
    // Without limits here, the request is left with those it already has.
    if (control.limits)
        request->setOwnTimeLimits(*control.limits);
    request->setAbortSignal(control.abort);
    // The length must be taken before the next line moves the bytes out of the body. It counts the
    // in-memory bytes and the streamed ones together.
    const auto length = quint32(body.size());
    request->setBody(std::move(body.bytes));
    request->setBodyStream(body.stream, body.streamLength);
    _setVoskHeader(*request, length);
    request->createStream();
    if (destination && destination->isUseProxy())
        request->setProxy(destination->proxyHost(), destination->proxyPort());
    // The system rule runs after the destination's own proxy is set, so when both apply, the
    // system's proxy is the last one given to the request.
    proxySetting(*request, url);
    if (!request->openStream())
        return std::nullopt;
    std::optional<QByteArray> reply = request->readResponse(ProcessVariant::isLauncher() ? nullptr : errType);
    // Any status but 200 discards the bytes, even another success status such as 204.
    if (!reply || request->responseStatusCode() != 200)
        return std::nullopt;
    return reply;
}

void VarnickHttpCmdExtensionMethods::proxySetting(KWHTTPRequest &request, const QUrl &url)
{
    proxySetting(request, url, SystemProxySettings::current());
}

bool VarnickHttpCmdExtensionMethods::proxySetting(KWHTTPRequest &request, const QUrl &url,
                                                  const SystemProxySettings &settings)
{
    if (!usesProxy(url, settings))
        return false;
    request.setProxy(settings.httpProxy, settings.httpPort);
    return true;
}

bool VarnickHttpCmdExtensionMethods::usesProxy(const QUrl &url, const SystemProxySettings &settings)
{
    // Any value other than 1 means that the proxy is off.
    if (settings.httpEnable != 1)
        return false;
    // A missing exception list excepts nothing, just as an empty one does.
    if (!settings.exceptionsList)
        return true;
    for (const QString &entry : *settings.exceptionsList) {
        if (exceptionMatches(entry, url))
            return false;
    }
    return true;
}

QString VarnickHttpCmdExtensionMethods::ip6Normalization(const QString &address)
{
    // Counts the groups that are written out: the first one, unless the text starts with a colon,
    // and then one for each colon followed by something other than a colon. "fe80::1" has 2, so
    // its "::" stands for 6 zero groups; "::1" has 1, which leaves 7.
    int counted = address.startsWith(QLatin1Char(':')) ? 0 : 1;
    for (qsizetype i = 0; i + 1 < address.size(); ++i) {
        if (address[i] == QLatin1Char(':') && address[i + 1] != QLatin1Char(':'))
            ++counted;
    }
    const int missing = 8 - counted;

    const QStringList pieces = address.split(QLatin1Char(':'));
    QString result;
    int written = 0;
    bool missingWritten = false;
    bool lastWasMissingRun = false;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (!pieces[i].isEmpty()) {
            // The result can be dereferenced unchecked because convertTo4Digit returns nothing
            // only for a missing group, and a piece always exists.
            result += *convertTo4Digit(pieces[i]) + QLatin1Char(':');
            ++written;
            lastWasMissingRun = false;
            continue;
        }
        // A leading "::" splits into two empty pieces. The first writes all the zero groups, so
        // the second must add none.
        if (missingWritten)
            continue;
        missingWritten = true;
        lastWasMissingRun = true;
        for (int g = 0; g < missing; ++g) {
            result += QLatin1String("0000");
            // For "::" or "fe80::" the zeros reach the eighth group, and returning here avoids a
            // trailing colon.
            if (++written == 8)
                return result;
            result += QLatin1Char(':');
        }
    }
    const QString &rest = pieces.last();
    if (!rest.isEmpty())
        result += *convertTo4Digit(rest);
    else if (lastWasMissingRun)
        result += QLatin1String("0000");
    return result;
}

std::optional<QString> VarnickHttpCmdExtensionMethods::convertTo4Digit(const std::optional<QString> &group)
{
    if (!group)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : *group) {
        // The check for ASCII comes before the cast to char, which could otherwise turn a wider
        // character into a valid digit.
        const int digit = QChar::isLetterOrNumber(c.unicode()) && c.unicode() < 128
            ? QByteArray("0123456789abcdef").indexOf(char(c.toLower().unicode()))
            : -1;
        // Reading ends at the first character that is not a hexadecimal digit, so a zone is
        // dropped: "1%en0" gives "0001".
        if (digit < 0)
            break;
        // Once four more bits no longer fit, further digits are skipped, so the shift never loses
        // leading ones.
        if (value <= (std::numeric_limits<quint64>::max() >> 4))
            value = (value << 4) | quint64(digit);
    }
    // Four is a minimum width: "1" becomes "0001", but "12345" keeps its five digits.
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}
