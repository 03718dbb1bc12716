/*
 * Keeps the settings of one domain in two dictionaries in memory: the persistent one, loaded from
 * a property list file, and the registered one, asked when a key has no persistent value.
 * Construction loads the file, the setters change memory alone, and synchronize() is what brings
 * changes to disk. The typed getters go through objectForKey. One mutex guards both dictionaries
 * and is not held while a file is read or written.
 */
#include "UserDefaults.h"

#include "Bundle.h"
#include "Directory.h"
#include "ProcessObjectSlot.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>


namespace {
ProcessObjectSlot<UserDefaults> &standardSlot()
{
    static ProcessObjectSlot<UserDefaults> slot("standard user defaults");
    return slot;
}
}

UserDefaults::UserDefaults(const QString &domain, const QString &folder) : domain_(domain), folder_(folder)
{
    // The outcome is dropped here: after a failed read the object starts with no persistent
    // values, and reload() has put the reason on the console.
    reload();
}

UserDefaults &UserDefaults::standard()
{
    return standardSlot().get();
}

std::shared_ptr<UserDefaults> UserDefaults::sharedStandard()
{
    return standardSlot().shared();
}

std::shared_ptr<UserDefaults> UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults)
{
    return standardSlot().exchange(std::move(defaults));
}

std::shared_ptr<UserDefaults> UserDefaults::makeStandard()
{
    QString domain = Bundle::mainBundle().bundleIdentifier();
    if (domain.isEmpty())
        domain = QStringLiteral("com.norvel.varnick");
    return std::make_shared<UserDefaults>(domain);
}

QString UserDefaults::defaultFolder()
{
    // An unset variable and one set to nothing both come back empty, so either falls through to
    // the next choice.
    const QByteArray testFolder = qgetenv("VARNICK_DEFAULTS_DIR");
    if (!testFolder.isEmpty())
        return QString::fromLocal8Bit(testFolder);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (!config.isEmpty())
        return QString::fromLocal8Bit(config);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString UserDefaults::filePath() const
{
    return folder_ + u'/' + domain_ + QStringLiteral(".plist");
}

void UserDefaults::registerDefaults(const PlistDictionary &defaults)
{
    std::lock_guard lock(mutex_);
    registered_.merge(defaults);
}

PlistValue UserDefaults::objectForKey(const QString &key) const
{
    std::lock_guard lock(mutex_);
    // The pointer leads into persistent_, so the value is copied out while the lock is still held.
    if (const PlistValue *v = persistent_.find(key))
        return *v;
    return registered_.value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const PlistValue v = objectForKey(key);
    // A number is answered as its description; a missing key or another type gives a null string.
    return v.isString() ? v.toString() : (v.isNumber() ? v.description() : QString());
}

bool UserDefaults::boolForKey(const QString &key) const { return objectForKey(key).boolValue(); }
qint64 UserDefaults::integerForKey(const QString &key) const { return objectForKey(key).longLongValue(); }
PlistArray UserDefaults::arrayForKey(const QString &key) const { return objectForKey(key).toArray(); }
PlistDictionary UserDefaults::dictionaryForKey(const QString &key) const { return objectForKey(key).toDictionary(); }

void UserDefaults::setObject(const QString &key, const PlistValue &value)
{
    if (value.isNull()) {
        // Called before the lock is taken, since removeObjectForKey locks the same non-recursive
        // mutex. Afterwards a registered default for the key shows again.
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(mutex_);
    persistent_.set(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    std::lock_guard lock(mutex_);
    persistent_.remove(key);
}

Result<void> UserDefaults::reload()
{
    // Filled without the lock, so getters on other threads do not wait for the disk. A missing
    // file is a success with no values.
    PlistDictionary read;
    Result<void> outcome;
    if (QFileInfo::exists(filePath())) {
        // The program writes this file itself: a link or a pipe in its place is not read.
        Result<PlistDictionary> file = PropertyList::readDictionaryFile(filePath(), PlainFile::Links::Refuse);
        if (file) {
            read = file.value();
        } else {
            Console::line(QStringLiteral("### user defaults: ") + file.error());
            outcome = Result<void>::failure(file.error());
        }
    }
    std::lock_guard lock(mutex_);
    persistent_ = read;
    return outcome;
}

Result<void> UserDefaults::synchronize()
{
    // Mode 0700 keeps the folder to its owner. A failed makePath is forgiven when the folder is
    // there anyway.
    if (!Directory::makePath(folder_, 0700) && !QFileInfo(folder_).isDir())
        return Result<void>::failure(QStringLiteral("the defaults folder \"%1\" cannot be created").arg(folder_));
    // Values set while the file is being written are not in this copy and wait for the next
    // synchronize().
    PlistDictionary snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = persistent_;
    }
    return PropertyList::writeFile(filePath(), PlistValue(snapshot));
}
