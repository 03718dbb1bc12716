#include "SystemProxySettings.h"

#include <QUrl>

namespace {

QString variable(const QProcessEnvironment &environment, const QString &lowerName)
{
    const QString value = environment.value(lowerName);
    return value.isEmpty() ? environment.value(lowerName.toUpper()) : value;
}

} // namespace

SystemProxySettings SystemProxySettings::fromEnvironment(const QProcessEnvironment &environment)
{
    SystemProxySettings settings;
    QString proxy = variable(environment, QStringLiteral("http_proxy")).trimmed();
    if (proxy.isEmpty())
        return settings;
    if (!proxy.contains(QLatin1String("://")))
        proxy.prepend(QLatin1String("http://"));
    const QUrl url(proxy, QUrl::StrictMode);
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
            settings.httpEnable = 0;
            return settings;
        }
        if (!entry.isEmpty())
            exceptions.append(entry.startsWith(QLatin1Char('.')) ? QLatin1Char('*') + entry : entry);
    }
    settings.exceptionsList = exceptions;
    return settings;
}
