#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The head of one HTTP request: request line and header fields (names in lower case).
struct HttpRequestHead {
    std::string method;
    std::string target;
    std::string version;
    std::map<std::string, std::string> fields;
    std::optional<std::uint64_t> contentLength;

    const std::string *field(const std::string &lowerName) const;
};

// One accepted connection: reads a request head and its body (bounded by the Content-Length),
// writes one reply, closes. Owned by the thread that serves it; a connection that sends no
// request head within `headTimeoutSeconds` is dropped, and every later read waits at most
// `readTimeoutSeconds` for the peer.
class HttpConnection {
public:
    static constexpr int headTimeoutSeconds = 15;
    static constexpr int readTimeoutSeconds = 120;
    // Longest request head accepted.
    static constexpr std::size_t maxHeadSize = 64 * 1024;

    // Replies announce their length unless `announceLength` is false (the end of the
    // connection then ends them).
    explicit HttpConnection(int socket, bool announceLength = true);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // The head of the request; nothing when the peer closed or sent no valid head.
    std::optional<HttpRequestHead> readHead();
    // The body bytes not yet read.
    std::uint64_t bodyRemaining() const { return bodyRemaining_; }
    // Up to `max` body bytes; 0 at the end of the body, when the peer closed or on an error.
    std::size_t readBody(char *buffer, std::size_t max);
    // The body up to and including the first occurrence of `marker` (*found then true; the
    // bytes after it stay to be read), else up to its end or to `limit` bytes, whichever comes
    // first.
    std::string readBodyThrough(const std::string &marker, std::size_t limit, bool *found);
    // The whole body when it is at most `limit` bytes.
    std::optional<std::string> readWholeBody(std::size_t limit);
    // Reads and drops the rest of the body; false when it did not arrive whole.
    bool drainBody();

    // Writes "100 Continue" when the peer waits for it before sending its body.
    void continueIfExpected(const HttpRequestHead &head);
    void sendReply(int status, const std::string &body, const std::string &contentType = "text/plain");
    // Announces twice the body's length, sends the body and then nothing more: a reply that
    // stalls before its end (the connection stays open until the peer gives up).
    void sendStalledReply(const std::string &body, int maxSilenceSeconds);
    // Waits without answering until the peer closes the connection (bounded by
    // `maxSilenceSeconds`).
    void waitForPeerToClose(int maxSilenceSeconds);
    // Closes the connection with a reset instead of an orderly end.
    void reset();

private:
    std::size_t receive(char *buffer, std::size_t max);
    bool sendAll(const std::string &bytes);
    std::string replyHead(int status, const std::string &contentType, std::size_t announcedLength) const;
    void setTimeouts(int seconds);

    int socket_;
    bool announceLength_;
    std::string pending_;   // bytes received beyond what has been handed out
    std::uint64_t bodyRemaining_ = 0;
};
