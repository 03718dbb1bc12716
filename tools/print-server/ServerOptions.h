#pragma once

#include <string>
#include <vector>

#include <sys/socket.h>

// The command line of `print-server`:
//   --listen ADDRESS:PORT   where the job CGI listens (IPv4, "localhost" or [IPv6]; port 0
//                           takes a free one); only loopback addresses unless
//   --allow-non-loopback    is given
//   --jobs FOLDER           where received jobs are stored
//   --printers LIST         the printer names, separated by "/" (default
//                           "PX100-Press1/PX200-Press2": each begins with a product code of the
//                           sample product table, as a real server's printers do)
//   --fault SPEC            a fault to inject (repeatable; see FaultPlan)
//   --no-content-length     replies announce no length: the end of the connection ends them
//   --session-expiry S      a session without a request for S seconds is dropped (default 900)
//   --max-connections N     connections served at once; more are refused (default 64)
//   --soap-replies FOLDER   the resource-list service's reply fixtures (default: soap-replies
//                           next to the executable)
struct ServerOptions {
    static constexpr const char *defaultPrinters = "PX100-Press1/PX200-Press2";

    sockaddr_storage address{};
    socklen_t addressLength = 0;
    std::string jobsFolder;
    std::vector<std::string> printers;
    std::vector<std::string> faults;
    bool replyWithoutLength = false;
    int sessionExpirySeconds = 900;
    int maxConnections = 64;
    std::string soapReplies;

    // The options of the command line; false (with the reason) when they are not usable.
    bool parse(int argc, char **argv, std::string *error);
    static std::string usage();
};
