#pragma once

#include "ServiceBrowser.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

struct AvahiClient;
struct AvahiDomainBrowser;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;
struct AvahiThreadedPoll;

// The service browser over the avahi daemon (libavahi-client). The client runs its own poll
// thread; what its callbacks learn is handed to the main thread, and every call into the
// client from the main thread holds the poll's lock.
class AvahiBrowser : public ServiceBrowser {
    Q_OBJECT
public:
    explicit AvahiBrowser(QObject *parent = nullptr);
    ~AvahiBrowser() override;

    void searchForServicesOfType(const QString &type) override;
    void resolve(const Service &service, int timeoutMs) override;

private:
    class PollLock;
    struct Pending {
        Service service;
        AvahiServiceResolver *resolver = nullptr;
    };

    // Poll thread.
    void browseDomain(const QString &domain);
    void domainReported(const QString &domain);
    void serviceReported(const Service &service);
    void searchFailed(const QString &reason);
    // The client's callbacks, which carry the client's own types.
    struct Callbacks;
    friend struct Callbacks;

    // Main thread.
    void finishResolving(quint64 id, const QString &hostName, bool resolved);

    AvahiThreadedPoll *poll_ = nullptr;
    AvahiClient *client_ = nullptr;
    QString failure_;
    QString type_;
    // Poll thread, or under the poll's lock.
    QSet<QString> browsedDomains_;
    std::vector<Service> reported_;
    std::map<quint64, Pending> pending_;
    quint64 nextId_ = 1;
};
