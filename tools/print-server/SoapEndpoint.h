#pragma once

#include "HttpListener.h"
#include "SoapService.h"

#include <filesystem>
#include <string>

struct ServerOptions;

// The resource-list service's own listener: port 8888 of the address the job CGI listens on,
// served on a thread of its own. When the port is taken on that address the simulator still
// serves the job CGI, and says so.
class SoapEndpoint {
public:
    static constexpr unsigned short port = 8888;

    SoapEndpoint(const ServerOptions &options, FaultPlan &faults, JobStore &store);
    // Binds and starts serving; the text for the simulator's first line: ", resource lists on
    // ADDRESS:8888", or " (resource lists not served: REASON)".
    std::string start();

    // The replies folder shipped next to the executable.
    static std::filesystem::path defaultRepliesFolder();

private:
    const ServerOptions &options_;
    SoapService service_;
    HttpListener listener_;
};
