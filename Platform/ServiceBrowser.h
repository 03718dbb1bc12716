#pragma once

#include "PlatformExport.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

// Finds the services that hosts announce on the network (DNS service discovery) and resolves
// them to a host name. Every signal arrives on the main thread; the browser is made and used on
// the main thread.
class PLATFORM_EXPORT ServiceBrowser : public QObject {
    Q_OBJECT
public:
    struct Service {
        QString name;
        QString type;
        QString domain;
        bool operator==(const Service &other) const = default;
    };

    using QObject::QObject;
    ~ServiceBrowser() override;

    // The browser of this system (the avahi daemon on the system bus).
    static std::unique_ptr<ServiceBrowser> makeSystemBrowser();

    // Starts looking for services of TYPE (as "_http._tcp"): in the default domain first, then in
    // every browsable domain reported, each domain once.
    virtual void searchForServicesOfType(const QString &type) = 0;
    // Asks for the host name of SERVICE: serviceResolved or serviceDidNotResolve follows, the
    // latter at the latest after TIMEOUTMS.
    virtual void resolve(const Service &service, int timeoutMs) = 0;

signals:
    void domainFound(const QString &domain);
    void serviceFound(const ServiceBrowser::Service &service);
    void serviceResolved(const ServiceBrowser::Service &service, const QString &hostName);
    void serviceDidNotResolve(const ServiceBrowser::Service &service);
    // The search could not start or ended (no daemon, the daemon went away); REASON says why.
    void didNotSearch(const QString &reason);
};

Q_DECLARE_METATYPE(ServiceBrowser::Service)
