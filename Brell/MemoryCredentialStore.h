#pragma once

#include "CredentialStore.h"

#include <QHash>
#include <QPair>

// Passwords held in this process's memory only, for the rest of the session: the stand-in where
// no Secret Service answers. Nothing of it is ever written to disk.
class MemoryCredentialStore : public CredentialStore {
public:
    std::optional<QString> password(const QString &server, const QString &settingName) override;
    Result<void> setPassword(const QString &server, const QString &settingName,
                             const QString &password) override;
    Result<void> removePassword(const QString &server, const QString &settingName) override;

    qsizetype count() const { return passwords_.size(); }

private:
    QHash<QPair<QString, QString>, QString> passwords_;
};
