#pragma once

#include "PlatformExport.h"
#include "PlistValue.h"

#include <QString>

#include <functional>

// The sending end of a command channel: one message, one reply. It runs before the program has
// an application object (a second start forwards and exits), so it waits on the socket itself.
class PLATFORM_EXPORT CommandChannelClient {
public:
    struct Outcome {
        enum class Kind {
            Delivered,    // the running instance accepted the message
            NoListener,   // nobody listens there: no instance runs
            Refused,      // the instance refused the message, or did not answer in time
        } kind;
        QString reason;   // why it was refused
    };

    // The instance gets this long to connect, read and answer.
    static constexpr int replyTimeoutMs = 15000;

    // Sends the message to the channel at the socket path. A listener that runs as another user
    // is not sent anything. The message is made only once a listener of this user has taken the
    // connection: a start that finds no instance never builds it (a drop of thousands of
    // documents would).
    static Outcome send(const QString &socketPath, const std::function<PlistDictionary()> &makeMessage,
                        int timeoutMs = replyTimeoutMs);
};
