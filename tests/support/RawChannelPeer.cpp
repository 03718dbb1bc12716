/*
 * Talks to a Unix-domain stream socket with raw bytes and no look at what they say. One path
 * connects, sends once and collects the answer until the other side closes; the other tries all
 * its connections first and only then writes to each in turn. Framing stays separate, so a caller
 * can send a well-formed frame, a broken one or none.
 */
#include "RawChannelPeer.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

QByteArray RawChannelPeer::frameOf(const QByteArray &payload)
{
    // A payload of 300 bytes gets the prefix 00 00 01 2C; an empty one is four zero bytes alone.
    QByteArray frame(4, '\0');
    const quint32 n = quint32(payload.size());
    frame[0] = char(n >> 24), frame[1] = char(n >> 16), frame[2] = char(n >> 8), frame[3] = char(n);
    return frame + payload;
}

int RawChannelPeer::connectTo(const QString &socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    // A longer path is cut, and the zeroed last byte keeps it terminated.
    memcpy(address.sun_path, path.constData(), qMin(sizeof address.sun_path - 1, size_t(path.size())));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

QByteArray RawChannelPeer::exchange(const QString &socketPath, const QByteArray &bytes)
{
    const int fd = connectTo(socketPath);
    QByteArray answer;
    if (fd < 0)
        return answer;
    ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    char buffer[1024];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, n);
    close(fd);
    return answer;
}

std::vector<int> RawChannelPeer::flood(const QString &socketPath, int peers, const QByteArray &bytes)
{
    std::vector<int> connections;
    for (int i = 0; i < peers; ++i)
        connections.push_back(connectTo(socketPath));
    for (int peer : connections) {
        const timeval limit{2, 0};
        setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        qsizetype sent = 0;
        // Starting n at 1 lets the first send happen; an error's -1 ends the loop without being
        // subtracted from the count.
        for (ssize_t n = 1; n > 0 && sent < bytes.size(); sent += qMax<ssize_t>(n, 0))
            n = ::send(peer, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    }
    return connections;
}
