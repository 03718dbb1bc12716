/*
 * Reads one HTTP request from a socket and writes the reply. readHead has to come first: it
 * gathers bytes in pending_ until the blank line and sets bodyRemaining_ from the Content-Length.
 * The other body readers go through readBody, which empties pending_ before it touches the socket
 * and lowers bodyRemaining_ by what it hands out. The destructor closes the socket unless reset
 * has already done so.
 */
#include "HttpConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string lower(std::string text)
{
    // tolower is undefined for a negative char, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::uint64_t> decimal(const std::string &text)
{
    // The largest number of 19 digits, 9999999999999999999, fits in 64 bits, so stoull cannot
    // overflow here.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 415: return "Unsupported Media Type";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // A status fault may carry a number not listed here: 418 goes out as "418 Status".
    default: return "Status";
    }
}

} // namespace

const std::string *HttpRequestHead::field(const std::string &lowerName) const
{
    const auto found = fields.find(lowerName);
    return found == fields.end() ? nullptr : &found->second;
}

HttpConnection::HttpConnection(int socket, bool announceLength)
    : socket_(socket), announceLength_(announceLength)
{
    setTimeouts(headTimeoutSeconds);
}

void HttpConnection::setTimeouts(int seconds)
{
    timeval timeout{seconds, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

HttpConnection::~HttpConnection()
{
    if (socket_ >= 0)
        ::close(socket_);
}

// Returns 0 alike for a closed peer, an error and a timeout, which recv reports as an error. An
// interrupted call is repeated.
std::size_t HttpConnection::receive(char *buffer, std::size_t max)
{
    while (true) {
        const ssize_t n = ::recv(socket_, buffer, max, 0);
        if (n >= 0)
            return std::size_t(n);
        if (errno != EINTR)
            return 0;
    }
}

bool HttpConnection::sendAll(const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take just part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL makes
        // a write to a closed connection fail with an error instead of a SIGPIPE, which by default
        // ends the process.
        const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

std::optional<HttpRequestHead> HttpConnection::readHead()
{
    char chunk[16 * 1024];
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (pending_.size() > maxHeadSize)
            return std::nullopt;
        const std::size_t n = receive(chunk, sizeof chunk);
        if (n == 0)
            return std::nullopt;
        pending_.append(chunk, n);
    }
    // The last line keeps its CRLF, so each search for a line end below succeeds. What follows the
    // blank line is the start of the body and stays in pending_.
    const std::string head = pending_.substr(0, headEnd + 2);
    pending_.erase(0, headEnd + 4);
    setTimeouts(readTimeoutSeconds);

    HttpRequestHead result;
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // The target is what lies between the first and the last space: "GET /a b HTTP/1.0" gives "/a
    // b". A line with fewer than two spaces is invalid.
    const auto space1 = requestLine.find(' ');
    const auto space2 = requestLine.rfind(' ');
    if (space1 == std::string::npos || space2 == space1)
        return std::nullopt;
    result.method = requestLine.substr(0, space1);
    result.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    result.version = requestLine.substr(space2 + 1);
    for (std::size_t start = lineEnd + 2; start < head.size(); start = lineEnd + 2) {
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd - start);
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            result.fields[lower(trimmed(line.substr(0, colon)))] = trimmed(line.substr(colon + 1));
    }
    // A missing length is accepted and counts as an empty body, while one that is not a plain
    // number makes the whole head invalid.
    if (const std::string *length = result.field("content-length")) {
        result.contentLength = decimal(*length);
        if (!result.contentLength)
            return std::nullopt;
    }
    bodyRemaining_ = result.contentLength.value_or(0);
    return result;
}

std::size_t HttpConnection::readBody(char *buffer, std::size_t max)
{
    max = std::size_t(std::min<std::uint64_t>(max, bodyRemaining_));
    if (max == 0)
        return 0;
    std::size_t n;
    if (!pending_.empty()) {
        n = std::min(max, pending_.size());
        std::memcpy(buffer, pending_.data(), n);
        pending_.erase(0, n);
    } else {
        n = receive(buffer, max);
    }
    // When receive gave 0, bodyRemaining_ stays above 0; that is how callers tell a broken body
    // from a finished one.
    bodyRemaining_ -= n;
    return n;
}

std::string HttpConnection::readBodyThrough(const std::string &marker, std::size_t limit, bool *found)
{
    std::string text;
    char chunk[4096];
    while (true) {
        // The whole text is searched each round, so a marker split across two reads is still
        // found.
        const auto at = text.find(marker);
        *found = at != std::string::npos;
        if (*found) {
            const std::size_t end = at + marker.size();
            // Give back what came after the marker.
            pending_.insert(0, text, end, std::string::npos);
            // readBody has already counted these bytes as handed out. With 4096 bytes read and the
            // marker ending at 100, 3996 go back to the front of pending_ and are added here
            // again.
            bodyRemaining_ += text.size() - end;
            text.resize(end);
            return text;
        }
        const std::size_t n = text.size() < limit ? readBody(chunk, std::min(sizeof chunk, limit - text.size())) : 0;
        if (n == 0)
            return text;
        text.append(chunk, n);
    }
}

std::optional<std::string> HttpConnection::readWholeBody(std::size_t limit)
{
    if (bodyRemaining_ > limit)
        return std::nullopt;
    std::string body;
    char chunk[4096];
    while (bodyRemaining_ > 0) {
        const std::size_t n = readBody(chunk, sizeof chunk);
        if (n == 0)
            return std::nullopt;
        body.append(chunk, n);
    }
    return body;
}

bool HttpConnection::drainBody()
{
    char chunk[64 * 1024];
    while (bodyRemaining_ > 0) {
        if (readBody(chunk, sizeof chunk) == 0)
            return false;
    }
    return true;
}

void HttpConnection::continueIfExpected(const HttpRequestHead &head)
{
    const std::string *expect = head.field("expect");
    if (expect && lower(*expect) == "100-continue" && head.version == "HTTP/1.1")
        sendAll("HTTP/1.1 100 Continue\r\n\r\n");
}

std::string HttpConnection::replyHead(int status, const std::string &contentType, std::size_t announcedLength) const
{
    std::string head = "HTTP/1.0 " + std::to_string(status) + ' ' + reasonPhrase(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    // Without the length, the peer knows the end of the reply by the end of the connection, which
    // sendReply brings about with its shutdown.
    if (announceLength_)
        head += "Content-Length: " + std::to_string(announcedLength) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

void HttpConnection::sendReply(int status, const std::string &body, const std::string &contentType)
{
    sendAll(replyHead(status, contentType, body.size()) + body);
    ::shutdown(socket_, SHUT_WR);
}

void HttpConnection::sendStalledReply(const std::string &body, int maxSilenceSeconds)
{
    // A body of 12 bytes is announced as 24, so the peer keeps waiting for the other 12.
    sendAll(replyHead(200, "text/plain", 2 * body.size()) + body);
    waitForPeerToClose(maxSilenceSeconds);
}

void HttpConnection::waitForPeerToClose(int maxSilenceSeconds)
{
    char chunk[4096];
    for (int waited = 0; waited < maxSilenceSeconds; ++waited) {
        pollfd watch{socket_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, 1000);
        if (ready < 0 && errno != EINTR)
            return;
        // Arriving bytes are read and dropped; left in place, they would make each poll return at
        // once. A 0 from recv is the peer's close.
        if (ready > 0 && ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT) <= 0)
            return;
    }
}

void HttpConnection::reset()
{
    // Lingering for zero seconds makes close discard unsent data and send a reset.
    linger abort{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(socket_);
    // Keeps the destructor from closing a descriptor number that may by then belong to another
    // connection.
    socket_ = -1;
}
