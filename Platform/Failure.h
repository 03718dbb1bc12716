#pragma once

#include "PlatformExport.h"

#include <QString>

#include <exception>

// The one exception type of user operations, raised inside an operation and caught in the slot
// or timer that started it, which shows it in an alert; it never crosses a slot, a thread or the
// plug-in boundary.
//
// What a failure carries, everywhere the same: a title that is a finished text, localized where it
// is raised (name()), and a message that is a key of the application's strings table
// (reason(), "msgHttpServerError"), localized where the failure is shown. Where the message comes
// from outside the strings table (a path, the text of an unexpected exception), that text stands
// as its own key: a key without a text shows as written.
class PLATFORM_EXPORT Failure : public std::exception {
public:
    Failure(QString name, QString reason);
    const QString &name() const { return name_; }
    const QString &reason() const { return reason_; }
    const char *what() const noexcept override;

    // Inside a catch block: the exception being handled as a failure. A Failure stays itself;
    // any other exception becomes a failure titled with the localized "Exception", with its text
    // (or "unknown exception") as the message. For the slots and timers that run plug-in or task
    // code, which catch every kind of exception there and report it.
    static Failure fromCurrentException();

private:
    QString name_;
    QString reason_;
    QByteArray what_;
};
