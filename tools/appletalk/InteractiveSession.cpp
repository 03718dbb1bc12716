/*
 * Plays the printer's end of a session on standard input and output and records what it was sent.
 * run opens three files in the folder and then loops: readLine fetches a command, handle notes it
 * and takes its length and payload if it has them, and reply sends the answer, which the printer's
 * overrides may replace, delay or follow with a hang or exit. Commands and payloads share one
 * input buffer, refilled by fill, so each reader must leave the bytes after its own. A false from
 * handle ends the session.
 */
#include "InteractiveSession.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr std::uint64_t maximumChunk = 4096;
// The longest command and length line a session takes ("%llu" of the largest size: 20 digits).
constexpr std::size_t maximumCommand = 32;
constexpr std::size_t maximumLengthLine = 20;

// A write may take only part of the data, so the rest is sent in further rounds.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

[[noreturn]] void hangUntilKilled()
{
    for (;;)
        ::pause();
}

std::FILE *create(const std::string &path, bool buffered)
{
    std::FILE *file = std::fopen(path.c_str(), "wbe");
    // setvbuf has to come before the first use of the stream; the document gets 1 MiB.
    if (file && buffered)
        std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    return file;
}

} // namespace

InteractiveSession::InteractiveSession(const Network::Printer *printer, int printerIndex, const RunState &state)
    : printer_(printer), printerIndex_(printerIndex), state_(state)
{
}

InteractiveSession::~InteractiveSession()
{
    for (std::FILE *file : {commands_, ticket_, document_}) {
        if (file)
            std::fclose(file);
    }
}

int InteractiveSession::run(const std::string &folder)
{
    commands_ = create(folder + "/commands", false);
    ticket_ = create(folder + "/ticket", false);
    document_ = create(folder + "/document", true);
    if (!commands_ || !ticket_ || !document_)
        return 1;
    std::string command;
    while (!finished_ && readLine(&command, maximumCommand)) {
        if (!handle(command))
            break;
    }
    // A failed flush gives 1 even after a protocol error has set 2.
    if (std::fflush(document_) != 0 || std::fflush(ticket_) != 0)
        return 1;
    return exitStatus_;
}

bool InteractiveSession::handle(const std::string &command)
{
    // Counted before the command is judged, from 1 for each command text, so unknown commands
    // count too.
    const int occurrence = ++occurrences_[command];
    if (command == "connect") {
        note(command);
        const long attempt = state_.takeNext("connect." + std::to_string(printerIndex_)).value_or(0);
        // With refusedConnections at 2, attempts 0 and 1 are refused and attempt 2 connects.
        const bool refused = !printer_ || attempt < printer_->refusedConnections;
        connected_ = !refused;
        return reply(command, occurrence, refused ? "ERR" : "OK\n");
    }
    if (command == "header" || command == "lasttag" || command == "cancel" || command == "close") {
        note(command);
        const bool answered = reply(command, occurrence, connected_ ? "OK\n" : "ERR");
        // Compares what was sent, not what was normal: a close answered by anything but OK leaves
        // the session open.
        finished_ = command == "close" && lastAnswer_ == "OK\n";
        return answered;
    }
    if (command == "option" || command == "rawtag" || command == "rawdata") {
        std::uint64_t length = 0;
        // Length and payload are read even when not connected; otherwise those bytes would be
        // taken for commands.
        if (!readLength(&length))
            return false;
        note(command + " " + std::to_string(length));
        if (command == "option") {
            if (!readPayload(length, ticket_))
                return false;
        } else if (command == "rawtag") {
            announced_ = length;
            received_ = 0;
            sawTag_ = true;
        } else {
            if (!sawTag_)
                return protocolError("rawdata before rawtag");
            if (length > maximumChunk)
                return protocolError("a chunk of more than 4096 bytes");
            // With 5000 announced, chunks of 4096 and 904 fit and one more byte is refused, before
            // any of it reaches the document.
            if (received_ + length > announced_)
                return protocolError("more data than rawtag announced");
            if (!readPayload(length, document_))
                return false;
            received_ += length;
        }
        return reply(command, occurrence, connected_ ? "OK\n" : "ERR");
    }
    note(command);
    return reply(command, occurrence, "ERR");
}

bool InteractiveSession::reply(const std::string &command, int occurrence, const std::string &normal)
{
    std::string answer = normal;
    const Network::ReplyOverride *override = nullptr;
    if (printer_) {
        // The first match wins, so an entry for occurrence 0, which matches every time, hides
        // later ones for the same command.
        for (const Network::ReplyOverride &candidate : printer_->replies) {
            if (candidate.command == command && (candidate.occurrence == 0 || candidate.occurrence == occurrence)) {
                override = &candidate;
                break;
            }
        }
    }
    if (override) {
        std::this_thread::sleep_for(std::chrono::milliseconds(override->delayMilliseconds));
        answer = override->reply.value_or(normal);
    }
    // What is recorded is on disk before the answer goes out: a test that sees the answer sees
    // the session's files too (the document's as a whole once it has been sent).
    std::fflush(commands_);
    std::fflush(ticket_);
    if (command != "rawdata")
        std::fflush(document_);
    lastAnswer_ = answer;
    if (!writeAll(STDOUT_FILENO, answer.data(), answer.size()))
        return false;
    if (override && override->then == Network::ReplyOverride::Then::Hang)
        hangUntilKilled();
    if (override && override->then == Network::ReplyOverride::Then::Exit) {
        // _Exit runs no destructors and need not flush streams; after rawdata the document may
        // still be in its buffer.
        std::fflush(document_);
        std::fflush(ticket_);
        std::_Exit(3);
    }
    return true;
}

bool InteractiveSession::readLength(std::uint64_t *length)
{
    std::string line;
    // One byte of slack lets a 21-digit line through to the check below, whose message quotes it.
    if (!readLine(&line, maximumLengthLine + 1))
        return false;
    if (line.empty() || line.size() > maximumLengthLine || line.find_first_not_of("0123456789") != std::string::npos
        || (line.size() > 1 && line[0] == '0'))
        return protocolError("the length line \"" + line + "\" is not a decimal number");
    errno = 0;
    *length = std::strtoull(line.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return protocolError("the length line \"" + line + "\" is too large");
    return true;
}

bool InteractiveSession::readPayload(std::uint64_t length, std::FILE *into)
{
    while (length > 0) {
        if (inputStart_ == inputEnd_ && !fill())
            return false;
        // For 10 bytes with 4 buffered this takes 4, refills, then takes 6 and leaves the rest for
        // the next line.
        const std::size_t take = std::size_t(std::min<std::uint64_t>(length, inputEnd_ - inputStart_));
        if (std::fwrite(input_ + inputStart_, 1, take, into) != take)
            return false;
        inputStart_ += take;
        length -= take;
    }
    return true;
}

bool InteractiveSession::readLine(std::string *line, std::size_t maximum)
{
    line->clear();
    for (;;) {
        if (inputStart_ == inputEnd_ && !fill())
            return false;
        const char c = input_[inputStart_++];
        if (c == '\n')
            return true;
        if (line->size() == maximum)
            return protocolError("a line longer than " + std::to_string(maximum) + " bytes");
        line->push_back(c);
    }
}

// Call only with the buffer used up: it is overwritten from the start. End of input and read
// errors both give false.
bool InteractiveSession::fill()
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, input_, sizeof input_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        inputStart_ = 0;
        inputEnd_ = std::size_t(got);
        return true;
    }
}

void InteractiveSession::note(const std::string &line)
{
    std::fputs((line + "\n").c_str(), commands_);
}

// The answer goes out directly, so no override applies, and callers can return the false at once.
bool InteractiveSession::protocolError(const std::string &reason)
{
    note("! " + reason);
    std::fflush(commands_);
    writeAll(STDOUT_FILENO, "ERR", 3);
    exitStatus_ = 2;
    return false;
}
