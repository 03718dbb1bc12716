// The avahi functions the service browser calls, opened on the first call (see LazyLibrary.h): a
// start that never browses for servers loads none of avahi and the bus library it pulls in. None
// of them is a macro or takes variadic arguments; the callbacks handed over are the browser's own
// and are called by avahi's poll thread as before. These entry points are not exported from the
// Platform library, so the client library's own calls into the common one bind to the real ones.
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include "LazyLibrary.h"

namespace {

// The event loop and the error texts.
LazyLibrary &libavahiCommon()
{
    static LazyLibrary library("libavahi-common.so.3");
    return library;
}

// The client of the daemon: browsers and resolvers.
LazyLibrary &libavahiClient()
{
    static LazyLibrary library("libavahi-client.so.3");
    return library;
}

} // namespace

#define REAL(library, name) static const auto real = library().function<decltype(&name)>(#name)

AvahiThreadedPoll *avahi_threaded_poll_new()
{
    REAL(libavahiCommon, avahi_threaded_poll_new);
    return real();
}

void avahi_threaded_poll_free(AvahiThreadedPoll *poll)
{
    REAL(libavahiCommon, avahi_threaded_poll_free);
    real(poll);
}

const AvahiPoll *avahi_threaded_poll_get(AvahiThreadedPoll *poll)
{
    REAL(libavahiCommon, avahi_threaded_poll_get);
    return real(poll);
}

int avahi_threaded_poll_start(AvahiThreadedPoll *poll)
{
    REAL(libavahiCommon, avahi_threaded_poll_start);
    return real(poll);
}

int avahi_threaded_poll_stop(AvahiThreadedPoll *poll)
{
    REAL(libavahiCommon, avahi_threaded_poll_stop);
    return real(poll);
}

void avahi_threaded_poll_lock(AvahiThreadedPoll *poll)
{
    REAL(libavahiCommon, avahi_threaded_poll_lock);
    real(poll);
}

void avahi_threaded_poll_unlock(AvahiThreadedPoll *poll)
{
    REAL(libavahiCommon, avahi_threaded_poll_unlock);
    real(poll);
}

const char *avahi_strerror(int error)
{
    REAL(libavahiCommon, avahi_strerror);
    return real(error);
}

AvahiClient *avahi_client_new(const AvahiPoll *poll, AvahiClientFlags flags, AvahiClientCallback callback,
                              void *userdata, int *error)
{
    REAL(libavahiClient, avahi_client_new);
    return real(poll, flags, callback, userdata, error);
}

void avahi_client_free(AvahiClient *client)
{
    REAL(libavahiClient, avahi_client_free);
    real(client);
}

int avahi_client_errno(AvahiClient *client)
{
    REAL(libavahiClient, avahi_client_errno);
    return real(client);
}

const char *avahi_client_get_domain_name(AvahiClient *client)
{
    REAL(libavahiClient, avahi_client_get_domain_name);
    return real(client);
}

AvahiDomainBrowser *avahi_domain_browser_new(AvahiClient *client, AvahiIfIndex interface, AvahiProtocol protocol,
                                             const char *domain, AvahiDomainBrowserType type, AvahiLookupFlags flags,
                                             AvahiDomainBrowserCallback callback, void *userdata)
{
    REAL(libavahiClient, avahi_domain_browser_new);
    return real(client, interface, protocol, domain, type, flags, callback, userdata);
}

AvahiClient *avahi_domain_browser_get_client(AvahiDomainBrowser *browser)
{
    REAL(libavahiClient, avahi_domain_browser_get_client);
    return real(browser);
}

AvahiServiceBrowser *avahi_service_browser_new(AvahiClient *client, AvahiIfIndex interface, AvahiProtocol protocol,
                                               const char *type, const char *domain, AvahiLookupFlags flags,
                                               AvahiServiceBrowserCallback callback, void *userdata)
{
    REAL(libavahiClient, avahi_service_browser_new);
    return real(client, interface, protocol, type, domain, flags, callback, userdata);
}

AvahiClient *avahi_service_browser_get_client(AvahiServiceBrowser *browser)
{
    REAL(libavahiClient, avahi_service_browser_get_client);
    return real(browser);
}

AvahiServiceResolver *avahi_service_resolver_new(AvahiClient *client, AvahiIfIndex interface, AvahiProtocol protocol,
                                                 const char *name, const char *type, const char *domain,
                                                 AvahiProtocol addressProtocol, AvahiLookupFlags flags,
                                                 AvahiServiceResolverCallback callback, void *userdata)
{
    REAL(libavahiClient, avahi_service_resolver_new);
    return real(client, interface, protocol, name, type, domain, addressProtocol, flags, callback, userdata);
}

int avahi_service_resolver_free(AvahiServiceResolver *resolver)
{
    REAL(libavahiClient, avahi_service_resolver_free);
    return real(resolver);
}
