#pragma once

#include "Network.h"
#include "RunState.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// One PAP session as the job task speaks it: one command line at a time on standard input, some
// followed by a length line and that many bytes, each answered with 3 bytes on standard output
// ("OK\n" for success). The session is kept in a folder "session-N" of the sessions folder:
//   arguments   the run's arguments, one per line
//   pid         this process's id
//   commands    each command in order, with its length ("option 52", "rawdata 4096")
//   ticket      the bytes of every "option"
//   document    the bytes of every "rawdata"
// A command that breaks the protocol (a length line that is not a decimal number, a chunk over
// 4096 bytes, more data than "rawtag" announced) is answered "ERR", noted in commands with "!",
// and ends the run with status 2.
class InteractiveSession {
public:
    // printer is null when the network has no such printer: every "connect" is then refused.
    InteractiveSession(const Network::Printer *printer, int printerIndex, const RunState &state);
    ~InteractiveSession();

    // Runs the session until "close", the end of the input or a broken protocol; answers the
    // run's exit status.
    int run(const std::string &folder);

private:
    bool handle(const std::string &command);
    bool readPayload(std::uint64_t length, std::FILE *into);
    bool readLength(std::uint64_t *length);
    bool readLine(std::string *line, std::size_t maximum);
    bool fill();
    bool reply(const std::string &command, int occurrence, const std::string &normal);
    void note(const std::string &line);
    bool protocolError(const std::string &reason);

    const Network::Printer *printer_;
    int printerIndex_;
    const RunState &state_;
    std::map<std::string, int> occurrences_;
    bool connected_ = false;
    std::uint64_t announced_ = 0;
    std::uint64_t received_ = 0;
    bool sawTag_ = false;
    int exitStatus_ = 0;
    bool finished_ = false;
    std::string lastAnswer_;

    std::FILE *commands_ = nullptr;
    std::FILE *ticket_ = nullptr;
    std::FILE *document_ = nullptr;
    char input_[65536];
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
};
