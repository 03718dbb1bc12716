// The job protocol's reply parser, with the rules that read text from the same outside sources:
// the printer names of a printer list, the CGI URL of a destination's address, the proxy
// exception list (no_proxy) and the IPv6 expansion. The input is a reply body; read as lines, its first line is also a host and the
// others exception entries.
#include "NoProxyEntry.h"
#include "PrinterListQuery.h"
#include "SystemProxySettings.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <cstddef>
#include <cstdint>

using Cmd = VarnickHttpCmdExtensionMethods;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const HttpReply reply = Cmd::parseReply(bytes);
    for (auto it = reply.cbegin(); it != reply.cend(); ++it) {
        Cmd::replyInteger(reply, it.key(), -1);
        // A value ends where its line ended: no line end inside it, whatever was escaped.
        const QString value = it.value().chopped(it.value().isEmpty() ? 0 : 1);
        for (const QChar c : value) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
                __builtin_trap();
        }
        if (it.value().endsWith(QLatin1Char('\n')))
            __builtin_trap();
    }

    // Each printer name is one non-empty piece, without its separator, carriage return or
    // leading blanks.
    for (const QString &name : PrinterListQuery::_parsePrinters(reply.value(QStringLiteral("Y_PRINTER")))) {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\r')) || name.front().isSpace())
            __builtin_trap();
    }

    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    const QString host = lines.value(0);
    Cmd::ip6Normalization(host);
    Cmd::convertTo4Digit(host);
    SystemProxySettings settings;
    settings.httpEnable = 1;
    settings.httpProxy = QStringLiteral("proxy.invalid");
    settings.httpPort = 3128;
    settings.exceptionsList = lines.mid(1);
    for (const QString &entry : *settings.exceptionsList) {
        if (const auto parsed = NoProxyEntry::parse(entry))
            parsed->matches(host, 80);
    }
    if (const std::optional<QUrl> url = Cmd::varnickCgiUrl(host, nullptr))
        Cmd::usesProxy(*url, settings);
    return 0;
}
