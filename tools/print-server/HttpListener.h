#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

class HttpService;

struct ListenerSettings {
    int maxConnections = 64;
    bool replyWithoutLength = false;
};

// A listening socket that serves each accepted connection on a thread of its own, handing its
// request to the first service that serves the target (404 when none does). At most
// `maxConnections` are served at once: one more is answered 503 and closed, so idle or slow
// peers cannot take a thread each without bound.
class HttpListener {
public:
    explicit HttpListener(std::vector<HttpService *> services, ListenerSettings settings = {});
    ~HttpListener();
    HttpListener(const HttpListener &) = delete;
    HttpListener &operator=(const HttpListener &) = delete;

    // Binds and listens; false (with the reason) on failure.
    bool listen(const sockaddr_storage &address, socklen_t length, std::string *error);
    // "ADDRESS:PORT" the socket is bound to ("[ADDRESS]:PORT" for IPv6).
    std::string boundAddress() const;
    // Accepts connections until the process is stopped.
    [[noreturn]] void run();

private:
    void serveConnection(int socket);

    void refuse(int socket);

    std::vector<HttpService *> services_;
    ListenerSettings settings_;
    std::atomic<int> serving_{0};
    int socket_ = -1;
};
