#pragma once

#include "PlatformExport.h"
#include "PlistValue.h"
#include "Result.h"

#include <QString>

#include <memory>
#include <mutex>

// The user defaults of one application domain: one XML property list DOMAIN.plist in the
// defaults folder. Values set are kept in memory until synchronize() writes them atomically;
// registered defaults answer for keys the user has not set and are never written.
class PLATFORM_EXPORT UserDefaults {
public:
    UserDefaults(const QString &domain, const QString &folder = defaultFolder());

    // The defaults of the running program's domain, as start-up registered them (see
    // ProcessObjectSlot.h for the lifetime rule); setStandard answers the ones it replaces.
    static UserDefaults &standard();
    static std::shared_ptr<UserDefaults> sharedStandard();
    static std::shared_ptr<UserDefaults> setStandard(std::shared_ptr<UserDefaults> defaults);
    // The defaults of the main bundle's domain, read from the defaults folder.
    static std::shared_ptr<UserDefaults> makeStandard();
    // $VARNICK_DEFAULTS_DIR when set (tests), else $XDG_CONFIG_HOME (or ~/.config).
    static QString defaultFolder();

    QString domain() const { return domain_; }
    QString filePath() const;

    void registerDefaults(const PlistDictionary &defaults);
    PlistValue objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    PlistArray arrayForKey(const QString &key) const;
    PlistDictionary dictionaryForKey(const QString &key) const;
    void setObject(const QString &key, const PlistValue &value);
    void removeObjectForKey(const QString &key);
    // Reads the file again, dropping unsaved changes (a fresh start of the program).
    Result<void> reload();
    // Writes the domain's file atomically; the old file stays intact when writing fails.
    Result<void> synchronize();

private:
    QString domain_;
    QString folder_;
    mutable std::mutex mutex_;
    PlistDictionary persistent_;
    PlistDictionary registered_;
};
