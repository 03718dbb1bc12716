#pragma once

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
//   uploads/NAME          documents posted whole to "/upload/NAME"
// Thread-safe: each connection runs on a thread of its own. One session takes one request at a
// time (the client serialises them).
class JobStore {
public:
    enum class SegmentResult { Stored, UnknownSession, OutOfOrder, Incomplete, WriteFailed };

    explicit JobStore(std::filesystem::path folder);
    ~JobStore();
    // Creates the folders; false (with the reason) when that fails.
    bool prepare(std::string *error);

    void log(const std::string &line);
    // Opens a session for a job; its number, or -1 when its files cannot be created.
    int openSession(const std::string &printer, const std::string &ticket);
    // Streams `length` body bytes from the connection into the session's document at `offset`,
    // which must be where the document ends so far.
    SegmentResult receiveSegment(int session, std::uint64_t offset, std::uint64_t length, HttpConnection &connection);
    // Moves a session's job to its finished place; false for an unknown session.
    bool finish(int session);
    // Drops a session and what it received; false for an unknown session.
    bool cancel(int session);
    // Streams the rest of the body into uploads/NAME; false when it did not arrive whole.
    bool receiveUpload(const std::string &name, HttpConnection &connection);

private:
    struct Session;
    std::shared_ptr<Session> takeSession(int session);
    std::filesystem::path incomingFolder(int session) const;

    std::filesystem::path folder_;
    std::mutex mutex_;
    int nextSession_ = 1;
    std::map<int, std::shared_ptr<Session>> sessions_;
    int logFile_ = -1;
};
