#pragma once

#include <string>
#include <vector>

#include <sys/socket.h>

// The command line of `print-server`:
//   --listen ADDRESS:PORT   where the job CGI listens (IPv4, "localhost" or [IPv6]; port 0
//                           takes a free one); only loopback addresses unless
//   --allow-non-loopback    is given
//   --jobs FOLDER           where received jobs are stored
//   --printers LIST         the printer names, separated by "/" (default "VN-Press1/VN-Press2")
//   --fault SPEC            a fault to inject (repeatable; see FaultPlan)
//   --soap-replies FOLDER   the resource-list service's reply fixtures (default: soap-replies
//                           next to the executable)
struct ServerOptions {
    static constexpr const char *defaultPrinters = "VN-Press1/VN-Press2";

    sockaddr_storage address{};
    socklen_t addressLength = 0;
    std::string jobsFolder;
    std::vector<std::string> printers;
    std::vector<std::string> faults;
    std::string soapReplies;

    // The options of the command line; false (with the reason) when they are not usable.
    bool parse(int argc, char **argv, std::string *error);
    static std::string usage();
};
