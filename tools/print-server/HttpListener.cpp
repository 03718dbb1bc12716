/*
 * Accepts TCP connections and gives each a detached thread that reads the request head and looks
 * for a service. listen has to succeed before boundAddress or run is called. The accept loop
 * raises serving_ and the threads lower it, so it is atomic. Services are held as plain pointers
 * and may be called from several threads at once, so they must outlive the listener and guard
 * their own shared state.
 */
#include "HttpListener.h"

#include "HttpConnection.h"
#include "HttpService.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/socket.h>

HttpListener::HttpListener(std::vector<HttpService *> services, ListenerSettings settings)
    : services_(std::move(services)), settings_(settings)
{
}

HttpListener::~HttpListener()
{
    if (socket_ >= 0)
        ::close(socket_);
}

bool HttpListener::listen(const sockaddr_storage &address, socklen_t length, std::string *error)
{
    socket_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (socket_ < 0 || ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(socket_, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::listen(socket_, 64) != 0) {
        *error = std::string("cannot listen: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::string HttpListener::boundAddress() const
{
    // Asking the socket gives the real port when it was bound to port 0 and the system chose one.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        return std::string("[") + text + "]:" + std::to_string(ntohs(v6.sin6_port));
    }
    const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return std::string(text) + ':' + std::to_string(ntohs(v4.sin_port));
}

void HttpListener::run()
{
    while (true) {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno != EINTR && errno != ECONNABORTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(10)); // out of descriptors: let others end
            continue;
        }
        // fetch_add answers the count before the addition: with a limit of 64 and none finished,
        // the 64th connection sees 63 and is served, while the 65th sees 64, takes its count back
        // and is refused.
        if (serving_.fetch_add(1) >= settings_.maxConnections) {
            --serving_;
            refuse(connection);
            continue;
        }
        std::thread([this, connection] {
            // The HttpConnection inside closes the socket before this returns, so the slot is
            // freed after the descriptor.
            serveConnection(connection);
            --serving_;
        }).detach();
    }
}

// Runs on the accepting thread, so the send must not block: a slow peer would hold up the
// connections after it.
void HttpListener::refuse(int socket)
{
    static const char reply[] = "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)::send(socket, reply, sizeof reply - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(socket);
}

void HttpListener::serveConnection(int socket)
{
    HttpConnection connection(socket, !settings_.replyWithoutLength);
    const std::optional<HttpRequestHead> head = connection.readHead();
    if (!head) {
        connection.sendReply(400, "bad request\r\n");
        return;
    }
    for (HttpService *service : services_) {
        if (service->serves(head->target)) {
            service->serve(*head, connection);
            return;
        }
    }
    // Closing a socket with unread input can send a reset that costs the peer the reply, so the
    // body is read first.
    connection.drainBody();
    connection.sendReply(404, "not found\r\n");
}
