#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The system's HTTP proxy settings as the proxy rule reads them: the four keys "HTTPEnable",
// "HTTPProxy", "HTTPPort" and "ExceptionsList". On this platform they come from the
// environment: `http_proxy` (or `HTTP_PROXY`) names the proxy, `no_proxy` (or `NO_PROXY`) the
// hosts that are reached directly.
struct SystemProxySettings {
    int httpEnable = 0;                        // "HTTPEnable": 1 when a proxy is set
    QString httpProxy;                         // "HTTPProxy": the proxy's host
    int httpPort = 0;                          // "HTTPPort"
    std::optional<QStringList> exceptionsList; // "ExceptionsList"; absent without `no_proxy`

    // The proxy port when `http_proxy` names none: the default port of its "http" scheme.
    static constexpr int defaultProxyPort = 80;

    // `http_proxy` is "[http://]HOST[:PORT][/]" (user information is dropped: no request
    // carries credentials). `no_proxy` is a comma-separated list of entries as users write them
    // (NoProxyEntry), kept as written; "*" alone turns the proxy off for every host.
    static SystemProxySettings fromEnvironment(const QProcessEnvironment &environment);
    // The settings of this process's environment now. Thread-safe.
    static SystemProxySettings current();
};
