#include "KWHTTPRequest.h"

#include "HttpTransferAbort.h"

#include "Console.h"

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::chrono::milliseconds::rep> partialReplyLimit{10'000};
std::atomic<std::chrono::milliseconds::rep> noReplyLimit{60'000};

// Longest single wait for socket activity: the limits are checked at least this often.
constexpr int pollSliceMs = 100;
// Bytes handed to the socket per upload step; larger steps cut the per-call overhead of large
// segments without holding more than this much beyond the body itself.
constexpr long uploadBufferSize = 512 * 1024;
// The transport's own size for bodies that fit in it: a command of a few hundred bytes does not
// need (and should not pay for) the buffer of a segment.
constexpr long smallUploadBufferSize = 16 * 1024;
// Replies are a few key=value lines; a longer one is refused rather than held.
constexpr qsizetype maxReplySize = 1024 * 1024;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The console line for a failed transfer: the system's text for an operating-system error,
// otherwise the transport's own code and text. Nothing for success.
void reportStreamError(CURLcode code, long osErrno, const char *label)
{
    if (code == CURLE_OK)
        return;
    if (osErrno != 0)
        Console::line(QStringLiteral("##### %1 posixError:<%2>")
                          .arg(QString::fromLatin1(label), QString::fromLocal8Bit(std::strerror(int(osErrno)))));
    else
        Console::line(QStringLiteral("##### %1 curlError=%2 <%3>")
                          .arg(QString::fromLatin1(label)).arg(int(code))
                          .arg(QString::fromUtf8(curl_easy_strerror(code))));
}

// The transfers of a thread run one after the other through one multi handle of that thread:
// making one per request (with its wake-up channel) cost more than a small request itself.
CURLM *threadMulti()
{
    struct Multi {
        CURLM *handle = curl_multi_init();
        ~Multi() { curl_multi_cleanup(handle); }
    };
    thread_local Multi multi;
    return multi.handle;
}

bool isConnectionFailure(CURLcode code)
{
    return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST
        || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_URL_MALFORMAT;
}

} // namespace

// The libcurl side of one exchange. Owned by its request; its callbacks run inside
// `readResponse` on the request's thread.
struct KWHTTPRequest::Transfer : HttpTransferAbort::Waiter {
    CURL *easy = curl_easy_init();
    CURLM *multi = threadMulti();
    curl_slist *headers = nullptr;
    bool added = false;

    const QByteArray *body = nullptr;
    QIODevice *stream = nullptr;
    qint64 streamLeft = 0;
    qsizetype uploaded = 0;
    Clock::time_point lastUploadProgress = Clock::now();
    std::optional<Clock::time_point> requestSentAt;

    QByteArray reply;
    QByteArray statusLine;
    std::optional<CURLcode> finished;

    ~Transfer() override
    {
        if (added)
            curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t readBody(char *buffer, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        const auto room = qint64(size * count);
        const qint64 fromBody = std::min<qint64>(t->body->size() - t->uploaded, room);
        std::memcpy(buffer, t->body->constData() + t->uploaded, size_t(fromBody));
        t->uploaded += fromBody;
        qint64 n = fromBody;
        if (n < room && t->streamLeft > 0) {
            const qint64 read = t->stream->read(buffer + n, std::min(room - n, t->streamLeft));
            if (read <= 0)
                return CURL_READFUNC_ABORT;
            t->streamLeft -= read;
            n += read;
        }
        t->lastUploadProgress = Clock::now();
        if (t->uploaded == t->body->size() && t->streamLeft == 0 && !t->requestSentAt)
            t->requestSentAt = t->lastUploadProgress;
        return size_t(n);
    }

    static size_t writeReply(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        if (t->reply.size() + qsizetype(size * count) > maxReplySize)
            return 0;   // ends the transfer with an error
        t->reply.append(data, qsizetype(size * count));
        return size * count;
    }

    static size_t readHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        if (line.startsWith("HTTP/"))
            t->statusLine = line;
        return size * count;
    }

    void collectFinished()
    {
        int queued = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
                finished = msg->data.result;
        }
    }

    // Ends the wait of curl_multi_poll early; safe from any thread.
    void wake() override { curl_multi_wakeup(multi); }

    long osErrno() const
    {
        long value = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &value);
        return value;
    }
};

void KWHTTPRequest::setTimeLimits(TimeLimits limits)
{
    partialReplyLimit = limits.partialReply.count();
    noReplyLimit = limits.noReply.count();
}

KWHTTPRequest::TimeLimits KWHTTPRequest::timeLimits()
{
    return {std::chrono::milliseconds(partialReplyLimit.load()), std::chrono::milliseconds(noReplyLimit.load())};
}

void KWHTTPRequest::setOwnTimeLimits(TimeLimits limits)
{
    mOwnLimits = limits;
}

KWHTTPRequest::TimeLimits KWHTTPRequest::limits() const
{
    return mOwnLimits.value_or(timeLimits());
}

void KWHTTPRequest::setAbortSignal(std::shared_ptr<HttpTransferAbort> signal)
{
    mAbortSignal = std::move(signal);
}

std::unique_ptr<KWHTTPRequest> KWHTTPRequest::request(const QString &method, const QUrl &url)
{
    if (method.isEmpty() || url.isEmpty())
        return nullptr;
    auto request = std::make_unique<KWHTTPRequest>();
    request->createRequest(method, url);
    return request;
}

KWHTTPRequest::KWHTTPRequest() = default;

KWHTTPRequest::~KWHTTPRequest()
{
    closeStream();
}

void KWHTTPRequest::createRequest(const QString &method, const QUrl &url)
{
    mMessageRef = Message{method, url, {}, {}};
}

void KWHTTPRequest::setBody(QByteArray body)
{
    if (mMessageRef)
        mMessageRef->body = std::move(body);
}

void KWHTTPRequest::setBodyStream(QIODevice *device, qint64 length)
{
    if (!mMessageRef)
        return;
    mMessageRef->stream = device;
    mMessageRef->streamLength = device ? length : 0;
}

void KWHTTPRequest::setHeader(const QString &name, const QString &value)
{
    if (!mMessageRef)
        return;
    const QByteArray key = name.toLatin1();
    for (auto &field : mMessageRef->headers) {
        if (field.first.compare(key, Qt::CaseInsensitive) == 0) {
            field.second = value.toLatin1();
            return;
        }
    }
    mMessageRef->headers.append({key, value.toLatin1()});
}

void KWHTTPRequest::createStream()
{
    if (!mMessageRef)
        return;
    initialiseCurlOnce();
    mStreamRef = std::make_unique<Transfer>();
    CURL *easy = mStreamRef->easy;
    const QByteArray url = mMessageRef->url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the proxy this object is given: never one that the transport would take from the
    // environment on its own (the system proxy rule decides, with its exception list).
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    const qint64 bodySize = mMessageRef->body.size() + mMessageRef->streamLength;
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, bodySize > smallUploadBufferSize ? uploadBufferSize : smallUploadBufferSize);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits().noReply.count()));

    const QByteArray method = mMessageRef->method.toLatin1();
    if (method == "POST")
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    mStreamRef->body = &mMessageRef->body;
    mStreamRef->stream = mMessageRef->stream;
    mStreamRef->streamLeft = mMessageRef->streamLength;
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(mMessageRef->body.size() + mMessageRef->streamLength));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::readBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, mStreamRef.get());
    if (mMessageRef->body.isEmpty() && mMessageRef->streamLength == 0)
        mStreamRef->requestSentAt = Clock::now();

    for (const auto &[name, value] : mMessageRef->headers)
        mStreamRef->headers = curl_slist_append(mStreamRef->headers, (name + ": " + value).constData());
    // HTTP/1.0 knows no "Expect: 100-continue"; the body follows the header at once. Nor does
    // the protocol keep connections: no "Proxy-Connection" for a proxy either.
    mStreamRef->headers = curl_slist_append(mStreamRef->headers, "Expect:");
    mStreamRef->headers = curl_slist_append(mStreamRef->headers, "Proxy-Connection:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, mStreamRef->headers);

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::writeReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, mStreamRef.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, mStreamRef.get());
}

void KWHTTPRequest::setProxy(const QString &host, qint32 port)
{
    if (!mStreamRef || host.isEmpty())
        return;
    const QByteArray proxy = host.toUtf8();
    curl_easy_setopt(mStreamRef->easy, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(mStreamRef->easy, CURLOPT_PROXYPORT, long(port));
    curl_easy_setopt(mStreamRef->easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    // The given proxy serves every host: the environment's exception list has been applied.
    curl_easy_setopt(mStreamRef->easy, CURLOPT_NOPROXY, "");
}

bool KWHTTPRequest::openStream()
{
    if (!mStreamRef)
        return false;
    if (!mStreamRef->easy || !mStreamRef->multi
        || curl_multi_add_handle(mStreamRef->multi, mStreamRef->easy) != CURLM_OK) {
        reportStreamError(CURLE_FAILED_INIT, 0, "openStream");
        return false;
    }
    mStreamRef->added = true;
    mStreamRef->lastUploadProgress = Clock::now();
    return true;
}

std::optional<QByteArray> KWHTTPRequest::readResponse(qint32 *timeOutFlag)
{
    mAborted = false;
    if (!mStreamRef || !mStreamRef->added)
        return std::nullopt;
    Transfer &t = *mStreamRef;
    const TimeLimits limit = limits();
    const auto timedOut = [timeOutFlag]() -> std::optional<QByteArray> {
        if (timeOutFlag)
            *timeOutFlag = -1;
        return std::nullopt;
    };
    struct Watch {
        HttpTransferAbort *signal;
        Transfer *transfer;
        Watch(HttpTransferAbort *s, Transfer *t) : signal(s), transfer(t) { if (signal) signal->attach(transfer); }
        ~Watch() { if (signal) signal->detach(transfer); }
    } watch(mAbortSignal.get(), &t);

    while (true) {
        if (mAbortSignal && mAbortSignal->isRaised()) {
            mAborted = true;
            return std::nullopt;
        }
        int running = 0;
        curl_multi_perform(t.multi, &running);
        t.collectFinished();
        if (t.finished) {
            if (*t.finished == CURLE_OK)
                return t.reply;
            if (*t.finished == CURLE_OPERATION_TIMEDOUT)
                return timedOut();   // the connection was never accepted
            reportStreamError(*t.finished, t.osErrno(),
                              isConnectionFailure(*t.finished) ? "openStream" : "readResponse");
            return std::nullopt;
        }
        const auto now = Clock::now();
        if (!t.requestSentAt) {
            if (now - t.lastUploadProgress > limit.noReply)
                return timedOut();
        } else if (!t.reply.isEmpty()) {
            // The reply began but did not end: it was cut short, never a whole reply.
            if (now - *t.requestSentAt > limit.partialReply)
                return timedOut();
        } else if (now - *t.requestSentAt > limit.noReply) {
            return timedOut();
        }
        curl_multi_poll(t.multi, nullptr, 0, pollSliceMs, nullptr);
    }
}

void KWHTTPRequest::closeStream()
{
    mStreamRef.reset();
}

QString KWHTTPRequest::responseStatusLine() const
{
    return mStreamRef ? QString::fromLatin1(mStreamRef->statusLine) : QString();
}

quint32 KWHTTPRequest::responseStatusCode() const
{
    if (!mStreamRef)
        return 0;
    long code = 0;
    curl_easy_getinfo(mStreamRef->easy, CURLINFO_RESPONSE_CODE, &code);
    return quint32(code);
}

QByteArray KWHTTPRequest::serializedMessage() const
{
    if (!mMessageRef)
        return {};
    const QUrl &url = mMessageRef->url;
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray message = mMessageRef->method.toLatin1() + ' ' + path + " HTTP/1.0\r\n";
    for (const auto &[name, value] : mMessageRef->headers)
        message += name + ": " + value + "\r\n";
    message += "\r\n";
    message += mMessageRef->body;
    return message;
}
