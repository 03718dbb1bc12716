#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class HttpConnection;

// The folder where the simulator keeps what it received:
//   requests.log          one line per request, written before it is answered
//   .incoming/N/          the job of session N while its segments arrive
//   job-N/ticket          a finished job's ticket (the option text as it came, still encoded)
//   job-N/printer         the printer it was sent to (decoded)
//   job-N/document        its document
//   uploads/NAME          documents posted whole to "/upload/NAME" (kept under that name only
//                         once they arrived whole)
// Thread-safe: each connection runs on a thread of its own. A session takes one request at a
// time: one that comes while another of the same session is under way is refused (Busy), as a
// real server does. A session without a request for `expiry` is dropped with what it received.
class JobStore {
public:
    enum class SegmentResult { Stored, UnknownSession, Busy, OutOfOrder, Incomplete, WriteFailed };

    explicit JobStore(std::filesystem::path folder, std::chrono::seconds expiry = std::chrono::seconds(900));
    ~JobStore();
    // Creates the folders; false (with the reason) when that fails.
    bool prepare(std::string *error);

    void log(const std::string &line);
    // Opens a session for a job; its number, or -1 when its files cannot be created.
    int openSession(const std::string &printer, const std::string &ticket);
    // Streams `length` body bytes from the connection into the session's document at `offset`,
    // which must be where the document ends so far. The last segment of a document is one
    // shorter than the longest (`isLast`); after it no segment is taken.
    SegmentResult receiveSegment(int session, std::uint64_t offset, std::uint64_t length, bool isLast,
                                 HttpConnection &connection);
    // Moves a session's job, whose last segment has arrived, to its finished place; false for
    // an unknown or busy session or one still waiting for segments.
    bool finish(int session);
    // Drops a session and what it received; false for an unknown or busy session.
    bool cancel(int session);
    // Streams the rest of the body into uploads/NAME; false when it did not arrive whole.
    bool receiveUpload(const std::string &name, HttpConnection &connection);

private:
    struct Session;
    // The session, taken for one request (nothing when unknown; *busy when another request has
    // it). The caller hands it back with `release`.
    std::shared_ptr<Session> claim(int session, bool *busy);
    void release(const std::shared_ptr<Session> &session);
    // Removes the session and answers it, unless it is unknown or busy.
    std::shared_ptr<Session> remove(int session, bool mustBeComplete);
    // Drops sessions idle for longer than the expiry. Under mutex_.
    void expireIdleSessions();
    std::filesystem::path incomingFolder(int session) const;

    std::filesystem::path folder_;
    std::chrono::seconds expiry_;
    std::mutex mutex_;
    int nextSession_ = 1;
    std::map<int, std::shared_ptr<Session>> sessions_;
    int logFile_ = -1;
};
