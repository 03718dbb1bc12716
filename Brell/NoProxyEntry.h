#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// One entry of the `no_proxy` list, read as users write it:
//   "localhost", "print.example.com"   that host, and every host inside it as a domain
//   ".example.com", "*.example.com"    the same (the leading dot or "*." adds nothing)
//   "host:port", "[::1]:631"           that host on that port only
//   "192.168.0.5", "fe80::1"           that address (an IPv6 address in any of its forms)
//   "10.0.0.0/8", "fe80::/10"          every address of the range
//   "*"                                every host
// Names compare without regard to case and without a trailing dot.
class NoProxyEntry {
public:
    // Nothing for an empty entry.
    static std::optional<NoProxyEntry> parse(const QString &text);

    bool isEveryHost() const { return kind_ == Kind::EveryHost; }
    // Whether a request to the host (a name, or an address without brackets) and port goes
    // direct by this entry.
    bool matches(const QString &host, int port) const;

private:
    enum class Kind { EveryHost, Name, Address, Range };
    NoProxyEntry() = default;

    Kind kind_ = Kind::Name;
    QString name_;
    QHostAddress address_;
    int prefixLength_ = -1;
    int port_ = -1;   // -1: every port
};
