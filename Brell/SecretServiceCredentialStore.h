#pragma once

#include "CredentialStore.h"
#include "MemoryCredentialStore.h"

#include <functional>

// Destination passwords in the user's Secret Service (the desktop keyring), through libsecret.
// When the service does not answer (no session bus, no keyring daemon), the store falls back to
// memory for the rest of the session and tells the user once: a password is then asked again in
// the next session, but never written to a file.
class SecretServiceCredentialStore : public CredentialStore {
public:
    // Called once, on the first failure, to tell the user; the default shows an alert through
    // the presenter.
    using Notice = std::function<void()>;
    explicit SecretServiceCredentialStore(Notice noticeOfFallback = showFallbackAlert);

    std::optional<QString> password(const QString &server, const QString &settingName) override;
    Result<void> setPassword(const QString &server, const QString &settingName,
                             const QString &password) override;
    Result<void> removePassword(const QString &server, const QString &settingName) override;

    // Whether the service failed and passwords now live in memory.
    bool isFallingBack() const { return fallingBack_; }
    static void showFallbackAlert();

private:
    void fallBack(const QString &why);

    Notice notice_;
    bool fallingBack_ = false;
    MemoryCredentialStore memory_;
};
