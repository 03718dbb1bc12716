#include "SystemInfo.h"

#include "ProcessObjectSlot.h"

#include <QString>

#include <pwd.h>
#include <unistd.h>

namespace {
ProcessObjectSlot<SystemInfo> &infoSlot()
{
    static ProcessObjectSlot<SystemInfo> slot("system information");
    return slot;
}
}

SystemInfo::~SystemInfo() = default;

SystemInfo &SystemInfo::instance()
{
    return infoSlot().get();
}

std::shared_ptr<SystemInfo> SystemInfo::install(std::shared_ptr<SystemInfo> info)
{
    return infoSlot().exchange(std::move(info));
}

double SystemInfo::appKitVersionNumber() const { return 2487.0; }
int SystemInfo::gestaltSystemVersion() const { return 0x1099; }
QString SystemInfo::applicationSignature() const { return QStringLiteral("????"); }
// Type and creator signatures do not exist here: no running program carries one.
int SystemInfo::countProcessesWithSignature(const QString &) const { return 0; }

QString SystemInfo::userName() const
{
    // Looked up once: the process's user does not change, and every job ticket asks.
    static const QString name = [] {
        if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return QString::fromLocal8Bit(qgetenv("USER"));
    }();
    return name;
}
