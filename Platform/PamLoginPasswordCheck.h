#pragma once

#include "LoginPasswordCheck.h"

// The login password checked by PAM's authentication of the service. The product's service is
// "varnick", for which the system installs no file: PAM's "other" stack checks it. Tests give a
// folder of service files of their own.
class PLATFORM_EXPORT PamLoginPasswordCheck : public LoginPasswordCheck {
public:
    static QString serviceName() { return QStringLiteral("varnick"); }

    // An empty folder: the system's service files.
    explicit PamLoginPasswordCheck(QString serviceFolder = QString(), QString service = serviceName());

    bool isPasswordOfUser(const QString &userName, const QString &password) const override;

private:
    QString serviceFolder_;
    QString service_;
};
