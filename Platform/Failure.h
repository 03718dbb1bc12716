#pragma once

#include "PlatformExport.h"

#include <QString>

#include <exception>

// The one exception type of user operations: a failure with a title (its name) and a reason,
// both localized or localizable. It is raised inside an operation and caught in the slot that
// started it, which shows it in an alert; it never crosses a slot, a thread or the plug-in
// boundary.
class PLATFORM_EXPORT Failure : public std::exception {
public:
    Failure(QString name, QString reason);
    const QString &name() const { return name_; }
    const QString &reason() const { return reason_; }
    const char *what() const noexcept override;

private:
    QString name_;
    QString reason_;
    QByteArray what_;
};
