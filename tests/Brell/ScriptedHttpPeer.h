#pragma once

// A one-connection HTTP peer on a loopback port of its own that answers with a script of byte
// runs and pauses: the server side for tests of the reply reader's time limits.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class ScriptedHttpPeer {
public:
    struct Step {
        QByteArray send;
        int pauseMs = 0;   // after sending
    };

    // After the script the connection stays open up to `holdOpenMs` (ended early when the client
    // closes it).
    explicit ScriptedHttpPeer(std::vector<Step> steps, int holdOpenMs = 0)
        : steps_(std::move(steps)), holdOpenMs_(holdOpenMs)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedHttpPeer()
    {
        thread_.join();
        ::close(listener_);
    }

    quint16 port() const { return port_; }
    // The request as received (head and body); complete once the client has its reply.
    QByteArray request() const
    {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    void serve()
    {
        pollfd waitForClient{listener_, POLLIN, 0};
        if (::poll(&waitForClient, 1, 10000) != 1)
            return;
        const int connection = ::accept(listener_, nullptr, nullptr);
        readRequest(connection);
        for (const Step &step : steps_) {
            ::send(connection, step.send.constData(), size_t(step.send.size()), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
        }
        pollfd waitForClose{connection, POLLIN, 0};
        char rest[256];
        if (holdOpenMs_ > 0 && ::poll(&waitForClose, 1, holdOpenMs_) == 1)
            (void)::recv(connection, rest, sizeof rest, 0);
        ::close(connection);
    }

    void readRequest(int connection)
    {
        QByteArray received;
        char chunk[4096];
        qsizetype expected = -1;
        while (expected < 0 || received.size() < expected) {
            const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            received.append(chunk, n);
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            if (expected < 0 && headEnd >= 0) {
                const qsizetype field = received.toLower().indexOf("content-length:");
                const qsizetype bodyLength = field >= 0 && field < headEnd
                    ? received.mid(field + 15, received.indexOf("\r\n", field) - field - 15).trimmed().toLongLong()
                    : 0;
                expected = headEnd + 4 + bodyLength;
            }
        }
        std::lock_guard lock(mutex_);
        request_ = received;
    }

    std::vector<Step> steps_;
    int holdOpenMs_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    QByteArray request_;
};
