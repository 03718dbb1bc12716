/*
 * Searches for network services through avahi's client library, whose callbacks run on a poll
 * thread of their own, and reports outcomes as signals on the main thread. A search browses the
 * default domain, then adds a service browser for each further domain the domain browser reports.
 * Resolving keeps a numbered entry per request; the resolver's answer or the timeout, whichever
 * comes first, removes the entry and emits the signal. The sets of domains, services and pending
 * entries change on the poll thread or under the poll's lock. A failure during construction is
 * kept in failure_ and answers later calls.
 */
#include "AvahiServiceBrowser.h"

#include "Console.h"

#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

// Holds the poll's lock: the client may only be called from the main thread while its poll
// thread is kept out.
class AvahiBrowser::PollLock {
public:
    // Not to be taken inside a client callback: the poll thread already holds the lock while it
    // dispatches. That is why browseDomain and searchFailed, which both threads reach, do not lock
    // for themselves.
    explicit PollLock(AvahiThreadedPoll *poll) : poll_(poll) { avahi_threaded_poll_lock(poll_); }
    ~PollLock() { avahi_threaded_poll_unlock(poll_); }
    PollLock(const PollLock &) = delete;
    PollLock &operator=(const PollLock &) = delete;

private:
    AvahiThreadedPoll *poll_;
};

namespace {

// The client keeps just its latest error, so this is called right after the failing call, before
// another one replaces it.
QString clientError(AvahiClient *client)
{
    return QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
}

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

struct AvahiBrowser::Callbacks {
    static void clientState(AvahiClient *client, AvahiClientState state, void *self)
    {
        // avahi_client_new can call this before it returns, while client_ is still null, so the
        // error is read from the client passed in.
        if (state == AVAHI_CLIENT_FAILURE)
            static_cast<AvahiBrowser *>(self)->searchFailed(clientError(client));
    }

    static void domain(AvahiDomainBrowser *browser, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                       const char *domain, AvahiLookupResultFlags, void *self)
    {
        auto *owner = static_cast<AvahiBrowser *>(self);
        // Removals and the end-of-batch events fall through both branches.
        if (event == AVAHI_BROWSER_NEW && domain)
            owner->domainReported(text(domain));
        else if (event == AVAHI_BROWSER_FAILURE)
            owner->searchFailed(clientError(avahi_domain_browser_get_client(browser)));
    }

    static void service(AvahiServiceBrowser *browser, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                        const char *name, const char *type, const char *domain, AvahiLookupResultFlags, void *self)
    {
        auto *owner = static_cast<AvahiBrowser *>(self);
        if (event == AVAHI_BROWSER_NEW && name && type && domain)
            owner->serviceReported({text(name), text(type), text(domain)});
        else if (event == AVAHI_BROWSER_FAILURE)
            owner->searchFailed(clientError(avahi_service_browser_get_client(browser)));
    }

    static void resolved(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char *, const char *, const char *, const char *hostName, const AvahiAddress *,
                         uint16_t, AvahiStringList *, AvahiLookupResultFlags, void *self)
    {
        auto *owner = static_cast<AvahiBrowser *>(self);
        quint64 id = 0;
        // The entry is looked up by resolver, but its number is what travels on: a freed
        // resolver's address may be used again, a number is not. If nothing matches, id stays 0,
        // which no entry has, and finishResolving does nothing.
        for (const auto &[pendingId, pending] : owner->pending_) {
            if (pending.resolver == resolver)
                id = pendingId;
        }
        const bool found = event == AVAHI_RESOLVER_FOUND;
        const QString host = found ? text(hostName) : QString();
        // Queued because finishResolving takes the poll's lock and frees this very resolver,
        // neither of which may happen inside its callback.
        QMetaObject::invokeMethod(
            owner, [owner, id, host, found] { owner->finishResolving(id, host, found); }, Qt::QueuedConnection);
    }
};

ServiceBrowser::~ServiceBrowser() = default;

std::unique_ptr<ServiceBrowser> ServiceBrowser::makeSystemBrowser()
{
    return std::make_unique<AvahiBrowser>();
}

AvahiBrowser::AvahiBrowser(QObject *parent) : ServiceBrowser(parent)
{
    poll_ = avahi_threaded_poll_new();
    if (!poll_) {
        failure_ = QStringLiteral("the browser's poll could not be made");
        return;
    }
    int error = 0;
    // With no flags set, creation fails when the daemon is not running, instead of waiting for it.
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), &Callbacks::clientState, this,
                               &error);
    if (!client_) {
        failure_ = QString::fromUtf8(avahi_strerror(error));
        return;
    }
    // Started last, so the poll thread cannot call back before client_ is set.
    if (avahi_threaded_poll_start(poll_) < 0)
        failure_ = QStringLiteral("the browser's poll thread could not start");
}

AvahiBrowser::~AvahiBrowser()
{
    // The order matters: stopping ends the poll thread, so no callback runs during the teardown,
    // and the client goes before the poll that its watches and timers belong to.
    if (poll_)
        avahi_threaded_poll_stop(poll_);
    // Frees the browsers and resolvers with it.
    if (client_)
        avahi_client_free(client_);
    if (poll_)
        avahi_threaded_poll_free(poll_);
}

void AvahiBrowser::searchForServicesOfType(const QString &type)
{
    if (!failure_.isEmpty()) {
        const QString reason = failure_;
        // Queued like every other outcome, so the signal comes after this call has returned.
        QMetaObject::invokeMethod(this, [this, reason] { emit didNotSearch(reason); }, Qt::QueuedConnection);
        return;
    }
    const PollLock lock(poll_);
    // Set before any browsing, as browseDomain reads it, later also on the poll thread.
    type_ = type;
    // Printers announce themselves in the default domain, which the domain browser never reports.
    browseDomain(text(avahi_client_get_domain_name(client_)));
    if (!avahi_domain_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, nullptr, AVAHI_DOMAIN_BROWSER_BROWSE,
                                  AvahiLookupFlags(0), &Callbacks::domain, this))
        searchFailed(clientError(client_));
}

void AvahiBrowser::browseDomain(const QString &domain)
{
    if (browsedDomains_.contains(domain))
        return;
    // Recorded before the browser is made: a domain reported once per interface gets one browser,
    // and one that failed is not tried again.
    browsedDomains_.insert(domain);
    const QByteArray type = type_.toUtf8();
    const QByteArray name = domain.toUtf8();
    if (!avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(),
                                   name.isEmpty() ? nullptr : name.constData(), AvahiLookupFlags(0),
                                   &Callbacks::service, this))
        searchFailed(clientError(client_));
}

void AvahiBrowser::domainReported(const QString &domain)
{
    // Asked first, because browseDomain adds the domain. The default domain is in the set from the
    // start of the search, so it is not signalled.
    const bool isNew = !browsedDomains_.contains(domain);
    browseDomain(domain);
    if (isNew)
        QMetaObject::invokeMethod(this, [this, domain] { emit domainFound(domain); }, Qt::QueuedConnection);
}

void AvahiBrowser::serviceReported(const Service &service)
{
    // A service announced on several interfaces or protocols is one service.
    for (const Service &known : reported_) {
        if (known == service)
            return;
    }
    // Entries stay for good, so a service that goes away and comes back is not signalled a second
    // time.
    reported_.push_back(service);
    QMetaObject::invokeMethod(this, [this, service] { emit serviceFound(service); }, Qt::QueuedConnection);
}

void AvahiBrowser::searchFailed(const QString &reason)
{
    QMetaObject::invokeMethod(this, [this, reason] { emit didNotSearch(reason); }, Qt::QueuedConnection);
}

void AvahiBrowser::resolve(const Service &service, int timeoutMs)
{
    // Numbers start at 1, so 0 means that no entry was made and leads to the failure signal below.
    quint64 id = 0;
    if (failure_.isEmpty()) {
        const PollLock lock(poll_);
        id = nextId_++;
        const QByteArray name = service.name.toUtf8();
        const QByteArray type = service.type.toUtf8();
        const QByteArray domain = service.domain.toUtf8();
        // The entry is in place before the resolver can call back.
        pending_[id].service = service;
        pending_[id].resolver = avahi_service_resolver_new(
            client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.constData(), type.constData(), domain.constData(),
            AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &Callbacks::resolved, this);
        if (!pending_[id].resolver)
            pending_.erase(id);
    }
    // Read without the lock: entries are added and removed on this thread alone, and the poll
    // thread just reads them.
    if (!pending_.count(id)) {
        QMetaObject::invokeMethod(this, [this, service] { emit serviceDidNotResolve(service); }, Qt::QueuedConnection);
        return;
    }
    // The timer is not cancelled by an answer. With a timeout of 5000 and an answer after 200 ms,
    // the later call finds no entry and returns.
    QTimer::singleShot(timeoutMs, this, [this, id] { finishResolving(id, QString(), false); });
}

void AvahiBrowser::finishResolving(quint64 id, const QString &hostName, bool resolved)
{
    Service service;
    {
        // Released before the signals below: a slot that calls resolve() would otherwise wait for
        // a lock its own thread holds.
        const PollLock lock(poll_);
        const auto pending = pending_.find(id);
        if (pending == pending_.end())
            return;   // answered already, or given up on
        service = pending->second.service;
        avahi_service_resolver_free(pending->second.resolver);
        pending_.erase(pending);
    }
    if (resolved)
        emit serviceResolved(service, hostName);
    else
        emit serviceDidNotResolve(service);
}
