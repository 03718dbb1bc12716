/*
 * Works out which folders, file names and texts apply to the running product, and stores its
 * favorites, destination lists and applet hand-off files. Per-product values come through
 * informationsWithAppName from one cached property list; with a current destination, the launcher
 * takes some file names from that destination's product instead. The same property list names the
 * folder levels from which _subFolderPathArray builds the paths of favorites, profiles and spot
 * colors, and the popup builders list those folders. Destination lists go to the user defaults,
 * while their passwords go to the credential store.
 */
#include "AppPreference.h"

#include "ControlUtil.h"
#include "CredentialStore.h"
#include "DictionaryUtil.h"
#include "FavoriteFile.h"
#include "ProcessVariant.h"
#include "ProfileFile.h"
#include "SystemUtil.h"
#include "ProductTable.h"
#include "TamselExtensionMethods.h"

#include "AtomicFile.h"
#include "Bundle.h"
#include "Directory.h"
#include "Failure.h"
#include "PreferredLanguage.h"
#include "ProcessObjectSlot.h"
#include "UserDefaults.h"
#include "Console.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

const QString AppPreference::destinationsHttpKey = QStringLiteral("destinations_http");
const QString AppPreference::destinationsPapKey = QStringLiteral("destinations_pap");
const QString AppPreference::appletPathKey = QStringLiteral("Applet path");
const QString AppPreference::appletScriptKey = QStringLiteral("Applet script");
const QString AppPreference::localLibraryFolderKey = QStringLiteral("LocalLibraryFolder");
const QString AppPreference::destinationsHttpIndexKey = QStringLiteral("destinations_http_index");

namespace {

const QString favoriteKind = QStringLiteral("favorite");
const QString makerFolderName = QStringLiteral("NORVEL");
const QString defaultLocalLibrary = QStringLiteral("/var/local/Library");
constexpr unsigned folderMode = 0775;
constexpr unsigned privateFolderMode = 0700;
const QSize popupIconSize(16, 16);

// Before system 10.7 the all-users folders lay in Library/Printers.
bool isBeforeSystem10_7()
{
    // The version number is written as one integer, so 10.7 is 10070 and a plain comparison is
    // enough.
    constexpr int version10_7 = 10070;
    return osVersionFromAppKitVersion() < version10_7;
}

QStringList regularVisibleFiles(const QString &folder, bool (*hasExtension)(const QString &))
{
    QStringList paths;
    // Folders are left out, a link to a regular file counts as a file, and the order of the sorted
    // entries is kept.
    for (const QString &path : Directory::sortedEntryPaths(folder)) {
        if (QFileInfo(path).isFile() && hasExtension(path))
            paths.append(path);
    }
    return paths;
}

bool hasProfileExtension(const QString &path)
{
    // The dot belongs to the comparison, so a name that merely ends in the same letters does not
    // match. Upper and lower case count as different.
    return path.endsWith(u'.' + ProfileFile::extension);
}

// The script of a language tag, as the application text encodings number them.
int scriptOfLanguage(const QString &language)
{
    // Only the first part of the tag decides, in lower case: "zh-TW" gives "zh". Chinese is the
    // exception and looks at the other parts below.
    const QString base = language.section(u'-', 0, 0).toLower();
    if (PreferredLanguage::isJapanese(language))
        return FavoriteFile::japaneseScript;
    if (base == QLatin1String("ko"))
        return FavoriteFile::koreanScript;
    if (base == QLatin1String("zh")) {
        static const QStringList traditional{QStringLiteral("hant"), QStringLiteral("tw"), QStringLiteral("hk"),
                                             QStringLiteral("mo")};
        const QStringList parts = language.toLower().split(u'-');
        // The parts after the language are searched for a script or region that writes traditional
        // characters: "zh-Hant-HK" matches at "hant", while "zh-CN" matches nothing and counts as
        // simplified. Starting at begin() + 1 is valid because split returns at least one part.
        const bool isTraditional =
            std::any_of(parts.begin() + 1, parts.end(), [&](const QString &p) { return traditional.contains(p); });
        return isTraditional ? FavoriteFile::traditionalChineseScript : FavoriteFile::simplifiedChineseScript;
    }
    // The scripts that the favorite format has no encoding for.
    static const QHash<QString, int> others{
        {QStringLiteral("ar"), 4}, {QStringLiteral("he"), 5}, {QStringLiteral("el"), 6},
        {QStringLiteral("ru"), 7}, {QStringLiteral("uk"), 7}, {QStringLiteral("bg"), 7},
        {QStringLiteral("sr"), 7}, {QStringLiteral("th"), 21},
    };
    // A language in none of the tables, such as "fr", counts as Roman.
    return others.value(base, FavoriteFile::macRomanScript);
}

} // namespace

AppPreference::Folders AppPreference::Folders::standard(const UserDefaults &defaults)
{
    Folders folders;
    folders.userPreferences = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const PlistValue local = defaults.objectForKey(localLibraryFolderKey);
    // A stored value that is not a string is ignored in favor of the default. A stored empty
    // string is kept, and _subFolderPathArray then uses the user's folder for the shared kinds
    // too.
    folders.localLibrary = local.isString() ? local.toString() : defaultLocalLibrary;
    // Without a cache folder (no home) there is no hand-off folder, and saving an applet fails.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        folders.appletHandOff = cache + QStringLiteral("/NORVEL/Applet");
    return folders;
}

AppPreference::AppPreference(Bundle &bundle, std::shared_ptr<UserDefaults> defaults,
                             std::shared_ptr<CredentialStore> store, Folders folders)
    : bundle_(bundle), defaults_(std::move(defaults)), store_(std::move(store)), folders_(std::move(folders))
{
}

namespace {
ProcessObjectSlot<AppPreference> &preferenceSlot()
{
    // Made at the first call, which keeps it independent of the construction order of other static
    // objects.
    static ProcessObjectSlot<AppPreference> slot("preferences");
    return slot;
}
}

AppPreference &AppPreference::sharedInstance()
{
    return preferenceSlot().get();
}

std::shared_ptr<AppPreference> AppPreference::install(std::shared_ptr<AppPreference> preference)
{
    return preferenceSlot().exchange(std::move(preference));
}

std::shared_ptr<AppPreference> AppPreference::makeStandard()
{
    return std::make_shared<AppPreference>(Bundle::mainBundle(), UserDefaults::sharedStandard(),
                                           CredentialStore::shared(), Folders::standard(UserDefaults::standard()));
}

StringEncoding AppPreference::stringEncodingForServer()
{
    return ProcessVariant::isLauncher() ? StringEncoding::WindowsShiftJIS : StringEncoding::UTF8;
}

int AppPreference::destinationIotType() const
{
    constexpr int applicationIotType = 13;
    constexpr int launcherIotTypeWithoutDestination = 1;
    if (!ProcessVariant::isLauncher())
        return applicationIotType;
    // Only the launcher looks at the current destination, and falls back to a fixed type while
    // none is set; the application's type does not change.
    return _destinationInfo ? _destinationInfo->iotType() : launcherIotTypeWithoutDestination;
}

QString AppPreference::localized(const QString &key) const
{
    return bundle_.localizedString(key);
}

// The bundle's preferred localization: the first preferred language it has texts for (the whole
// tag, "zh-TW"); empty when there is none. Computed once.
QString AppPreference::preferredLocalization()
{
    if (!preferredLocalization_) {
        // Set to an empty string before the search, so that finding nothing is remembered as well
        // and the folders are not examined again.
        preferredLocalization_ = QString();
        for (const QString &language : PreferredLanguage::languages(*defaults_)) {
            const QString base = language.section(u'-', 0, 0);
            const bool japanese = PreferredLanguage::isJapanese(base);
            const QString resources = bundle_.resourcePath() + u'/';
            // The folder is sought by the base language but the whole tag is kept: for "en-US" the
            // folder "en.lproj" is enough and the result is "en-US". Japanese texts may also lie
            // in a folder with the older long name.
            if (QFileInfo(resources + base + QStringLiteral(".lproj")).isDir()
                || (japanese && QFileInfo(resources + QStringLiteral("Japanese.lproj")).isDir())) {
                preferredLocalization_ = language;
                break;
            }
        }
    }
    return *preferredLocalization_;
}

bool AppPreference::isJapanesePreferred()
{
    return PreferredLanguage::isJapanese(preferredLocalization().section(u'-', 0, 0));
}

int AppPreference::applicationTextEncoding()
{
    return scriptOfLanguage(preferredLocalization());
}

// ---- favorites

Result<QString> AppPreference::saveFavoriteOnFavoriteDirectory(const QString &name, const QString &comment,
                                                               const PrintOptions &content,
                                                               const QSet<QString> &secureKeywords)
{
    // With no name or no options nothing is written, and the result is a success holding an empty
    // path. Callers that must know whether a file was saved have to test the path too.
    if (name.isEmpty() || content.isEmpty())
        return QString();
    // The name becomes a file name in the folder: it must stay there and stay visible.
    if (const QString refusal = FavoriteFile::fileNameRefusal(name); !refusal.isNull())
        return Result<QString>::failure(refusal);
    // Asks for the folder to be created. An empty answer means that the product has no folder
    // names or that there is no user preferences folder.
    const QStringList folder = favoriteFolderPathArray(true);
    if (folder.isEmpty())
        return Result<QString>::failure(QStringLiteral("There is no favorite folder for \"%1\".").arg(name));
    const QString path = FavoriteFile::pathWithName(name, folder.first());
    FavoriteFile file;
    file.setOptions(content);
    file.setComment(comment);
    const Result<void> written =
        file.writeToFile(path, {destinationIotType(), applicationTextEncoding(), secureKeywords});
    if (!written)
        return Result<QString>::failure(written.error());
    return path;
}

// ---- applet hand-off

void AppPreference::makeDroplet(const QString &appletPath, const QString &script)
{
    // Ends in a throw, so the steps after a call of it are not reached and the checks below need
    // no else.
    const auto fail = [&]() {
        Console::line(QStringLiteral("##### fail to save applet \"%1\"").arg(appletPath));
        throw Failure(localized(QStringLiteral("Error")), QStringLiteral("msgFailToSaveApplet"));
    };
    const QString maker = bundle_.pathForResource(QStringLiteral("KWWBZ_Quellin"), QStringLiteral("app"));
    if (maker.isEmpty()) {
        Console::line(QStringLiteral("##### no applet maker in \"%1\"").arg(bundle_.resourcePath()));
        fail();
    }
    const QString folder = appletHandOffFolder();
    if (folder.isEmpty())
        fail();
    // The path and the script travel in files of fixed names, so a later hand-off replaces the
    // files of an earlier one.
    const QString pathFile = folder + QStringLiteral("/path.txt");
    const QString scriptFile = folder + QStringLiteral("/Script.txt");
    if (!writeHandOffFile(pathFile, appletPath) || !writeHandOffFile(scriptFile, script))
        fail();
    // The defaults receive the paths of the two files, not their contents. They are set after both
    // files have been written, so they do not point to files that could not be made.
    defaults_->setObject(appletPathKey, pathFile);
    defaults_->setObject(appletScriptKey, scriptFile);
    // The maker is a separate process and cannot see values held in this one's memory, so the
    // defaults are written out before it starts.
    if (!defaults_->synchronize()) {
        Console::line(QStringLiteral("##### fail to synchronize userDefaults"));
        fail();
    }
    if (!runAppletMaker(maker, {pathFile, scriptFile}))
        fail();
}

// The hand-off folder, created when missing; it must be a real folder of this user's, and only
// the user may enter it. Empty when it cannot be made so.
QString AppPreference::appletHandOffFolder() const
{
    const QString folder = folders_.appletHandOff;
    // An empty folder name means that there was no cache folder to put it in.
    if (folder.isEmpty() || !Directory::makePath(folder, privateFolderMode)) {
        Console::line(QStringLiteral("##### fail to create \"%1\"").arg(folder));
        return QString();
    }
    // The system calls below take the name as bytes in the file system's encoding.
    const QByteArray native = QFile::encodeName(folder);
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link is refused even when it leads to a
    // folder. The owner must be the effective user, and chmod then narrows a folder that existed
    // before with a wider mode.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || ::chmod(native.constData(), privateFolderMode) != 0) {
        Console::line(QStringLiteral("##### \"%1\" is not a private folder of this user").arg(folder));
        return QString();
    }
    return folder;
}

bool AppPreference::writeHandOffFile(const QString &path, const QString &text) const
{
    const QFileInfo existing(path);
    // A read-only file is merely reported here; whether the text could be stored is decided by the
    // write below.
    if (existing.exists() && !existing.isWritable())
        Console::line(QStringLiteral("##### \"%1\" isn't writable").arg(path));
    const auto bytes = CodePageConverter::encode(text, CodePageConverter::defaultCStringEncoding());
    QString error;
    // The conditions form a chain in which a step runs after the one before it succeeded: encode,
    // write, restrict the permissions. An empty error at the end therefore means that all three
    // are done.
    if (!bytes)
        error = QStringLiteral("the text cannot be written in the default encoding");
    else if (const Result<void> written = AtomicFile::write(path, *bytes, 0600); !written)
        error = written.error();
    else if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        error = QStringLiteral("cannot make it private");
    if (error.isEmpty())
        return true;
    Console::line(QStringLiteral("##### fail to update \"%1\"").arg(path));
    Console::line(QStringLiteral("###Error: %1").arg(error));
    return false;
}

// The maker reads the applet path and the script from the two files named by its arguments,
// writes the applet and exits with 0.
bool AppPreference::runAppletMaker(const QString &maker, const QStringList &arguments) const
{
    // The maker is an application folder; the program to start lies inside it.
    const QString program = Bundle(maker).executablePath();
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        Console::line(QStringLiteral("##### no applet maker program in \"%1\"").arg(maker));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The maker's messages go straight to this process's own output, so there are no pipes to
    // read.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Should the maker read its standard input, it gets an end of file instead of waiting for
    // text.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // Blocks the calling thread until the maker ends or the time is up. False also covers a
    // program that could not be started.
    if (!process.waitForFinished(appletMakerTimeoutMs)) {
        // Reported before the kill, because ending the process that way sets an error of its own.
        Console::line(QStringLiteral("###Error: applet maker \"%1\": %2").arg(program, process.errorString()));
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished();
        return false;
    }
    // After a crash the exit code has no meaning, so the way the process ended is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        Console::line(QStringLiteral("###Error: applet maker \"%1\" ended with %2")
                                    .arg(program, QString::number(process.exitCode())));
        return false;
    }
    return true;
}

// ---- current destination

void AppPreference::setDestinationInfo(const DestinationInfoPtr &info)
{
    // A null argument leaves the current destination as it was, so this method cannot clear it.
    if (info)
        _destinationInfo = info;
}

// ---- per-product information

std::optional<PlistDictionary> AppPreference::miscellaneous() const
{
    const QString name = QStringLiteral("miscellaneous");
    const QFileInfo file(bundle_.pathForResource(name, QStringLiteral("plist")));
    // The method is const but renews the cached copy, so the comparison, the reading and the
    // returned copy happen under one lock.
    std::lock_guard lock(miscellaneousMutex_);
    // The file is read again when its path, time of change or size differs from what was cached. A
    // read that gave no dictionary is cached like any other and not repeated until the file
    // changes.
    if (!miscellaneous_ || miscellaneous_->path != file.filePath() || miscellaneous_->modified != file.lastModified()
        || miscellaneous_->size != file.size())
        miscellaneous_ = ReadFile{file.filePath(), file.lastModified(), file.size(), DictionaryNamed(name, &bundle_)};
    return miscellaneous_->dictionary;
}

PlistDictionary AppPreference::informationsWithAppName(const QString &appName) const
{
    // A null name means the running application, while an empty name that is not null finds no
    // entry. Tests and callers must keep the two apart.
    const QString name = appName.isNull()
        ? bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString()
        : appName;
    const std::optional<PlistDictionary> all = miscellaneous();
    const PlistValue entry = !all || name.isEmpty() ? PlistValue()
        : appName.isNull()                         ? applicationEntry(*all)
                                                   : all->value(name);
    // A missing entry or one of another kind gives an empty dictionary, so callers see every key
    // as absent instead of having to handle an error.
    if (!entry.isDictionary()) {
        Console::line(QStringLiteral("##### fail to retrieve infomations dictionary"));
        return {};
    }
    return entry.toDictionary();
}

// The entry of the application itself; the launcher's is the one under the application's
// version when its entry holds one.
PlistValue AppPreference::applicationEntry(const PlistDictionary &all) const
{
    const PlistValue entry = all.value(bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString());
    if (!ProcessVariant::isLauncher() || !entry.isDictionary())
        return entry;
    const QString version = bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    // If the entry for version "2.1" exists under that key, it replaces the whole entry and
    // nothing is merged: a key missing there is not looked up one level higher. Without such an
    // entry the outer one is used.
    const PlistValue ofVersion = version.isEmpty() ? PlistValue() : entry.toDictionary().value(version);
    return ofVersion.isNull() ? entry : ofVersion;
}

QString AppPreference::informationWithAppName(const QString &appName, const QString &key) const
{
    const PlistValue value = informationsWithAppName(appName).value(key);
    // Null for a key that is absent or holds something other than a string.
    return value.isString() ? value.toString() : QString();
}

QString AppPreference::_productFolderNameWithAppName(const QString &appName) const
{
    return informationWithAppName(appName, QStringLiteral("productFolderName"));
}

QString AppPreference::_subFolderNameWithAppName(const QString &appName) const
{
    return informationWithAppName(appName, QStringLiteral("subFolderName"));
}

QString AppPreference::nbpTypeWithAppName(const QString &appName) const
{
    return informationWithAppName(appName, QStringLiteral("nbpType"));
}

QStringList AppPreference::supportedIotTypesWithAppName(const QString &appName) const
{
    // Without the entry or the key the list is empty.
    return informationsWithAppName(appName).value(QStringLiteral("supportedIotTypes")).toStringList();
}

QString AppPreference::ppdFileNameWithAppName(const QString &appName) const
{
    // With a current destination the launcher ignores appName and asks for the file of that
    // destination's product; before one is set it uses the property list like the application. The
    // two methods that follow choose in the same way.
    if (ProcessVariant::isLauncher() && _destinationInfo)
        return productFileName(ProductTable::ppdFileNameKey);
    return informationWithAppName(appName, QStringLiteral("ppdFileName"));
}

QString AppPreference::panesTreeFileNameWithAppName(const QString &appName) const
{
    if (ProcessVariant::isLauncher() && _destinationInfo)
        return productFileName(ProductTable::panesTreeFileNameKey);
    return informationWithAppName(appName, QStringLiteral("panesTreeFileName"));
}

QString AppPreference::convertTableFileNameWithAppName(const QString &appName) const
{
    if (ProcessVariant::isLauncher() && _destinationInfo)
        return productFileName(ProductTable::convertTableFileNameKey);
    return informationWithAppName(appName, QStringLiteral("convertTableFileName"));
}

// The launcher's file names of the current destination's product.
QString AppPreference::productFileName(const QString &key) const
{
    // Dereferences the current destination without a test, so callers must have made sure that
    // there is one.
    return TamselExtensionMethods::_iotInfomationForKey(*_destinationInfo, key, bundle_);
}

QString AppPreference::optionWindowTitleWithAppName(const QString &appName) const
{
    const QString suffix = informationWithAppName(appName, QStringLiteral("optionWindowTitleSuffix"));
    // A missing suffix gives no title at all, whereas an empty one would still give the bare
    // prefix.
    if (suffix.isNull())
        return QString();
    return (ProcessVariant::isLauncher() ? QStringLiteral("Tamsel - ") : QStringLiteral("VQ Tamsel for ")) + suffix;
}

// ---- profiles

std::optional<PrintOptions> AppPreference::profileDictionaryWithContentsOfFile(const QString &path) const
{
    return ProfileFile::read(path);
}

// ---- folders

// base / area / "NORVEL" / productFolderName / subFolderName / kind. Favorites lie in the user's
// preferences folder; the other kinds in the all-users Library, or, when there is none, in the
// user's preferences folder, where nothing is created for them. When the all-users folder cannot
// be created (an ordinary user may not create /var/local/Library), the user's preferences folder
// stands in from then on, created like the favorites' folder, and one console line says so.
QStringList AppPreference::_subFolderPathArray(const QString &kind, bool create) const
{
    const QString product = _productFolderNameWithAppName(QString());
    const QString sub = _subFolderNameWithAppName(QString());
    // Without one of these names the path would lose a level and could meet the folder of another
    // product, so no path is given.
    if (product.isEmpty() || sub.isEmpty() || folders_.userPreferences.isEmpty())
        return {};
    // With the area "/var/local/Library/Preferences", product "P", sub-folder "S" and kind
    // "profile" the result is "/var/local/Library/Preferences/NORVEL/P/S/profile".
    const auto pathIn = [&](const QString &area) { return QStringList{area, makerFolderName, product, sub, kind}.join(u'/'); };
    if (kind != favoriteKind && folders_.localLibrary.isEmpty())
        return {pathIn(folders_.userPreferences)};
    if (kind != favoriteKind && !localLibraryRefused_) {
        const QString shared = pathIn(folders_.localLibrary + u'/'
                                      + (isBeforeSystem10_7() ? QStringLiteral("Printers") : QStringLiteral("Preferences")));
        // The levels of the system's folders are shared with the group.
        if (!create || QFileInfo::exists(shared) || Directory::makePath(shared, folderMode))
            return {shared};
        // The refusal is remembered for the life of this object and for all shared kinds: once the
        // profile folder could not be made, the spot color folders are looked for in the user's
        // folder too, even by calls that do not create.
        localLibraryRefused_ = true;
        Console::line(QStringLiteral("### the all-users folder \"%1\" cannot be created: the user's folder \"%2\" stands in")
                          .arg(folders_.localLibrary, folders_.userPreferences));
    }
    const QString path = pathIn(folders_.userPreferences);
    if (create && !QFileInfo::exists(path)) {
        // The user's own preferences folder is private when it has to be made. Errors show at
        // the first write.
        Directory::makePath(folders_.userPreferences, privateFolderMode);
        Directory::makePath(path, folderMode);
    }
    return {path};
}

QStringList AppPreference::favoriteFolderPathArray(bool create) const
{
    return _subFolderPathArray(favoriteKind, create);
}

QStringList AppPreference::profileFolderPathArray(bool create) const
{
    return _subFolderPathArray(QStringLiteral("profile"), create);
}

QStringList AppPreference::spotColorFolderPathArray(bool create) const
{
    return _subFolderPathArray(QStringLiteral("SpotColor"), create);
}

QStringList AppPreference::spotColorDataUserFolderPathArray(bool create) const
{
    return _subFolderPathArray(QStringLiteral("SpotColorDataUser"), create);
}

QStringList AppPreference::_pathArrayForOneProfileFolder(const QString &folder) const
{
    return regularVisibleFiles(folder, hasProfileExtension);
}

QStringList AppPreference::_pathArrayForOneFavoriteFolder(const QString &folder) const
{
    const QFileInfo info(folder);
    // Checked here so that the console can tell a missing folder from an unreadable one.
    if (!info.isDir() || !info.isReadable()) {
        Console::line(QStringLiteral("##### Fail to list \"%1\" (%2)")
                                    .arg(folder, info.exists() ? QStringLiteral("not a readable folder")
                                                               : QStringLiteral("no such folder")));
        return {};
    }
    return regularVisibleFiles(folder, FavoriteFile::hasExtension);
}

QStringList AppPreference::arrayForFavoritePath() const
{
    const QStringList folder = favoriteFolderPathArray(true);
    return folder.isEmpty() ? QStringList() : _pathArrayForOneFavoriteFolder(folder.first());
}

// ---- popups

void AppPreference::buildFavoritePopup(QComboBox *popup) const
{
    popup->clear();
    popup->setIconSize(popupIconSize);
    const QFileIconProvider icons;
    // The item's data holds the path of its favorite, and an empty string marks the default.
    popup->addItem(icons.icon(QFileIconProvider::File), localized(QStringLiteral("DefaultFavorite")), QString(""));
    const QStringList favorites = arrayForFavoritePath();
    // The separator takes an index of its own: the default is at 0, the separator at 1 and the
    // first favorite at 2. The path should therefore be read from the item's data and not found by
    // counting.
    if (!favorites.isEmpty())
        popup->insertSeparator(popup->count());
    for (const QString &path : favorites)
        popup->addItem(icons.icon(QFileInfo(path)), FavoriteFile::nameWithPath(path), path);
    popup->setCurrentIndex(0);
}

void AppPreference::buildProfilePopup(QComboBox *popup, const QString &selectTitle) const
{
    popup->clear();
    popup->setIconSize(popupIconSize);
    popup->addItem(localized(QStringLiteral("none")), QString(""));
    const QStringList folder = profileFolderPathArray(true);
    // Asked for their creation only: nothing else in the system makes them.
    spotColorFolderPathArray(true);
    spotColorDataUserFolderPathArray(true);
    const QStringList profiles = folder.isEmpty() ? QStringList() : _pathArrayForOneProfileFolder(folder.first());
    if (!profiles.isEmpty())
        popup->insertSeparator(popup->count());
    const QFileIconProvider icons;
    for (const QString &path : profiles) {
        const QFileInfo info(path);
        // Unreadable profiles are left out. The title loses the last extension only, so a file
        // named "a.b" plus the extension appears as "a.b".
        if (info.isReadable())
            popup->addItem(icons.icon(info), info.completeBaseName(), path);
    }
    // No item has an empty title but the separator.
    if (selectTitle.isEmpty())
        popup->setCurrentIndex(0);
    else
        selectWithTitle(popup, selectTitle, 0);
}

bool AppPreference::buildDestinationInfoListPupup(QComboBox *popup, const DestinationInfoPtr &infoInScript)
{
    // The launcher offers a stored list; otherwise the popup holds at most the destination of the
    // script.
    if (ProcessVariant::isLauncher())
        return buildLauncherDestinationPopup(popup, infoInScript);
    popup->clear();
    // Without a destination in the script the popup stays empty and the current destination is
    // unchanged.
    if (!infoInScript)
        return false;
    popup->addItem(infoInScript->popupName(), QVariant::fromValue(infoInScript));
    // Filling the popup also makes the script's destination the current one, which the launcher's
    // variant does not do.
    setDestinationInfo(infoInScript);
    popup->setCurrentIndex(0);
    return false;
}

bool AppPreference::buildLauncherDestinationPopup(QComboBox *popup, const DestinationInfoPtr &infoInScript)
{
    // Read before the popup is emptied, because the choice is restored by its title.
    const QString previousTitle = popup->currentText();
    popup->clear();
    for (const DestinationInfoPtr &info : destinationInfoListForKey(destinationListKeyForProduct(selectedProductCode())))
        popup->addItem(info->popupName(), QVariant::fromValue(info));
    const int previous = popup->findText(previousTitle, Qt::MatchExactly);
    // If the earlier choice is not in the new list, the first entry is selected.
    popup->setCurrentIndex(previous >= 0 ? previous : 0);
    // Without a destination in the script the answer tells whether the earlier choice was found
    // again.
    if (!infoInScript)
        return previous >= 0;
    // Destinations are compared by popup name, so one with a name already listed is not added a
    // second time.
    if (popup->findText(infoInScript->popupName(), Qt::MatchExactly) >= 0)
        return true;
    // Added to the popup and selected, but not to the stored list; false tells the caller that the
    // list did not have it.
    popup->addItem(infoInScript->popupName(), QVariant::fromValue(infoInScript));
    popup->setCurrentIndex(popup->count() - 1);
    return false;
}

QString AppPreference::selectedProductCode() const
{
    // With no source set the code is null, and the keys made from it are the plain ones.
    return productCodeSource_ ? productCodeSource_() : QString();
}

QString AppPreference::destinationListKeyForProduct(const QString &productCode)
{
    // The product code is appended without a separator: "AB" gives "destinations_httpAB", and an
    // empty code gives the key without a product.
    return destinationsHttpKey + productCode;
}

QString AppPreference::destinationIndexKeyForProduct(const QString &productCode)
{
    return destinationsHttpIndexKey + productCode;
}

// ---- destination lists

Result<void> AppPreference::saveDestinationInfoList(const DestinationInfoList &list, const QString &key)
{
    Result<void> outcome;
    PlistArray stored;
    for (const DestinationInfoPtr &info : list) {
        if (!info)
            continue;
        // The password goes to the store before the dictionary without it replaces the old one.
        Result<void> password = info->storePassword(*store_);
        // The first failure is kept and the loop goes on, so one password that cannot be stored
        // does not keep the other destinations from being saved.
        if (!password && outcome)
            outcome = password;
        stored.push_back(info->toDictionary());
    }
    defaults_->setObject(key, PlistValue(std::move(stored)));
    Result<void> written = defaults_->synchronize();
    // A failure to write the list outranks a password failure, because then the list itself was
    // not saved.
    return written ? outcome : written;
}

Result<void> AppPreference::forgetPasswordsOfDestinations(const DestinationInfoList &gone, const DestinationInfoList &kept)
{
    // The launcher's destinations have no passwords.
    if (ProcessVariant::isLauncher())
        return {};
    const auto isKept = [&kept](const DestinationInfo &info) {
        // Passwords are filed by zone and destination name. When a removed entry shares both with
        // one that stays, the password is still needed and must not be removed.
        return std::any_of(kept.begin(), kept.end(), [&info](const DestinationInfoPtr &other) {
            return other && other->nbpZone() == info.nbpZone() && other->httpDestinationName() == info.httpDestinationName();
        });
    };
    Result<void> outcome;
    for (const DestinationInfoPtr &info : gone) {
        // Null entries are skipped, as they are when a list is saved.
        if (!info || isKept(*info))
            continue;
        const Result<void> removed = store_->removePassword(info->nbpZone(), info->httpDestinationName());
        // As with saving, the first error is reported after the remaining passwords have been
        // dealt with.
        if (!removed && outcome)
            outcome = removed;
    }
    return outcome;
}

DestinationInfoList AppPreference::destinationInfoListForKey(const QString &key) const
{
    DestinationInfoList list;
    const PlistValue stored = defaults_->objectForKey(key);
    // The stored order is kept. A missing key gives an empty list, and an element that cannot be
    // turned into a destination is dropped without a message.
    for (const PlistValue &element : stored.toArray()) {
        if (DestinationInfoPtr info = DestinationInfo::destinationInfoWithDictionary(element, *store_))
            list.push_back(std::move(info));
    }
    return list;
}

QIcon AppPreference::clasicIcon() const
{
    return QIcon(bundle_.pathForResource(QStringLiteral("Classic"), QStringLiteral("png")));
}
