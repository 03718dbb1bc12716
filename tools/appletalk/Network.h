#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The AppleTalk network this tool pretends to see, read from the property list that the
// environment variable VARNICK_APPLETALK_NETWORK names (README.md describes the keys).
struct Network {
    // What one session command answers instead of "OK\n".
    struct ReplyOverride {
        std::string command;            // "connect", "rawdata", ...
        int occurrence = 0;             // the Nth such command of a session (from 1); 0: every one
        std::optional<std::string> reply;   // the bytes written (maybe fewer than 3, or none)
        enum class Then { Continue, Hang, Exit } then = Then::Continue;
        int delayMilliseconds = 0;
    };
    // One status run's answer: a status line (exit status 0) or an exit status without output.
    using Status = std::variant<std::string, int>;

    struct Printer {
        std::string object;
        std::string type;
        std::string zone;
        int deviceType = 0;
        int deviceSubType = 0;
        std::vector<Status> statuses;   // one per status run, the last one repeated
        int refusedConnections = 0;     // this many "connect" are answered "ERR" first
        std::vector<ReplyOverride> replies;
    };
    // How every run of one mode behaves instead of answering from the network.
    struct RunBehaviour {
        std::optional<int> exitStatus;
        std::optional<std::string> output;  // written instead of the answer
        bool hang = false;                  // never ends (until killed)
        int delayMilliseconds = 0;
    };

    std::string myZone;
    std::vector<std::string> zones;
    std::vector<Printer> printers;
    std::map<std::string, RunBehaviour> runs;   // by mode name ("myzone", "papstatus", ...)
    std::string sessionsFolder;                 // where sessions and the run log are kept

    // Reads the file; nothing (and the reason) when it is not a network of the documented form.
    static std::optional<Network> read(const std::string &path, std::string *error);

    // The printer the run names, by object, type and zone exactly ("*" is the local zone).
    const Printer *findPrinter(const std::string &object, const std::string &type, const std::string &zone) const;
    // The printers an NBP lookup finds: "=" matches every object or type; "*" is the local zone.
    std::vector<const Printer *> lookup(const std::string &object, const std::string &type, const std::string &zone,
                                        int maximum) const;
    const RunBehaviour *behaviourOf(const std::string &mode) const;

private:
    std::string resolveZone(const std::string &zone) const;
};
