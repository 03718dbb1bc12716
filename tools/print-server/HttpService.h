#pragma once

#include <string>

class HttpConnection;
struct HttpRequestHead;

// What a listener hands each request to. The job CGI is one service; the resource-list
// (SOAP) service will be another, on its own port of the same address.
class HttpService {
public:
    virtual ~HttpService() = default;
    // Whether this service answers the request target (its path).
    virtual bool serves(const std::string &target) const = 0;
    // Reads the request's body from the connection and answers it. Runs on the connection's
    // own thread.
    virtual void serve(const HttpRequestHead &head, HttpConnection &connection) = 0;
};
