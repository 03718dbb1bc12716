#pragma once

#include "PlatformExport.h"

#include <QString>

#include <memory>

// Answers about the running system that the program's logic once asked the operating system for.
// On this platform they are fixed, modern answers; tests install another SystemInfo to see the
// older branches.
class PLATFORM_EXPORT SystemInfo {
public:
    virtual ~SystemInfo();
    // The one start-up registered (see ProcessObjectSlot.h); install answers the one it replaces.
    static SystemInfo &instance();
    static std::shared_ptr<SystemInfo> install(std::shared_ptr<SystemInfo> info);

    // The application-framework version number (a modern one: every version test passes).
    virtual double appKitVersionNumber() const;
    // The system version as the classic selector reported it, hexadecimal digits (0x1099 is the
    // highest value it ever gave); 0 when unknown.
    virtual int gestaltSystemVersion() const;
    // The creator signature of the running program ("????" when unknown).
    virtual QString applicationSignature() const;
    // The number of running programs with that creator signature.
    virtual int countProcessesWithSignature(const QString &signature) const;
    // The login name of the user running the program.
    virtual QString userName() const;
    // The system's length unit, from the locale's measurement system (LC_MEASUREMENT):
    // "Centimeters" for metric, "Inches" for imperial.
    virtual QString measurementUnits() const;
};
