#include "CommandChannelServer.h"
#include "Console.h"

#include "CommandChannelFolder.h"
#include "CommandChannelFrame.h"
#include "CommandChannelPeer.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

struct CommandChannelServer::Private {
    Checker checker;
    Receiver receiver;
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
    QLocalServer::removeServer(socketPath);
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
    while (QLocalSocket *socket = d->server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const std::optional<unsigned> peer = CommandChannelPeer::uidOf(int(socket->socketDescriptor()));
        if (!peer || *peer != d->acceptedUid) {
            Console::line(QStringLiteral("### command channel: refused a connection from user ")
                          + (peer ? QString::number(*peer) : QStringLiteral("(unknown)")));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void CommandChannelServer::serve(QLocalSocket *socket)
{
    auto reader = std::make_shared<CommandChannelFrame::Reader>();
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [this, socket] { refuse(socket, QStringLiteral("no complete message in time")); });
    timeout->start(readTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, timeout] {
        if (!timeout->isActive())
            return;
        reader->append(socket->readAll());
        std::optional<Result<PlistDictionary>> message = reader->next();
        if (!message)
            return;
        timeout->stop();
        if (!*message) {
            refuse(socket, message->error());
            return;
        }
        const Result<void> check = d->checker(message->value());
        if (!check) {
            refuse(socket, check.error());
            return;
        }
        socket->write(CommandChannelFrame::encode({{QStringLiteral("accepted"), true}}));
        socket->disconnectFromServer();
        QMetaObject::invokeMethod(
            this, [this, accepted = message->value()] { d->receiver(accepted); }, Qt::QueuedConnection);
    });
}

void CommandChannelServer::refuse(QLocalSocket *socket, const QString &reason)
{
    Console::line(QStringLiteral("### command channel: refused a message: ") + reason);
    socket->write(CommandChannelFrame::encode({{QStringLiteral("accepted"), false}, {QStringLiteral("reason"), reason}}));
    socket->disconnectFromServer();
}
