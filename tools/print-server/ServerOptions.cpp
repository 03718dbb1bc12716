/*
 * Turns the command line into the fields of ServerOptions and stops at the first error with a
 * reason. Values are gathered in one pass; the listen address, the loopback rule and the printer
 * list are dealt with after it, so the order of the options doesn't matter. The address is parsed
 * without a name lookup and stored as a socket address with the length of its family.
 */
#include "ServerOptions.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>
#include <optional>

namespace {

// Empty parts are dropped: "A//B/" gives A and B, and an empty text gives no parts.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator the part runs to the end of the text; `start` then becomes
        // size + 1, which ends the loop.
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The whole text must be a number from 1 that fits an int. "5s" fails because parsing stops before
// the end, "0" because it is below 1.
std::optional<int> positive(const std::string &text)
{
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

bool isLoopback(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in &>(address).sin_addr.s_addr) >> 24) == 127;
    return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr);
}

bool parseListen(const std::string &text, ServerOptions &options, std::string *error)
{
    // The last colon is the one before the port, since an IPv6 address has colons of its own:
    // "[::1]:8080" splits into "[::1]" and "8080".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        *error = "--listen takes ADDRESS:PORT: " + text;
        return false;
    }
    std::string host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, failure] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || failure != std::errc() || end != portText.data() + portText.size() || port > 65535) {
        *error = "not a port: " + portText;
        return false;
    }
    // inet_pton takes numeric addresses only, so this one name is replaced by hand.
    if (host == "localhost")
        host = "127.0.0.1";
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        auto &v6 = reinterpret_cast<sockaddr_in6 &>(options.address);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(std::uint16_t(port));
        if (::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6.sin6_addr) == 1) {
            // The length is that of the family's own structure, not of the larger sockaddr_storage
            // that holds it.
            options.addressLength = sizeof v6;
            return true;
        }
    } else {
        auto &v4 = reinterpret_cast<sockaddr_in &>(options.address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(std::uint16_t(port));
        if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
            options.addressLength = sizeof v4;
            return true;
        }
    }
    *error = "not a numeric address (IPv6 in brackets): " + host;
    return false;
}

} // namespace

bool ServerOptions::parse(int argc, char **argv, std::string *error)
{
    std::string listen;
    std::string printerList = defaultPrinters;
    bool allowNonLoopback = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // False for the last argument, so an option that lacks its value falls through to the
        // final branch and is reported there.
        const bool hasValue = i + 1 < argc;
        if (option == "--allow-non-loopback") {
            allowNonLoopback = true;
        } else if (hasValue && option == "--listen") {
            listen = argv[++i];
        } else if (hasValue && option == "--jobs") {
            jobsFolder = argv[++i];
        } else if (hasValue && option == "--printers") {
            printerList = argv[++i];
        } else if (hasValue && option == "--fault") {
            faults.emplace_back(argv[++i]);
        } else if (option == "--no-content-length") {
            replyWithoutLength = true;
        } else if (hasValue && (option == "--session-expiry" || option == "--max-connections")) {
            // The index moves on to the value here, which is why the message below can quote
            // argv[i].
            const std::optional<int> value = positive(argv[++i]);
            if (!value) {
                *error = option + " takes a number from 1: " + argv[i];
                return false;
            }
            (option == "--session-expiry" ? sessionExpirySeconds : maxConnections) = *value;
        } else if (hasValue && option == "--soap-replies") {
            soapReplies = argv[++i];
        } else {
            *error = "unknown option or missing value: " + option;
            return false;
        }
    }
    if (listen.empty() || jobsFolder.empty()) {
        *error = "--listen and --jobs are required";
        return false;
    }
    if (!parseListen(listen, *this, error))
        return false;
    // Checked after the loop so that --allow-non-loopback works before or after --listen.
    if (!allowNonLoopback && !isLoopback(address)) {
        *error = "refusing to listen outside the loopback range (" + listen + "); --allow-non-loopback permits it";
        return false;
    }
    printers = split(printerList, '/');
    return true;
}

std::string ServerOptions::usage()
{
    return "usage: print-server --listen ADDRESS:PORT --jobs FOLDER [--printers A/B/...] "
           "[--fault COMMAND:KIND[=VALUE][@N]]... [--soap-replies FOLDER] [--no-content-length] "
           "[--session-expiry SECONDS] [--max-connections N] [--allow-non-loopback]\n";
}
