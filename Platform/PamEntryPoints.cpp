// The PAM functions the login-password check calls, opened on the first call (see
// LazyLibrary.h): a start that never checks a password loads none of PAM. The conversation
// function handed over is the check's own. These entry points are not exported from the Platform
// library, so the modules PAM opens bind to PAM's own functions.
#include <security/pam_appl.h>

#include "LazyLibrary.h"

namespace {

LazyLibrary &libpam()
{
    static LazyLibrary library("libpam.so.0");
    return library;
}

} // namespace

#define REAL(name) static const auto real = libpam().function<decltype(&name)>(#name)

int pam_start_confdir(const char *service, const char *user, const struct pam_conv *conversation,
                      const char *folder, pam_handle_t **handle)
{
    REAL(pam_start_confdir);
    return real(service, user, conversation, folder, handle);
}

int pam_authenticate(pam_handle_t *handle, int flags)
{
    REAL(pam_authenticate);
    return real(handle, flags);
}

int pam_end(pam_handle_t *handle, int status)
{
    REAL(pam_end);
    return real(handle, status);
}
