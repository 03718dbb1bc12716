/*
 * Keeps counters and a log in files of one folder, so that separate processes can share them. Each
 * operation opens its file anew and lets a Descriptor close it on return. For the counters that
 * close also ends the lock, so reading, counting and rewriting form one step as seen by other
 * runs.
 */
#include "RunState.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Owns one file descriptor. Copying is ruled out because two owners would close the same number
// twice. A negative value, from a failed open, is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A write may take only part of the bytes or be interrupted by a signal, so it is repeated from
// where it stopped.
bool writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, size_t(got));
    }
}

} // namespace

// Only the last folder of the path is created, so a missing parent is an error. A folder left by
// an earlier run is fine.
bool RunState::prepare(std::string *error) const
{
    if (::mkdir(folder_.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    *error = "cannot create " + folder_ + ": " + std::strerror(errno);
    return false;
}

std::optional<long> RunState::takeNext(const std::string &counter) const
{
    // One line per counter: its name, a tab, its value. The file is rewritten in place under the
    // lock, which every run takes on the same file.
    const Descriptor file(::open((folder_ + "/state").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (file.get() < 0 || ::flock(file.get(), LOCK_EX) != 0)
        return std::nullopt;
    std::map<std::string, long> counters;
    std::istringstream lines(readAll(file.get()));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.rfind('\t');
        if (tab != std::string::npos)
            counters[line.substr(0, tab)] = std::strtol(line.c_str() + tab + 1, nullptr, 10);
    }
    // An unknown counter starts at 0. With "sessions" stored as 2, this returns 2 and the file
    // then holds 3.
    const long taken = counters[counter]++;
    std::string text;
    for (const auto &[name, value] : counters)
        text += name + "\t" + std::to_string(value) + "\n";
    // Reading left the offset at the end; without the seek, the write after truncation would leave
    // a gap of zero bytes before the text.
    if (::lseek(file.get(), 0, SEEK_SET) != 0 || ::ftruncate(file.get(), 0) != 0 || !writeAll(file.get(), text))
        return std::nullopt;
    return taken;
}

// O_APPEND puts each line at the current end of the file, even when other runs write too. If the
// log cannot be opened, the run goes on without it.
void RunState::log(const std::string &line) const
{
    const Descriptor file(::open((folder_ + "/runs.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (file.get() >= 0)
        writeAll(file.get(), line + "\n");
}
