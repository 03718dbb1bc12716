#pragma once

#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

class HttpService;

// A listening socket that serves each accepted connection on a thread of its own, handing its
// request to the first service that serves the target (404 when none does).
class HttpListener {
public:
    HttpListener(std::vector<HttpService *> services);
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

    std::vector<HttpService *> services_;
    int socket_ = -1;
};
