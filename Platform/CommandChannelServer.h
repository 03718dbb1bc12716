#pragma once

#include "CommandChannelFrame.h"
#include "PlatformExport.h"
#include "PlistValue.h"
#include "Result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalSocket;

// The listening end of a per-user command channel (main thread). Each connection carries one
// message (CommandChannelFrame) and gets one reply: {"accepted": true}, or {"accepted": false,
// "reason": ...}. A peer that runs as another user is cut off before it is read; a message that
// does not parse, or that the checker refuses, is refused and logged and nothing of it is
// applied. An accepted message is delivered after its sender has been answered, from the event
// loop, so that what it starts (alerts, runs) never keeps the sender waiting.
//
// Any program of the user can connect, so the channel bounds what peers can make it hold: the
// connections served at once and the bytes of their unfinished messages together. A connection
// beyond either bound is closed with a console line. The sender's text in a refusal (a key it
// sent, say) is quoted with its control characters escaped, in the reply and on the console.
class PLATFORM_EXPORT CommandChannelServer : public QObject {
    Q_OBJECT
public:
    // Answers whether the whole message can be carried out; called before anything is applied.
    using Checker = std::function<Result<void>(const PlistDictionary &message)>;
    using Receiver = std::function<void(const PlistDictionary &message)>;

    // A peer gets this long to send its message, and as long again to take its reply.
    static constexpr int readTimeoutMs = 10000;
    // A second start sends one small message; a few at once are plenty.
    static constexpr int maximumConnections = 8;
    // What the unfinished messages of all connections together may hold: two of the largest.
    static constexpr qsizetype maximumHeldBytes = 2 * qsizetype(CommandChannelFrame::maximumMessageSize);

    CommandChannelServer(Checker checker, Receiver receiver, QObject *parent = nullptr);
    ~CommandChannelServer() override;

    // Listens at the socket path (its folder checked private). A socket file left there by an
    // instance that is gone is removed first: the caller makes sure, under the start-up lock,
    // that no instance answers there.
    Result<void> listen(const QString &socketPath);
    QString socketPath() const;
    // Stops listening (the socket file goes): a later start finds no instance here.
    void close();
    // The user whose peers are accepted: the process's own, unless a test names another.
    void acceptOnlyUser(unsigned uid);

private:
    void acceptConnections();
    struct Connection;
    void serve(QLocalSocket *socket);
    void take(QLocalSocket *socket, Connection &connection);
    void refuse(QLocalSocket *socket, Connection &connection, const QString &reason);
    void answer(QLocalSocket *socket, Connection &connection, const PlistDictionary &reply);

    struct Private;
    std::unique_ptr<Private> d;
};
