/*
 * Accepts local connections, turns away those of the wrong user or beyond the limit, and takes one
 * message from each of the others. Bytes go from the socket to a frame reader, a complete message
 * to the checker, and an accepted one to the receiver through the event loop. Refusals and
 * acceptances both end in answer, which sends the reply and starts the disconnect. The connection
 * state lives in shared pointers captured by the socket's signal handlers, and a shared load keeps
 * the totals that the limits are checked against.
 */
#include "CommandChannelServer.h"
#include "Console.h"

#include "CommandChannelFolder.h"
#include "CommandChannelPeer.h"
#include "Console.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace {

// Qt reads no further ahead of the channel than this for one connection.
constexpr qint64 socketReadBufferSize = 64 * 1024;
// A refusal quotes no more of the sender's text than fits a console line.
constexpr qsizetype maximumReasonLength = 300;

} // namespace

// What every connection holds together; shared with the connections, which may outlive the
// server's members while the server is destroyed.
struct ChannelLoad {
    // Raised in serve and lowered when the socket object is destroyed, so a connection still
    // taking its reply counts as well.
    int connections = 0;
    qsizetype heldBytes = 0;
};

struct CommandChannelServer::Connection {
    std::shared_ptr<ChannelLoad> load;
    CommandChannelFrame::Reader reader;
    // This connection's share of load->heldBytes; the two must change together.
    qsizetype held = 0;
    // Once set, further input is ignored and a timeout cuts the connection instead of refusing
    // again.
    bool answered = false;
    QTimer *timer = nullptr;

    // May be called repeatedly: the share is zero after the first call, so the later one from the
    // destroyed handler subtracts nothing.
    void release()
    {
        load->heldBytes -= held;
        held = 0;
    }
};

struct CommandChannelServer::Private {
    Checker checker;
    Receiver receiver;
    std::shared_ptr<ChannelLoad> load = std::make_shared<ChannelLoad>();
    QLocalServer server;
    unsigned acceptedUid = geteuid();
};

CommandChannelServer::CommandChannelServer(Checker checker, Receiver receiver, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->checker = std::move(checker);
    d->receiver = std::move(receiver);
    connect(&d->server, &QLocalServer::newConnection, this, &CommandChannelServer::acceptConnections);
}

CommandChannelServer::~CommandChannelServer() = default;

Result<void> CommandChannelServer::listen(const QString &socketPath)
{
    const Result<void> folder = CommandChannelFolder::checkPrivate(QFileInfo(socketPath).path());
    if (!folder)
        return folder;
    // A leftover socket file would make listen fail because the address is in use.
    QLocalServer::removeServer(socketPath);
    // Takes effect only when set before listen.
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!d->server.listen(socketPath))
        return Result<void>::failure(
            QStringLiteral("command channel %1: %2").arg(socketPath, d->server.errorString()));
    return {};
}

QString CommandChannelServer::socketPath() const
{
    return d->server.fullServerName();
}

// Connections that are already open are not ended by this.
void CommandChannelServer::close()
{
    d->server.close();
}

void CommandChannelServer::acceptOnlyUser(unsigned uid)
{
    d->acceptedUid = uid;
}

void CommandChannelServer::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = d->server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const std::optional<unsigned> peer = CommandChannelPeer::uidOf(int(socket->socketDescriptor()));
        QString refusal;
        if (!peer || *peer != d->acceptedUid)
            refusal = QStringLiteral(" from user %1").arg(peer ? QString::number(*peer) : QStringLiteral("(unknown)"));
        else if (d->load->connections >= maximumConnections)
            refusal = QStringLiteral(": %1 connections are served already").arg(maximumConnections);
        if (!refusal.isEmpty()) {
            Console::line(QStringLiteral("### command channel: refused a connection%1").arg(refusal));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void CommandChannelServer::serve(QLocalSocket *socket)
{
    auto connection = std::make_shared<Connection>();
    connection->load = d->load;
    ++connection->load->connections;
    // Captures only the shared state and not this, because sockets can be destroyed while the
    // server itself is going away.
    connect(socket, &QObject::destroyed, [connection] {
        connection->release();
        --connection->load->connections;
    });
    // Beyond this the data stays in the kernel and the sender has to wait, so unread input can't
    // pile up in the process outside the held-bytes count.
    socket->setReadBufferSize(socketReadBufferSize);
    connection->timer = new QTimer(socket);
    connection->timer->setSingleShot(true);
    // One timer serves both phases: before the answer it refuses the message, after it the peer
    // has not taken its reply and is cut off.
    connect(connection->timer, &QTimer::timeout, socket, [this, socket, connection] {
        if (connection->answered)
            socket->abort();
        else
            refuse(socket, *connection, QStringLiteral("no complete message in time"));
    });
    connection->timer->start(readTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, connection] {
        if (!connection->answered)
            take(socket, *connection);
    });
}

void CommandChannelServer::take(QLocalSocket *socket, Connection &connection)
{
    const QByteArray bytes = socket->readAll();
    // Checked before the bytes are added, so the total never passes the limit: with 8388000 of
    // 8388608 bytes held, a read of 1000 is refused.
    if (connection.load->heldBytes + bytes.size() > maximumHeldBytes) {
        refuse(socket, connection,
               QStringLiteral("the channel holds %1 bytes of unfinished messages already").arg(connection.load->heldBytes));
        return;
    }
    connection.reader.append(bytes);
    connection.load->heldBytes += bytes.size();
    connection.held += bytes.size();
    // Called once only, as a connection carries one message; anything after the first frame is
    // dropped when answer replaces the reader.
    std::optional<Result<PlistDictionary>> message = connection.reader.next();
    if (!message)
        return;
    // The message is complete, so its bytes stop counting as unfinished before the checker runs.
    connection.release();
    if (!*message) {
        refuse(socket, connection, message->error());
        return;
    }
    const Result<void> check = d->checker(message->value());
    if (!check) {
        refuse(socket, connection, check.error());
        return;
    }
    answer(socket, connection, {{QStringLiteral("accepted"), true}});
    // Queued on this object, so the call is dropped if the server is destroyed first. The message
    // is copied into the closure because the local one is gone by then.
    QMetaObject::invokeMethod(
        this, [this, accepted = message->value()] { d->receiver(accepted); }, Qt::QueuedConnection);
}

// The reason is shortened and escaped once, and the same text goes to the console and into the
// reply.
void CommandChannelServer::refuse(QLocalSocket *socket, Connection &connection, const QString &reason)
{
    const QString quoted = Console::quoted(reason, maximumReasonLength);
    Console::line(QStringLiteral("### command channel: refused a message: %1").arg(quoted));
    answer(socket, connection, {{QStringLiteral("accepted"), false}, {QStringLiteral("reason"), quoted}});
}

// One reply, then the connection ends; a peer that does not take its reply is cut off in time.
void CommandChannelServer::answer(QLocalSocket *socket, Connection &connection, const PlistDictionary &reply)
{
    // Set first, so that input arriving while the reply is on its way is not taken as another
    // message.
    connection.answered = true;
    connection.release();
    connection.reader = CommandChannelFrame::Reader();
    // Restarts the running timer, giving the peer a full 10000 ms for the reply however long its
    // message took.
    connection.timer->start(readTimeoutMs);
    socket->write(CommandChannelFrame::encode(reply));
    // Unlike abort, this lets the written reply go out before the socket closes.
    socket->disconnectFromServer();
}
