/*
 * Sends one framed message over a Unix stream socket and turns whatever happens into an Outcome.
 * The order matters: connect, check the peer's user, and only then build and write the message and
 * read until a reply frame is complete. A failed connect is the only result reported as
 * NoListener; each later failure is a refusal with its reason. Waiting is done with poll against a
 * deadline shared by the writing and the reading.
 */
#include "CommandChannelClient.h"

#include "CommandChannelFrame.h"
#include "CommandChannelPeer.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Outcome = CommandChannelClient::Outcome;

Outcome refused(const QString &reason)
{
    return {Outcome::Kind::Refused, reason};
}

// A connected socket, closed when it goes out of scope.
class Connection {
public:
    explicit Connection(int fd) : fd_(fd) {}
    ~Connection() { if (fd_ >= 0) close(fd_); }
    // A copy would close the same descriptor a second time.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// True also when poll reports an error or a hang-up; the send or recv that follows then finds out
// which. After an interrupting signal it waits only for the time left, not the full time again.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // A negative timeout would make poll wait without end, hence the lower bound of 0.
        const int result = poll(&entry, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        // send may take only part of the bytes, so the loop goes on from what was written.
        // MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE would
        // end the process.
        const ssize_t n = ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            written += n;
    }
    return true;
}

} // namespace

Outcome CommandChannelClient::send(const QString &socketPath, const std::function<PlistDictionary()> &makeMessage,
                                   int timeoutMs)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, which leaves room for the terminating zero that the zeroed
    // structure already holds: with a sun_path of 108 bytes, 107 is the longest path.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return refused(QStringLiteral("the channel path %1 is too long").arg(socketPath));
    memcpy(address.sun_path, path.constData(), size_t(path.size()));

    Connection connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.fd() < 0)
        return refused(QString::fromLocal8Bit(strerror(errno)));
    if (::connect(connection.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return {Outcome::Kind::NoListener, QString::fromLocal8Bit(strerror(errno))};
    // This must stay ahead of makeMessage, so that another user's listener neither receives the
    // message nor causes it to be built.
    const std::optional<unsigned> peer = CommandChannelPeer::uidOf(connection.fd());
    if (!peer || *peer != geteuid())
        return refused(QStringLiteral("the instance at %1 runs as another user").arg(socketPath));

    // Counted from here, after the connect. With 15000 ms allowed and 4000 spent on writing, 11000
    // remain for the whole reply.
    const QDeadlineTimer deadline(timeoutMs);
    if (!writeAll(connection.fd(), CommandChannelFrame::encode(makeMessage()), deadline))
        return refused(QStringLiteral("the running instance did not take the message"));

    CommandChannelFrame::Reader reader;
    char buffer[4096];
    for (;;) {
        // Asked before each wait, since a reply may arrive in pieces; an incomplete one gives
        // nothing and the loop reads on.
        if (std::optional<Result<PlistDictionary>> reply = reader.next()) {
            if (!*reply)
                return refused(reply->error());
            if (reply->value().value(QStringLiteral("accepted")).boolValue())
                return {Outcome::Kind::Delivered, QString()};
            return refused(reply->value().value(QStringLiteral("reason")).toString());
        }
        if (!waitFor(connection.fd(), POLLIN, deadline))
            return refused(QStringLiteral("the running instance did not answer in time"));
        const ssize_t n = recv(connection.fd(), buffer, sizeof buffer, 0);
        // Zero bytes means the peer ended the stream, and no further wait could bring the rest of
        // a reply.
        if (n == 0)
            return refused(QStringLiteral("the running instance closed the channel without an answer"));
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return refused(QString::fromLocal8Bit(strerror(errno)));
        if (n > 0)
            reader.append(QByteArray(buffer, n));
    }
}
