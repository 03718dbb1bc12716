/*
 * Collects each job in a numbered folder while its segments arrive, then renames that folder once
 * the job is finished. openSession hands out the number, receiveSegment appends to the document in
 * offset order, and finish or cancel takes the session out of the map before touching its folder.
 * One mutex guards the map, the counter and the log, but body bytes are streamed outside it, where
 * the session's busy flag keeps other requests off the document. prepare must succeed first,
 * because it opens the file log writes to.
 */
#include "JobStore.h"

#include "HttpConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bounds the memory a transfer holds: a segment of 0x1400000 bytes, which is 20 MiB, passes
// through in at least 20 reads.
constexpr std::size_t streamChunk = 1024 * 1024;

// A single write may take only part of the data, so the loop goes on from where it stopped. Size 0
// succeeds without a write.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeFile(const fs::path &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, bytes.data(), bytes.size());
    // The close comes first in the test so that it also runs after a failed write, and its own
    // error counts as a failure too.
    return ::close(fd) == 0 && ok;
}

// Copies `length` body bytes of the connection to the file; false when they did not all arrive
// or could not be written.
bool streamBody(HttpConnection &connection, std::uint64_t length, int fd)
{
    std::vector<char> buffer(streamChunk);
    while (length > 0) {
        // Asks for no more than the segment still lacks, so bytes beyond it stay unread: 2.5 MiB
        // needs requests of 1, 1 and 0.5 MiB when each is filled. A length of 0 never gets here
        // and succeeds.
        const std::size_t n = connection.readBody(buffer.data(), std::size_t(std::min<std::uint64_t>(length, buffer.size())));
        if (n == 0 || !writeAll(fd, buffer.data(), n))
            return false;
        length -= n;
    }
    return true;
}

} // namespace

using Clock = std::chrono::steady_clock;

// Owns the document's descriptor, closed when the last shared pointer goes. `received` is both the
// document's length and the only offset the next segment may have.
struct JobStore::Session {
    int number = 0;
    int document = -1;
    std::uint64_t received = 0;
    bool busy = false;
    bool complete = false;   // its last segment has arrived
    Clock::time_point lastUse = Clock::now();
    ~Session()
    {
        if (document >= 0)
            ::close(document);
    }
};

JobStore::JobStore(fs::path folder, std::chrono::seconds expiry)
    : folder_(std::move(folder)), expiry_(expiry)
{
}

JobStore::~JobStore()
{
    if (logFile_ >= 0)
        ::close(logFile_);
}

bool JobStore::prepare(std::string *error)
{
    std::error_code code;
    fs::create_directories(folder_ / ".incoming", code);
    // Skipped after a failure, because a second call would overwrite the error code that the
    // message reports.
    if (!code)
        fs::create_directories(folder_ / "uploads", code);
    if (code) {
        *error = "cannot create the jobs folder " + folder_.string() + ": " + code.message();
        return false;
    }
    logFile_ = ::open((folder_ / "requests.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFile_ < 0) {
        *error = "cannot open " + (folder_ / "requests.log").string();
        return false;
    }
    return true;
}

void JobStore::log(const std::string &line)
{
    const std::string text = line + '\n';
    std::lock_guard lock(mutex_);
    writeAll(logFile_, text.data(), text.size());
}

fs::path JobStore::incomingFolder(int session) const
{
    return folder_ / ".incoming" / std::to_string(session);
}

// No timer runs this; openSession, claim and remove call it, so an idle session stays until one of
// them is next used. Busy sessions are passed over, however long their transfer takes.
void JobStore::expireIdleSessions()
{
    const Clock::time_point now = Clock::now();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (!it->second->busy && now - it->second->lastUse > expiry_) {
            std::error_code code;
            fs::remove_all(incomingFolder(it->first), code);
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

int JobStore::openSession(const std::string &printer, const std::string &ticket)
{
    int number;
    {
        std::lock_guard lock(mutex_);
        expireIdleSessions();
        number = nextSession_++;
    }
    // The files are made without the mutex. No other request can find the session meanwhile, since
    // it enters the map only after they all exist.
    const fs::path folder = incomingFolder(number);
    std::error_code code;
    fs::create_directories(folder, code);
    auto session = std::make_shared<Session>();
    session->number = number;
    session->document = ::open((folder / "document").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (code || session->document < 0 || !writeFile(folder / "ticket", ticket) || !writeFile(folder / "printer", printer))
        return -1;
    std::lock_guard lock(mutex_);
    sessions_[number] = session;
    return number;
}

std::shared_ptr<JobStore::Session> JobStore::claim(int number, bool *busy)
{
    std::lock_guard lock(mutex_);
    expireIdleSessions();
    const auto found = sessions_.find(number);
    *busy = found != sessions_.end() && found->second->busy;
    if (found == sessions_.end() || *busy)
        return nullptr;
    found->second->busy = true;
    return found->second;
}

void JobStore::release(const std::shared_ptr<Session> &session)
{
    std::lock_guard lock(mutex_);
    session->busy = false;
    // Idle time counts from the end of a request, so a slow transfer doesn't use up the expiry.
    session->lastUse = Clock::now();
}

JobStore::SegmentResult JobStore::receiveSegment(int number, std::uint64_t offset, std::uint64_t length, bool isLast,
                                                 HttpConnection &connection)
{
    bool busy = false;
    const std::shared_ptr<Session> session = claim(number, &busy);
    if (!session)
        return busy ? SegmentResult::Busy : SegmentResult::UnknownSession;
    // The offset check and the count are made by the one request that holds the session.
    SegmentResult result = SegmentResult::Stored;
    // With 3000 bytes received, a segment of 500 at offset 3000 brings the count to 3500; the same
    // segment sent again is then out of order. Such a segment is refused without reading its body.
    if (session->complete || offset != session->received) {
        result = SegmentResult::OutOfOrder;
    } else if (!streamBody(connection, length, session->document)) {
        // Keep the document as it was before this segment.
        if (::ftruncate(session->document, off_t(session->received)) != 0
            || ::lseek(session->document, off_t(session->received), SEEK_SET) < 0)
            result = SegmentResult::WriteFailed;
        else
            result = connection.bodyRemaining() > 0 ? SegmentResult::Incomplete : SegmentResult::WriteFailed;
    } else {
        // Counted only once the whole segment is written, so a failed one can be sent again at the
        // same offset.
        session->received += length;
        session->complete = isLast;
    }
    release(session);
    return result;
}

// Once erased under the mutex, the session can't be claimed again, which lets the callers move or
// delete its folder without holding the lock.
std::shared_ptr<JobStore::Session> JobStore::remove(int number, bool mustBeComplete)
{
    std::lock_guard lock(mutex_);
    expireIdleSessions();
    const auto found = sessions_.find(number);
    if (found == sessions_.end() || found->second->busy || (mustBeComplete && !found->second->complete))
        return nullptr;
    std::shared_ptr<Session> session = found->second;
    sessions_.erase(found);
    return session;
}

bool JobStore::finish(int number)
{
    if (!remove(number, true))
        return false;
    std::error_code code;
    fs::rename(incomingFolder(number), folder_ / ("job-" + std::to_string(number)), code);
    return !code;
}

bool JobStore::cancel(int number)
{
    if (!remove(number, false))
        return false;
    std::error_code code;
    fs::remove_all(incomingFolder(number), code);
    return true;
}

bool JobStore::receiveUpload(const std::string &name, HttpConnection &connection)
{
    // Received under a name of its own and renamed when whole: a short upload leaves nothing,
    // and an earlier upload of the name stays as it was until then.
    const fs::path path = folder_ / "uploads" / name;
    // mkstemp writes the real name over the X's, so `partial` names the file from then on. Lying
    // in the same folder as the target, it can be renamed in one step.
    std::string partial = (folder_ / "uploads" / ("." + name + ".XXXXXX")).string();
    const int fd = ::mkstemp(partial.data());
    if (fd < 0)
        return false;
    const bool ok = streamBody(connection, connection.bodyRemaining(), fd);
    const bool closed = ::close(fd) == 0;
    std::error_code code;
    // mkstemp creates the file for its owner only. The mode is widened before the rename, so the
    // final name doesn't appear with the narrower one.
    if (ok && closed && ::chmod(partial.c_str(), 0644) == 0)
        fs::rename(partial, path, code);
    if (!ok || !closed || code) {
        fs::remove(partial, code);
        return false;
    }
    return true;
}
