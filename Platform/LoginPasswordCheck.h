#pragma once

#include "PlatformExport.h"

#include <QString>

// Checks a login password, where the Parts ask the system's identity services. The check may take
// seconds (a wrong password is answered after a delay): callers run it on a worker thread.
class PLATFORM_EXPORT LoginPasswordCheck {
public:
    virtual ~LoginPasswordCheck();
    // Whether the password is the login password of the user; no for an unknown user. The name and
    // the password are used exactly as given.
    virtual bool isPasswordOfUser(const QString &userName, const QString &password) const = 0;
};
