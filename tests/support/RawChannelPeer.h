#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A peer of a command channel that skips the client's checks: it sends whatever bytes a test
// gives, as a hostile program of the user would.
namespace RawChannelPeer {

// A frame around any payload: its four-byte big-endian length, then the bytes.
QByteArray frameOf(const QByteArray &payload);
// Connects, sends the bytes and answers everything that came back until the channel closed.
QByteArray exchange(const QString &socketPath, const QByteArray &bytes);
// A connection, or -1; the caller closes it.
int connectTo(const QString &socketPath);
// Connects that many peers, then each sends as much of the bytes as the channel takes (giving
// up on a peer after two seconds without progress). Answers the connections, still open.
std::vector<int> flood(const QString &socketPath, int peers, const QByteArray &bytes);

}
