#pragma once

#include "ServiceBrowser.h"

#include <QStringList>

#include <vector>

// A service browser whose network is the test: it records what it was asked, and the test says
// what it finds and resolves.
class FakeServiceBrowser : public ServiceBrowser {
public:
    void searchForServicesOfType(const QString &type) override { searchedTypes.append(type); }
    void resolve(const Service &service, int timeoutMs) override
    {
        resolving.push_back(service);
        resolveTimeouts.push_back(timeoutMs);
    }

    void find(const Service &service) { emit serviceFound(service); }
    void answer(const Service &service, const QString &hostName) { emit serviceResolved(service, hostName); }
    void giveUp(const Service &service) { emit serviceDidNotResolve(service); }
    void fail(const QString &reason) { emit didNotSearch(reason); }

    QStringList searchedTypes;
    std::vector<Service> resolving;
    std::vector<int> resolveTimeouts;
};
