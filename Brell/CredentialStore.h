#pragma once

#include "Result.h"

#include <QString>

#include <memory>
#include <optional>

// Where the proxy passwords of destinations are kept: never in the user defaults, never in a
// file of ours. A password is keyed by the destination's server address and its setting name.
// Main thread only (the preferences object and the windows that save destinations run there).
class CredentialStore {
public:
    virtual ~CredentialStore();

    // The store of the process, as start-up registered it (see ProcessObjectSlot.h).
    static CredentialStore &instance();
    static std::shared_ptr<CredentialStore> shared();
    // Installs a store for the whole process (tests install a fake) and answers the one it
    // replaces.
    static std::shared_ptr<CredentialStore> install(std::shared_ptr<CredentialStore> store);

    // The password kept for the destination; nothing when none is kept.
    virtual std::optional<QString> password(const QString &server, const QString &settingName) = 0;
    // Keeps the password for the destination, replacing an earlier one.
    virtual Result<void> setPassword(const QString &server, const QString &settingName,
                                     const QString &password) = 0;
    // Forgets the destination's password; success when none was kept.
    virtual Result<void> removePassword(const QString &server, const QString &settingName) = 0;
};
