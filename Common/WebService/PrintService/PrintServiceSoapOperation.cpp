#include "PrintServiceSoapOperation.h"

#include "PrintServiceOperationInfo.h"
#include "PrintServiceReplyDecoder.h"

#include "SystemProxySettings.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The client's product token; the server does not look at it.
constexpr char userAgent[] = "Varnick-PrintService/1.0";

struct EasyFree {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct Collector {
    QByteArray *reply;
    bool *tooLarge;
    QList<QByteArray> setCookieLines;
    bool sawHeader = false;
};

size_t collectBody(char *data, size_t size, size_t count, void *context)
{
    auto *collector = static_cast<Collector *>(context);
    const size_t length = size * count;
    if (collector->reply->size() + qsizetype(length) > PrintServiceReplyDecoder::maxReplyBytes) {
        *collector->tooLarge = true;
        return 0; // ends the transfer
    }
    collector->reply->append(data, qsizetype(length));
    return length;
}

// The reply is read into one buffer of the length its head announces, not grown as it arrives; a
// length beyond what is decoded is not reserved (the reply is refused as it comes).
void reserveForLength(QByteArray &reply, const QByteArray &field)
{
    bool ok = false;
    const qlonglong length = field.toLongLong(&ok);
    if (ok && length > 0 && length <= PrintServiceReplyDecoder::maxReplyBytes)
        reply.reserve(qsizetype(length));
}

size_t collectHeader(char *data, size_t size, size_t count, void *context)
{
    auto *collector = static_cast<Collector *>(context);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    collector->sawHeader = true;
    if (line.startsWith("HTTP/"))
        collector->setCookieLines.clear(); // a new reply head (after an interim one)
    else if (line.toLower().startsWith("set-cookie:"))
        collector->setCookieLines << line.mid(qsizetype(sizeof "set-cookie:") - 1).trimmed();
    else if (line.toLower().startsWith("content-length:"))
        reserveForLength(*collector->reply, line.mid(qsizetype(sizeof "content-length:") - 1).trimmed());
    return size * count;
}

QByteArray hostField(const QUrl &address)
{
    const QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
    // An IPv6 literal keeps its brackets: without them the field is not a valid host.
    return host.contains(':') ? '[' + host + ']' : host;
}

QByteArray cookieField(const QList<QNetworkCookie> &cookies)
{
    QByteArray field;
    for (const QNetworkCookie &cookie : cookies) {
        if (!field.isEmpty())
            field += "; ";
        field += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return field;
}

} // namespace

PrintServiceSoapOperation::PrintServiceSoapOperation(const PrintServiceOperationInfo &operation, Settings settings,
                                                     QByteArray body)
    : operation_(operation), settings_(std::move(settings)), body_(std::move(body))
{
}

QList<QByteArray> PrintServiceSoapOperation::headerFields() const
{
    QList<QByteArray> fields;
    if (!settings_.cookies.isEmpty())
        fields << "Cookie: " + cookieField(settings_.cookies);
    fields << QByteArray("User-Agent: ") + userAgent
           // The server expects the field present and empty, not a quoted empty string.
           << "SOAPAction:"
           << "Content-Type: text/xml; charset=utf-8"
           << "Content-Length: " + QByteArray::number(body_.size())
           // The host alone, without the port: the server's virtual host is the bare name.
           << "Host: " + hostField(settings_.address);
    return fields;
}

void PrintServiceSoapOperation::run()
{
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    std::unique_ptr<curl_slist, ListFree> headers;
    const auto append = [&headers](const QByteArray &field) {
        headers.reset(curl_slist_append(headers.release(), field.constData()));
    };
    for (const QByteArray &field : headerFields())
        append(field.endsWith(':') ? field.chopped(1) + ';' : field); // "Name;" sends an empty field
    append("Expect:");  // no 100-continue round trip
    append("Accept:");  // nothing but the fields above

    Collector collector{&reply_, &replyTooLarge_, {}};
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = settings_.address.toEncoded();
    const long seconds = std::max(1L, long(std::ceil(settings_.timeoutSeconds)));
    QByteArray proxy;
    const SystemProxySettings proxySettings = SystemProxySettings::current();
    if (VarnickHttpCmdExtensionMethods::usesProxy(settings_.address, proxySettings))
        proxy = "http://" + proxySettings.httpProxy.toUtf8() + ':' + QByteArray::number(proxySettings.httpPort);

    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body_.constData());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // An empty proxy keeps libcurl from reading the environment on its own: the system's proxy
    // rule (with its exception list) decides, as for the job protocol.
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(std::ceil(std::max(settings_.totalTimeoutSeconds, 0.001) * 1000)));
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collector);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &collector);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(handle);

    if (collector.sawHeader) {
        QList<QNetworkCookie> cookies;
        for (const QByteArray &line : collector.setCookieLines)
            cookies += QNetworkCookie::parseCookies(line);
        replyCookies_ = cookies;
    }
    long httpStatus = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (result == CURLE_OK && (httpStatus == 401 || httpStatus == 407)) {
        // The binding has no credentials to answer a challenge with, so a second one would
        // follow: the call fails as an authentication failure.
        transportError_ = PrintServiceError{QStringLiteral("Connection Authentication"), 0,
                                            QStringLiteral("Authentication Error")};
        return;
    }
    if (result != CURLE_OK && !replyTooLarge_) {
        const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
        transportError_ = PrintServiceError{QStringLiteral("PrintServiceConnection"), qint64(result), detail};
    }
}

PrintServiceSoapResponse PrintServiceSoapOperation::finish() const
{
    PrintServiceSoapResponse response;
    if (transportError_)
        response.error = transportError_;
    else if (replyTooLarge_)
        response.error = PrintServiceReplyDecoder::parseError(operation_);
    else
        PrintServiceReplyDecoder::decode(reply_, operation_, response);
    return response;
}
