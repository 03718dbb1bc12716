#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class HttpTransferAbort;

// One HTTP/1.0 exchange with the print server: the request (method, URL, headers, body) is
// built first, then the transfer is created ("stream"), optionally given a proxy, opened, and
// its reply read with two time limits. The job protocol makes one object per command; nothing
// else talks HTTP to the job CGI.
//
// Thread: an object is used on one thread only, never the main thread: `readResponse` blocks
// (without busy waiting) for up to the no-reply limit.
class KWHTTPRequest {
public:
    // The reader's limits. The reply clock starts once the request has been handed over; with
    // no reply byte by `noReply` the read is a time-out, and so it is with some bytes but no end
    // of the reply (its Content-Length reached, or without one, the end of the connection) by
    // `partialReply`: a reply cut short is never taken for a whole one. A request whose upload
    // makes no progress, or whose connection is not accepted, for `noReply` is a time-out as
    // well.
    struct TimeLimits {
        std::chrono::milliseconds partialReply{10'000};
        std::chrono::milliseconds noReply{60'000};
    };
    // Process-wide; tests shorten them. Set before any request runs.
    static void setTimeLimits(TimeLimits limits);
    static TimeLimits timeLimits();
    // Limits of this request only, in place of the process-wide ones (set before createStream).
    void setOwnTimeLimits(TimeLimits limits);
    // The transfer ends as soon as the signal is raised, from whatever thread (set before
    // openStream).
    void setAbortSignal(std::shared_ptr<HttpTransferAbort> signal);
    // Whether the last readResponse ended because the abort signal was raised.
    bool wasAborted() const { return mAborted; }

    // A new request for the method and URL; nothing when either is missing.
    static std::unique_ptr<KWHTTPRequest> request(const QString &method, const QUrl &url);

    KWHTTPRequest();
    ~KWHTTPRequest();
    KWHTTPRequest(const KWHTTPRequest &) = delete;
    KWHTTPRequest &operator=(const KWHTTPRequest &) = delete;

    void createRequest(const QString &method, const QUrl &url);
    // Replaces the whole body; the object keeps it until the transfer ends.
    void setBody(QByteArray body);
    // Lets `length` bytes read from the device (from its current position) follow the body, read
    // as they are sent, so that a large body is never held in memory. The device must stay open,
    // on this object's thread, until the transfer ends; when it gives fewer bytes the transfer
    // is abandoned and `readResponse` answers nothing.
    void setBodyStream(QIODevice *device, qint64 length);
    // Sets one header field; a later value for the same name replaces the earlier one.
    void setHeader(const QString &name, const QString &value);
    // Creates the transfer for the current request (nothing without a request).
    void createStream();
    // Sends the transfer through this HTTP proxy (only once the transfer exists; an empty host
    // sets nothing). A later call replaces an earlier one.
    void setProxy(const QString &host, qint32 port);
    // Starts the transfer; NO without a transfer, or when it cannot be started (logged with the
    // label "openStream").
    bool openStream();
    // Reads the reply body until the server ends it or its Content-Length is reached, within the
    // time limits. Nothing on a transfer error (logged with the label "readResponse"), for a
    // reply longer than 1 MiB, when aborted, and on a time-out, which also sets *timeOutFlag to
    // -1; the flag is written on no other path.
    std::optional<QByteArray> readResponse(qint32 *timeOutFlag = nullptr);
    // Ends the transfer if there is one.
    void closeStream();

    // The status line of the received reply ("HTTP/1.0 200 OK"); empty without one.
    QString responseStatusLine() const;
    // The status code of the received reply; 0 without a transfer or without a reply header.
    quint32 responseStatusCode() const;
    // The request as it goes on the wire: request line, header fields, blank line, body (without
    // the bytes of a body stream). Empty without a request.
    QByteArray serializedMessage() const;

private:
    struct Transfer;
    struct Message {
        QString method;
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QIODevice *stream = nullptr;
        qint64 streamLength = 0;
    };
    TimeLimits limits() const;

    std::optional<Message> mMessageRef;
    std::unique_ptr<Transfer> mStreamRef;
    std::optional<TimeLimits> mOwnLimits;
    std::shared_ptr<HttpTransferAbort> mAbortSignal;
    bool mAborted = false;
};
