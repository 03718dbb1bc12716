#pragma once

#include "PrintServiceSoapResponse.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QUrl>

#include <optional>

struct PrintServiceOperationInfo;

// One call of one operation in flight: the HTTP exchange over libcurl and the decoding of its
// reply. `run` is the blocking transfer and touches nothing but this object, so it can run on a
// worker thread while the caller waits; `finish` decodes on the caller's thread.
class PrintServiceSoapOperation {
public:
    struct Settings {
        QUrl address;
        double timeoutSeconds = 30.0;
        QList<QNetworkCookie> cookies;
        // The whole exchange's bound, however it progresses.
        double totalTimeoutSeconds = 60.0;
    };

    PrintServiceSoapOperation(const PrintServiceOperationInfo &operation, Settings settings, QByteArray body);

    // The header fields in the order they are set (the request line and the body aside); on the
    // wire the transport writes Host first, as HTTP/1.1 recommends, the others in this order.
    QList<QByteArray> headerFields() const;
    const QByteArray &body() const { return body_; }

    // Posts the body and collects the reply. The time-out is a no-progress limit: connecting,
    // or a stretch of the exchange without a byte moving, longer than it ends the call; and the
    // whole exchange ends at the total time-out, however slowly it still moves.
    void run();
    // The response of the finished call: the transport's error, or the decoded reply.
    PrintServiceSoapResponse finish() const;
    // Whether the transport failed (no answer, refused, time-out, an authentication challenge),
    // as opposed to a reply that arrived and could not be decoded.
    bool transportFailed() const { return transportError_.has_value(); }
    // The cookies the reply's header set; nothing when no reply header arrived.
    const std::optional<QList<QNetworkCookie>> &replyCookies() const { return replyCookies_; }

private:
    const PrintServiceOperationInfo &operation_;
    Settings settings_;
    QByteArray body_;
    QByteArray reply_;
    bool replyTooLarge_ = false;
    std::optional<PrintServiceError> transportError_;
    std::optional<QList<QNetworkCookie>> replyCookies_;
};
