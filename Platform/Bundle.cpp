/*
 * Answers questions about a bundle folder: its Info.plist values, the paths inside it, its
 * resources and its localized strings. Info.plist is read once, on construction, while string
 * tables are loaded when first asked for and then cached. The main bundle sits in a process-wide
 * slot, and other bundles are searched for inside it by identifier. Replaced main bundles and
 * bundles found by identifier are kept until the process ends, so pointers and references handed
 * out stay valid.
 */
#include "Bundle.h"

#include "PreferredLanguage.h"
#include "ProcessObjectSlot.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <mutex>
#include <vector>

struct Bundle::Private {
    QString path;
    PlistDictionary info;
    // Guards tables alone. The path and info are set in the constructor and just read afterwards,
    // so they need no lock.
    mutable QMutex mutex;
    mutable QHash<QString, PlistDictionary> tables;   // "lang/table" -> strings
};

namespace {
ProcessObjectSlot<Bundle> &mainBundleSlot()
{
    static ProcessObjectSlot<Bundle> slot("main bundle");
    return slot;
}

// Bundles found by identifier, by their folder, for the life of the process.
struct FoundBundles {
    QMutex mutex;
    std::map<QString, std::unique_ptr<Bundle>> byPath;
};

FoundBundles &foundBundles()
{
    static FoundBundles *found = new FoundBundles;   // never destroyed: callers keep the pointers
    return *found;
}

QStringList bundleFoldersIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.bundle"), QStringLiteral("*.framework")},
                                               QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The listing comes unsorted from the file system. Comparing UTF-8 bytes gives the same order
    // everywhere, which matters because the first bundle with a matching identifier wins.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QStringList paths;
    for (const QString &n : names)
        paths.append(folder + u'/' + n);
    return paths;
}

// .../NAME.app/Contents/MacOS/exe -> .../NAME.app; the executable's folder otherwise.
QString bundleOfExecutable()
{
    // Links are resolved first, so a program started through a link still finds the bundle it
    // really lies in.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QDir dir = QFileInfo(exe).dir();
    // Each cdUp() moves dir, so a failed match can leave it partway up; the fallback therefore
    // starts from exe again. /opt/A.app/Contents/MacOS/a gives /opt/A.app, and /usr/bin/a gives
    // /usr/bin.
    if (dir.dirName() == QLatin1String("MacOS") && dir.cdUp() && dir.dirName() == QLatin1String("Contents") && dir.cdUp())
        return dir.path();
    return QFileInfo(exe).path();
}
}

Bundle::Bundle(const QString &bundlePath) : d(std::make_unique<Private>())
{
    // Set first, because contentsPath() builds on it.
    d->path = QDir::cleanPath(bundlePath);
    const QString infoPath = contentsPath() + QStringLiteral("/Info.plist");
    // A folder without Info.plist is accepted silently, and an unreadable one is reported on the
    // console. Both leave info empty and the bundle usable.
    if (QFileInfo::exists(infoPath)) {
        Result<PlistDictionary> info = PropertyList::readDictionaryFile(infoPath);
        if (info)
            d->info = info.value();
        else
            Console::line(QStringLiteral("### ") + info.error());
    }
}

Bundle::~Bundle() = default;

Bundle &Bundle::mainBundle()
{
    return mainBundleSlot().get();
}

void Bundle::setMainBundle(const QString &bundlePath)
{
    // Objects made earlier keep the main bundle they were given by reference: a replaced bundle
    // lives on to the end of the process.
    static std::mutex retiredMutex;
    static std::vector<std::shared_ptr<Bundle>> retired;
    std::shared_ptr<Bundle> previous = mainBundleSlot().exchange(std::make_shared<Bundle>(bundlePath));
    std::lock_guard lock(retiredMutex);
    // The first call has no earlier bundle to keep.
    if (previous)
        retired.push_back(std::move(previous));
}

bool Bundle::isMainBundle(const QString &bundlePath)
{
    // Asks whether a main bundle is registered before fetching it. Paths are compared as cleaned
    // text, so a trailing slash makes no difference, but a link and its target count as different.
    return mainBundleSlot().isRegistered() && mainBundle().bundlePath() == QDir::cleanPath(bundlePath);
}

QString Bundle::runningProgramBundlePath()
{
    const QByteArray overridePath = qgetenv("VARNICK_MAIN_BUNDLE");
    return overridePath.isEmpty() ? bundleOfExecutable() : QString::fromLocal8Bit(overridePath);
}

const Bundle *Bundle::bundleWithIdentifier(const QString &identifier)
{
    // Bundles without an identifier would otherwise match an empty one.
    if (identifier.isEmpty())
        return nullptr;
    const Bundle &main = mainBundle();
    if (main.bundleIdentifier() == identifier)
        return &main;
    FoundBundles &found = foundBundles();
    // Held while bundles are read from disk, so two threads cannot both create the one for a
    // folder.
    QMutexLocker lock(&found.mutex);
    for (const QString &folder : {main.resourcePath(), main.frameworksPath(), main.builtInPlugInsPath()}) {
        for (const QString &path : bundleFoldersIn(folder)) {
            // Bundles that do not match are kept as well, so each Info.plist is read once. The
            // folders are listed on every call: a newly added bundle is found, but a changed
            // Info.plist is not read again.
            std::unique_ptr<Bundle> &slot = found.byPath[path];
            if (!slot)
                slot = std::make_unique<Bundle>(path);
            if (slot->bundleIdentifier() == identifier)
                return slot.get();
        }
    }
    return nullptr;
}

QString Bundle::bundlePath() const { return d->path; }
QString Bundle::contentsPath() const { return d->path + QStringLiteral("/Contents"); }
QString Bundle::resourcePath() const { return contentsPath() + QStringLiteral("/Resources"); }
QString Bundle::builtInPlugInsPath() const { return contentsPath() + QStringLiteral("/PlugIns"); }
QString Bundle::frameworksPath() const { return contentsPath() + QStringLiteral("/Frameworks"); }

QString Bundle::executablePath() const
{
    const QString name = d->info.value(QStringLiteral("CFBundleExecutable")).toString();
    // A slash would make the name point to another folder.
    if (name.isEmpty() || name.contains(u'/'))
        return QString();
    const QString app = contentsPath() + QStringLiteral("/MacOS/") + name;
    if (QFileInfo::exists(app))
        return app;
    // Returned without checking that it exists, so a non-empty result does not prove there is an
    // executable.
    return contentsPath() + QStringLiteral("/Linux/") + name;
}

QString Bundle::pathForResource(const QString &name, const QString &type, const QString &subdirectory) const
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return QString();
    const QString file = type.isEmpty() ? name : name + u'.' + type;
    QString base = resourcePath();
    if (!subdirectory.isEmpty())
        base += u'/' + subdirectory;
    // The first existing file wins. The subdirectory applies to this candidate alone; the language
    // folders are searched directly under the resources.
    QStringList candidates{base + u'/' + file};
    // Just the part before the first hyphen names the folder: de-AT looks in de.lproj.
    for (const QString &lang : PreferredLanguage::languages())
        candidates.append(resourcePath() + u'/' + lang.section(u'-', 0, 0) + QStringLiteral(".lproj/") + file);
    candidates.append(resourcePath() + QStringLiteral("/en.lproj/") + file);
    candidates.append(resourcePath() + QStringLiteral("/English.lproj/") + file);
    for (const QString &c : candidates)
        if (QFileInfo::exists(c))
            return c;
    return QString();
}

QStringList Bundle::pathsForResourcesOfType(const QString &type, const QString &subdirectory) const
{
    QString folder = resourcePath();
    if (!subdirectory.isEmpty())
        folder += u'/' + subdirectory;
    QStringList paths;
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString &n : names)
        if (type.isEmpty() || n.endsWith(u'.' + type))
            paths.append(dir.filePath(n));
    return paths;
}

const PlistDictionary &Bundle::infoDictionary() const { return d->info; }

PlistValue Bundle::objectForInfoDictionaryKey(const QString &key) const { return d->info.value(key); }

QString Bundle::bundleIdentifier() const
{
    return d->info.value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString Bundle::localizedString(const QString &key, const QString &table) const
{
    QStringList languages;
    for (const QString &lang : PreferredLanguage::languages())
        languages.append(lang.section(u'-', 0, 0));
    // A language listed twice does no harm, as its table is already cached the second time.
    languages << QStringLiteral("en") << QStringLiteral("English");
    QMutexLocker lock(&d->mutex);
    for (const QString &lang : languages) {
        const QString cacheKey = lang + u'/' + table;
        auto it = d->tables.find(cacheKey);
        if (it == d->tables.end()) {
            PlistDictionary strings;
            const QString path = resourcePath() + u'/' + lang + QStringLiteral(".lproj/") + table + QStringLiteral(".strings");
            if (QFileInfo::exists(path)) {
                Result<PlistDictionary> read = PropertyList::readDictionaryFile(path);
                if (read)
                    strings = read.value();
                else
                    Console::line(QStringLiteral("### ") + read.error());
            }
            // A table that is absent or unreadable is stored as an empty one, so its file is tried
            // once and an error is printed once.
            it = d->tables.insert(cacheKey, strings);
        }
        // The fallback works per key, not per table: a key absent from the de table can still be
        // found in en.
        const PlistValue *text = it->find(key);
        if (text && text->isString())
            return text->toString();
    }
    return key;
}
