#pragma once

#include "CodePageConverter.h"
#include "KWHTTPRequest.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class DestinationInfo;
class HttpTransferAbort;
struct SystemProxySettings;

// The protocol version sent with every command.
extern const qint32 kVarnickHttpCmdVer;

// A reply of the job CGI: key -> value, as the server wrote its key=value lines, each value then
// percent-decoded. Values keep a trailing carriage return when the server ends its lines with
// CR LF.
using HttpReply = QHash<QString, QString>;

// A request body: its bytes, then, optionally, `streamLength` bytes read from `stream` while
// they are sent (a document segment, never held in memory whole).
struct HttpBody {
    HttpBody(QByteArray data = QByteArray(), QIODevice *source = nullptr, qint64 sourceLength = 0)
        : bytes(std::move(data)), stream(source), streamLength(source ? sourceLength : 0) {}
    qint64 size() const { return bytes.size() + streamLength; }

    QByteArray bytes;
    QIODevice *stream;
    qint64 streamLength;
};

// How one exchange may end before its reply: a signal that aborts it from another thread, and
// limits of its own in place of the process-wide ones.
struct HttpExchangeControl {
    std::shared_ptr<HttpTransferAbort> abort;
    std::optional<KWHTTPRequest::TimeLimits> limits;
};

// The command set of the print server's job CGI "/cgi-bin/varnick.exe": the bodies of the "VN_"
// commands, the CGI URL, the request headers, one POST per command over `KWHTTPRequest`, the
// reply parser, and the rule whether a request goes through the system's HTTP proxy.
//
// Every operation keeps no state between calls. Those that send block their thread for up to
// the request's no-reply limit and must not run on the main thread; callers serialise their own
// requests. A request carries no credentials.
class VarnickHttpCmdExtensionMethods {
public:
    static inline const QString cgiPath = QStringLiteral("/cgi-bin/varnick.exe");
    // The server text encoding of commands, replies and job tickets: the preferences'
    // `stringEncodingForServer` (UTF-8 in the application, code page 932 in the launcher).
    static StringEncoding serverEncoding();
    // The environment variable that gives the server's HTTP port; without it the URL carries
    // none and the scheme's default port is used.
    static inline const char *const serverPortVariable = "VARNICK_SERVER_HTTP_PORT";

    // Encodes the command text in the server text encoding and sends it.
    static std::optional<HttpReply> sendRequest(const QString &command, const QUrl &url,
                                                const DestinationInfo *destination, qint32 *errType = nullptr,
                                                const HttpExchangeControl &control = {});
    // Posts the body; nothing when no reply came back (see `_sendRequestByData`), otherwise the
    // parsed reply.
    static std::optional<HttpReply> sendRequestByData(HttpBody body, const QUrl &url,
                                                      const DestinationInfo *destination, qint32 *errType = nullptr,
                                                      const HttpExchangeControl &control = {});
    // "X_PROTOCOL=<version>&X_COMMAND=<command>&", to which the parameters are appended.
    static QString commandString(const QString &command, qint32 version);
    // The CGI URL on the host; nothing when the host is empty, holds "/", "@", "?", "#" or white
    // space, or does not form a valid URL. The destination is not used.
    static std::optional<QUrl> varnickCgiUrl(const QString &host, const DestinationInfo *destination);

    // The bodies of the commands, each starting with `commandString`.
    static QString getPrinterListCommand();
    static QString isStartCommand(const QString &printer);
    static QString startCommand(const QString &printer, const QString &systemVersion, const QString &optionText);
    // The text part of a segment, ASCII, ending with "X_FILEDATA="; the segment's bytes follow
    // (the length field is decimal, up to 2^31 - 1 bytes).
    static QByteArray imageCommandHead(qint32 session, quint64 offset, qint32 length);
    static QString endCommand(qint32 session);
    static QString cancelCommand(qint32 session);
    // The printer name as the value of X_PRINTER: "%", "&" and "+" are escaped so that every
    // name reaches the server unchanged.
    static QString printerField(const QString &printer);

    // The integer that the value of the key starts with (after blanks, an optional sign, then
    // decimal digits); the default when the key is missing or its value has no digits.
    static int replyInteger(const HttpReply &reply, const QString &key, int defaultValue);

    // The four request headers; "Content-Length" only for a non-empty body.
    static void _setVoskHeader(KWHTTPRequest &request, quint32 length);
    // The reply body as the command set reads it: split into key=value lines first (as
    // `_parseResult`), each value percent-decoded after, so that an escaped line end can neither
    // add nor replace a key. The escape of a control character (CR, LF, NUL, ...) stays as
    // written in its value.
    static HttpReply parseReply(const QByteArray &body);
    // The key=value lines of a reply in the server text encoding, values as they stand; empty
    // when the bytes are not valid text in it.
    static HttpReply _parseResult(const QByteArray &bytes);
    // One exchange: the reply bytes when the server answered with status 200, nothing
    // otherwise (no reply, a transfer error, a time-out, which sets *errType to -1 in the
    // application). The launcher's requests have no error type: any failure is only the missing
    // reply, and *errType is never written.
    static std::optional<QByteArray> _sendRequestByData(HttpBody body, const QString &method, const QUrl &url,
                                                        const DestinationInfo *destination, qint32 *errType,
                                                        const HttpExchangeControl &control = {});

    // Applies the system HTTP proxy to the request unless the URL's host is excepted.
    static void proxySetting(KWHTTPRequest &request, const QUrl &url);
    // The same with the given settings; answers whether the proxy was applied.
    static bool proxySetting(KWHTTPRequest &request, const QUrl &url, const SystemProxySettings &settings);
    // Whether the system proxy rule sends a request for the URL through the proxy.
    static bool usesProxy(const QUrl &url, const SystemProxySettings &settings);
    // The full form of an IPv6 address: eight groups of four hexadecimal digits.
    static QString ip6Normalization(const QString &address);
    // One address group as at least four lower-case hexadecimal digits (its leading hexadecimal
    // digits read as a number, 0 without any); nothing for a missing group.
    static std::optional<QString> convertTo4Digit(const std::optional<QString> &group);
};
