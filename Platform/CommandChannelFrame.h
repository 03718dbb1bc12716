#pragma once

#include "PlatformExport.h"
#include "PlistValue.h"
#include "Result.h"

#include <QByteArray>

#include <optional>

// One message of a command channel: a four-byte big-endian length, then that many bytes of an
// XML property list whose root is a dictionary (a binary list is refused). Both ends check the
// length against one limit before they take the bytes in.
class PLATFORM_EXPORT CommandChannelFrame {
public:
    // Far above any list of documents with its settings; anything larger is not one of ours.
    static constexpr quint32 maximumMessageSize = 4 * 1024 * 1024;
    static constexpr int headerSize = 4;

    static QByteArray encode(const PlistDictionary &message);

    // Takes the bytes as they arrive and answers each complete message.
    class PLATFORM_EXPORT Reader {
    public:
        void append(const QByteArray &bytes);
        // A complete message, a failure when the bytes cannot be one, or nothing yet.
        std::optional<Result<PlistDictionary>> next();
        bool hasFailed() const { return failed_; }
        // The bytes taken in and not yet answered as a message.
        qsizetype bufferedSize() const { return buffer_.size(); }

    private:
        QByteArray buffer_;
        bool failed_ = false;
    };
};
