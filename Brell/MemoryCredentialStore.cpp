/*
 * Keeps passwords in a hash keyed by server and setting name together, so one server can have a
 * password for each setting.
 */
#include "MemoryCredentialStore.h"

std::optional<QString> MemoryCredentialStore::password(const QString &server, const QString &settingName)
{
    const auto found = passwords_.constFind({server, settingName});
    if (found == passwords_.constEnd())
        return std::nullopt;
    return *found;
}

Result<void> MemoryCredentialStore::setPassword(const QString &server, const QString &settingName,
                                                const QString &password)
{
    passwords_.insert({server, settingName}, password);
    return {};
}

// Removing a pair that has no password succeeds too.
Result<void> MemoryCredentialStore::removePassword(const QString &server, const QString &settingName)
{
    passwords_.remove({server, settingName});
    return {};
}
