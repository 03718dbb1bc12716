#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A fault the simulator injects into its answer to one command.
struct Fault {
    enum class Kind {
        Silent,    // read the request, never answer; wait until the client gives up
        Status,    // answer with the HTTP status `value`
        Result,    // answer Y_RESULT=`value`
        IsStart,   // answer Y_RESULT=0 and Y_ISSTART=`value`
        Reset,     // close the connection with a reset (a segment: after half of its bytes)
        Delay,     // answer normally after `value` milliseconds
        Stall,     // answer Y_RESULT=0 short of the length announced, then nothing more
        // Resource-list (SOAP) answers:
        SoapFault, // HTTP 500 with a SOAP fault
        Refuse,    // the reply's status names a failure
        Truncate,  // only the first half of the reply
        Malformed, // a body that is not XML
    };
    Kind kind;
    int value = 0;
};

// The faults asked for on the command line, each "COMMAND:KIND[=VALUE][@N]": KIND is silent,
// status=CODE, result=CODE, isstart=VALUE, reset, delay=MS or stall; @N limits it to the Nth request
// of that command (counting from 1), without it every request of the command gets it.
// Thread-safe: connections ask it concurrently.
class FaultPlan {
public:
    // Adds one fault; false (with the reason in *error) when the text is not a fault.
    bool add(const std::string &spec, std::string *error);
    // Counts this request of the command and answers its fault, if any.
    std::optional<Fault> next(const std::string &command);

private:
    struct Entry {
        std::string command;
        Fault fault;
        int occurrence = 0; // 0: every request
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::map<std::string, int> counts_;
};
