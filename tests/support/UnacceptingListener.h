#pragma once

// A loopback listener that never accepts a connection: its queue is filled at once, so the
// kernel completes no further handshake for it. The server side of "never answers the door".

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

class UnacceptingListener {
public:
    UnacceptingListener()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(socket_, 0);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Fill the queue so that the kernel no longer completes handshakes for it.
        for (int i = 0; i < 4; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
            fillers_.push_back(filler);
        }
    }
    ~UnacceptingListener()
    {
        for (const int filler : fillers_)
            ::close(filler);
        ::close(socket_);
    }
    quint16 port() const { return port_; }

private:
    int socket_ = -1;
    quint16 port_ = 0;
    std::vector<int> fillers_;
};

