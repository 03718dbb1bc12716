/*
 * Runs the SOAP service on the job CGI's address but on a fixed port, with a listener thread of
 * its own. A failed bind is returned as text for the start-up line and doesn't stop the program.
 */
#include "SoapEndpoint.h"

#include "ServerOptions.h"

#include <libxml/parser.h>
#include <netinet/in.h>

#include <thread>

SoapEndpoint::SoapEndpoint(const ServerOptions &options, FaultPlan &faults, JobStore &store)
    : options_(options),
      service_(options.soapReplies.empty() ? defaultRepliesFolder() : std::filesystem::path(options.soapReplies), faults,
               store),
      listener_({&service_})
{
    // libxml2's globals are set up once, here on the main thread, before any connection thread
    // parses a request.
    xmlInitParser();
}

std::string SoapEndpoint::start()
{
    // Works on a copy, so the port in the options stays that of the job CGI.
    sockaddr_storage address = options_.address;
    if (address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6 &>(address).sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in &>(address).sin_port = htons(port);
    std::string error;
    if (!listener_.listen(address, options_.addressLength, &error))
        return " (resource lists not served: " + error + ")";
    // The detached thread keeps using this object, which must therefore outlive it.
    std::thread([this] { listener_.run(); }).detach();
    return ", resource lists on " + listener_.boundAddress();
}

std::filesystem::path SoapEndpoint::defaultRepliesFolder()
{
    std::error_code error;
    // If the link can't be read the path is empty, and the result is "soap-replies" relative to
    // the working directory.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return executable.parent_path() / "soap-replies";
}
