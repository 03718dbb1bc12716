#include "SystemInfo.h"

#include "ProcessObjectSlot.h"

#include <QLocale>
#include <QString>

#include <cerrno>
#include <vector>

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
    // Looked up once: the process's user does not change, and every job ticket asks. The
    // reentrant lookup, as job threads may ask first.
    static const QString name = [] {
        const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 1024);
        passwd entry{};
        passwd *found = nullptr;
        int error = 0;
        while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
               && buffer.size() < (1u << 20))
            buffer.resize(buffer.size() * 2);
        if (error == 0 && found && found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        return QString::fromLocal8Bit(qgetenv("USER"));
    }();
    return name;
}

QString SystemInfo::measurementUnits() const
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem ? QStringLiteral("Centimeters")
                                                                          : QStringLiteral("Inches");
}
