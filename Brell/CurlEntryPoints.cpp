// The libcurl functions the program calls, opened on the first call (see LazyLibrary.h): a start
// that only shows a window loads none of libcurl and what it pulls in.
#define CURL_DISABLE_TYPECHECK // the type-checking macros would stand in for the definitions below
#include <curl/curl.h>

#include "LazyLibrary.h"

#include <cstdarg>

// The variadic functions end their named arguments with an enumeration, as libcurl's own
// definitions do; an int-sized enumeration is passed as it is.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

LazyLibrary &libcurl()
{
    static LazyLibrary library("libcurl.so.4");
    return library;
}

} // namespace

#define REAL(name) static const auto real = libcurl().function<decltype(&name)>(#name)

CURLcode curl_global_init(long flags)
{
    REAL(curl_global_init);
    return real(flags);
}

CURL *curl_easy_init()
{
    REAL(curl_easy_init);
    return real();
}

// The one value after the option is a long, a pointer (objects, functions) or a curl_off_t, by
// the range the option's number lies in.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    REAL(curl_easy_setopt);
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(curl, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(curl, option, va_arg(arguments, curl_off_t));
    else
        result = real(curl, option, va_arg(arguments, void *));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL *curl)
{
    REAL(curl_easy_perform);
    return real(curl);
}

void curl_easy_cleanup(CURL *curl)
{
    REAL(curl_easy_cleanup);
    real(curl);
}

// The one value after the information asked for is always a pointer to where it goes.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    REAL(curl_easy_getinfo);
    va_list arguments;
    va_start(arguments, info);
    const CURLcode result = real(curl, info, va_arg(arguments, void *));
    va_end(arguments);
    return result;
}

const char *curl_easy_strerror(CURLcode code)
{
    REAL(curl_easy_strerror);
    return real(code);
}

curl_slist *curl_slist_append(curl_slist *list, const char *text)
{
    REAL(curl_slist_append);
    return real(list, text);
}

void curl_slist_free_all(curl_slist *list)
{
    REAL(curl_slist_free_all);
    real(list);
}

CURLM *curl_multi_init()
{
    REAL(curl_multi_init);
    return real();
}

CURLMcode curl_multi_add_handle(CURLM *multi, CURL *easy)
{
    REAL(curl_multi_add_handle);
    return real(multi, easy);
}

CURLMcode curl_multi_remove_handle(CURLM *multi, CURL *easy)
{
    REAL(curl_multi_remove_handle);
    return real(multi, easy);
}

CURLMcode curl_multi_perform(CURLM *multi, int *running)
{
    REAL(curl_multi_perform);
    return real(multi, running);
}

CURLMcode curl_multi_cleanup(CURLM *multi)
{
    REAL(curl_multi_cleanup);
    return real(multi);
}

CURLMsg *curl_multi_info_read(CURLM *multi, int *waiting)
{
    REAL(curl_multi_info_read);
    return real(multi, waiting);
}

CURLMcode curl_multi_poll(CURLM *multi, curl_waitfd extraFds[], unsigned int extraCount, int timeoutMs, int *ready)
{
    REAL(curl_multi_poll);
    return real(multi, extraFds, extraCount, timeoutMs, ready);
}

CURLMcode curl_multi_wakeup(CURLM *multi)
{
    REAL(curl_multi_wakeup);
    return real(multi);
}
