/*
 * Derives the HTTP proxy settings from environment variables and keeps the last result for the
 * whole process. current() collects the variables, compares them with those of the previous call
 * and has fromEnvironment() parse them only after a change. The parsing itself holds no state, so
 * it can be run on any environment.
 */
#include "SystemProxySettings.h"

#include <QUrl>

#include <mutex>

namespace {

QString variable(const QProcessEnvironment &environment, const QString &lowerName)
{
    const QString value = environment.value(lowerName);
    // The lower-case name wins, but when it is set to nothing the upper-case one is still
    // consulted.
    return value.isEmpty() ? environment.value(lowerName.toUpper()) : value;
}

} // namespace

SystemProxySettings SystemProxySettings::fromEnvironment(const QProcessEnvironment &environment)
{
    SystemProxySettings settings;
    QString proxy = variable(environment, QStringLiteral("http_proxy")).trimmed();
    if (proxy.isEmpty())
        return settings;
    // Without a scheme, QUrl would take the "proxy" of "proxy:3128" for the scheme and find no
    // host.
    if (!proxy.contains(QLatin1String("://")))
        proxy.prepend(QLatin1String("http://"));
    const QUrl url(proxy, QUrl::StrictMode);
    // An unusable address leaves the defaults, with the proxy off, and the exceptions are not
    // looked at.
    if (!url.isValid() || url.host().isEmpty())
        return settings;

    settings.httpProxy = url.host();
    settings.httpPort = url.port(defaultProxyPort);
    settings.httpEnable = 1;

    const QString noProxy = variable(environment, QStringLiteral("no_proxy"));
    if (noProxy.isEmpty())
        return settings;
    QStringList exceptions;
    for (const QString &raw : noProxy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        if (entry == QLatin1String("*")) {
            // Host and port stay filled in and the entries gathered so far are dropped, so
            // httpEnable has to be tested before the host is used.
            settings.httpEnable = 0;
            return settings;
        }
        if (!entry.isEmpty())
            exceptions.append(entry);
    }
    // A list of nothing but blanks and commas ends up present and empty, not absent.
    settings.exceptionsList = exceptions;
    return settings;
}

SystemProxySettings SystemProxySettings::current()
{
    // Four variables, not a copy of the whole environment, for every request; the settings are
    // made again only when one of them has changed.
    QProcessEnvironment environment;
    QStringList values;
    for (const char *name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"}) {
        const QString value = qEnvironmentVariable(name);
        values.append(value);
        if (!value.isEmpty())
            environment.insert(QString::fromLatin1(name), value);
    }
    static std::mutex mutex;
    // This starts with no elements while values has four, so the first call parses even when no
    // variable is set.
    static QStringList cachedValues;
    static SystemProxySettings cached;
    std::lock_guard lock(mutex);
    if (values != cachedValues) {
        cached = fromEnvironment(environment);
        cachedValues = values;
    }
    // The copy for the caller is made while the lock is still held.
    return cached;
}
