#include "JobStore.h"

#include "HttpConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t streamChunk = 1024 * 1024;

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
    return ::close(fd) == 0 && ok;
}

// Copies `length` body bytes of the connection to the file; false when they did not all arrive
// or could not be written.
bool streamBody(HttpConnection &connection, std::uint64_t length, int fd)
{
    std::vector<char> buffer(streamChunk);
    while (length > 0) {
        const std::size_t n = connection.readBody(buffer.data(), std::size_t(std::min<std::uint64_t>(length, buffer.size())));
        if (n == 0 || !writeAll(fd, buffer.data(), n))
            return false;
        length -= n;
    }
    return true;
}

} // namespace

struct JobStore::Session {
    int document = -1;
    std::uint64_t received = 0;
    ~Session()
    {
        if (document >= 0)
            ::close(document);
    }
};

JobStore::JobStore(fs::path folder)
    : folder_(std::move(folder))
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

int JobStore::openSession(const std::string &printer, const std::string &ticket)
{
    int number;
    {
        std::lock_guard lock(mutex_);
        number = nextSession_++;
    }
    const fs::path folder = incomingFolder(number);
    std::error_code code;
    fs::create_directories(folder, code);
    auto session = std::make_shared<Session>();
    session->document = ::open((folder / "document").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (code || session->document < 0 || !writeFile(folder / "ticket", ticket) || !writeFile(folder / "printer", printer))
        return -1;
    std::lock_guard lock(mutex_);
    sessions_[number] = session;
    return number;
}

std::shared_ptr<JobStore::Session> JobStore::takeSession(int session)
{
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(session);
    return found == sessions_.end() ? nullptr : found->second;
}

JobStore::SegmentResult JobStore::receiveSegment(int number, std::uint64_t offset, std::uint64_t length,
                                                 HttpConnection &connection)
{
    const std::shared_ptr<Session> session = takeSession(number);
    if (!session)
        return SegmentResult::UnknownSession;
    if (offset != session->received)
        return SegmentResult::OutOfOrder;
    if (!streamBody(connection, length, session->document)) {
        // Keep the document as it was before this segment.
        if (::ftruncate(session->document, off_t(session->received)) != 0
            || ::lseek(session->document, off_t(session->received), SEEK_SET) < 0)
            return SegmentResult::WriteFailed;
        return connection.bodyRemaining() > 0 ? SegmentResult::Incomplete : SegmentResult::WriteFailed;
    }
    session->received += length;
    return SegmentResult::Stored;
}

bool JobStore::finish(int number)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(number);
        if (found == sessions_.end())
            return false;
        session = found->second;
        sessions_.erase(found);
    }
    std::error_code code;
    fs::rename(incomingFolder(number), folder_ / ("job-" + std::to_string(number)), code);
    return !code;
}

bool JobStore::cancel(int number)
{
    {
        std::lock_guard lock(mutex_);
        if (sessions_.erase(number) == 0)
            return false;
    }
    std::error_code code;
    fs::remove_all(incomingFolder(number), code);
    return true;
}

bool JobStore::receiveUpload(const std::string &name, HttpConnection &connection)
{
    const fs::path path = folder_ / "uploads" / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    const bool ok = streamBody(connection, connection.bodyRemaining(), fd);
    return ::close(fd) == 0 && ok;
}
