/*
 * Parses one no_proxy entry into a kind with its data, then matches hosts against it. parse splits
 * off the port and tries the forms from strictest to loosest: range, address, and finally name.
 * matches checks the port before the host, and compares only the fields that belong to the kind.
 */
#include "NoProxyEntry.h"

namespace {

QString canonicalName(QString name)
{
    name = name.toLower();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// The port after the last ":" of "name:port" or "[address]:port"; the text before it in *host.
// -1 when the entry names no port (an IPv6 address without brackets holds several ":").
int splitPort(QString text, QString *host)
{
    if (text.startsWith(QLatin1Char('['))) {
        // For "[::1]:631" the bracket closes at 4, so the host is the 3 characters "::1" and the
        // rest is ":631". Without a closing bracket everything after "[" is the host.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        *host = text.mid(1, close < 0 ? -1 : close - 1);
        const QString rest = close < 0 ? QString() : text.mid(close + 1);
        bool ok = false;
        const int port = rest.startsWith(QLatin1Char(':')) ? rest.mid(1).toInt(&ok) : -1;
        return ok ? port : -1;
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0 && colon == text.lastIndexOf(QLatin1Char(':'))) {
        bool ok = false;
        const int port = text.mid(colon + 1).toInt(&ok);
        // When the text after the colon is not a number, the whole entry stays the host.
        if (ok) {
            *host = text.left(colon);
            return port;
        }
    }
    *host = text;
    return -1;
}

} // namespace

std::optional<NoProxyEntry> NoProxyEntry::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    NoProxyEntry entry;
    if (trimmed == QLatin1String("*")) {
        entry.kind_ = Kind::EveryHost;
        return entry;
    }
    QString host;
    entry.port_ = splitPort(trimmed, &host);
    if (host.contains(QLatin1Char('/'))) {
        const QPair<QHostAddress, int> range = QHostAddress::parseSubnet(host);
        if (!range.first.isNull()) {
            entry.kind_ = Kind::Range;
            entry.address_ = range.first;
            entry.prefixLength_ = range.second;
            return entry;
        }
    }
    if (QHostAddress address(host); !address.isNull()) {
        entry.kind_ = Kind::Address;
        entry.address_ = address;
        return entry;
    }
    // Removes only the "*"; the loop below takes the dot.
    if (host.startsWith(QLatin1String("*.")))
        host.remove(0, 1);
    while (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    entry.name_ = canonicalName(host);
    // An entry such as "." has nothing left; an empty name must not get through to the suffix test
    // in matches.
    if (entry.name_.isEmpty())
        return std::nullopt;
    return entry;
}

bool NoProxyEntry::matches(const QString &host, int port) const
{
    if (kind_ == Kind::EveryHost)
        return true;
    if (port_ >= 0 && port != port_)
        return false;
    if (kind_ == Kind::Name) {
        const QString name = canonicalName(host);
        // The added dot keeps the match on a label boundary: "example.com" covers "a.example.com"
        // but not "myexample.com".
        return name == name_ || name.endsWith(QLatin1Char('.') + name_);
    }
    QHostAddress address(host);
    // Host names are not resolved, so one never matches an address or range entry.
    if (address.isNull())
        return false;
    // Zones (fe80::1%eth0) do not take part in the comparison.
    address.setScopeId(QString());
    if (kind_ == Kind::Address) {
        QHostAddress wanted = address_;
        wanted.setScopeId(QString());
        return address.isEqual(wanted, QHostAddress::TolerantConversion);
    }
    return address.isInSubnet(address_, prefixLength_);
}
