#include "PanePlugInMgr.h"

#include "Bundle.h"
#include "Console.h"
#include "DictionaryUtil.h"
#include "EncDecBridge.h"
#include "PaneCall.h"
#include "PpdFileExt.h"
#include "PropertyList.h"
#include "ZOVAMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PanePlugInMgr *theInstance = nullptr;

const QString bundleExtension = QStringLiteral("bundle");
// Room the table is made with; it grows past it when a product has more panes.
constexpr std::size_t plugInTableRoom = 34;

// The bundle name and the role of a pane key: split at the first "+", the role ending at a
// second one.
std::pair<QString, QString> splitPaneKey(const QString &paneKey)
{
    const QStringList parts = paneKey.split(QLatin1Char('+'));
    return {parts.value(0), parts.size() > 1 ? parts.at(1) : QString()};
}

// Every bundle name the panes tree gives gets an entry, with the roles it is given (none: the
// bundle is loaded without a role).
void addRoleOf(const QString &bundleName, QHash<QString, QStringList> &roles)
{
    const auto [name, role] = splitPaneKey(bundleName);
    if (name.isEmpty())
        return;
    QStringList &rolesOfName = roles[name];
    if (!role.isNull())
        rolesOfName.append(role);
}

void gatherRolesOf(const PlistDictionary &item, QHash<QString, QStringList> &roles)
{
    addRoleOf(item.value(QStringLiteral("bundleName")).toString(), roles);
    const PlistDictionary &dependency = item.value(QStringLiteral("dependency")).toDictionary();
    for (qsizetype i = 0; i < dependency.size(); ++i) {
        if (dependency.keyAt(i) != QLatin1String("mainKeyword"))
            addRoleOf(dependency.valueAt(i).toDictionary().value(QStringLiteral("bundleName")).toString(), roles);
    }
    for (const PlistValue &child : item.value(QStringLiteral("items")).toArray())
        gatherRolesOf(child.toDictionary(), roles);
}

bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// A file or folder that another user may change could put code of theirs into the
// application: it must be this user's (or the system's) and writable by its owner alone. The
// answer says what is wrong; null when nothing is.
QString refusalOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1 cannot be read").arg(path);
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return QStringLiteral("%1 belongs to another user").arg(path);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 is writable by group or others").arg(path);
    return {};
}

// The refusal of the first of PATH and the folders above it, up to and with the plug-ins
// folder, that others may change; null when none may. PATH is real (no link in it) and
// inside the plug-ins folder.
QString refusalOfChain(QString path, const QString &plugInsRoot)
{
    while (true) {
        if (const QString refusal = refusalOf(path); !refusal.isNull())
            return refusal;
        if (path == plugInsRoot || !isInside(path, plugInsRoot))
            return {};
        path = QFileInfo(path).path();
    }
}

} // namespace

// One pane bundle the walk met: the name it was met under, where, and its real folder (a
// link's target).
struct PanePlugInMgr::FoundBundle {
    QString name;
    QString path;
    QString realPath;
};


struct PanePlugInMgr::LoadedBundle {
    explicit LoadedBundle(const QString &path) : bundle(path) {}
    Bundle bundle;
    // Never unloaded: a pane's classes and views stay in use to the end of the process.
    QPluginLoader loader;
    PanePlugInFactory *factory = nullptr;
};

PanePlugInMgr::PanePlugInMgr(Environment environment)
    : env_(std::move(environment)), _zovaMgr(std::make_unique<ZOVAMgr>())
{
    _zovaMgr->setNetworkDataQuery([this] { return isInitializedNetworkData_; });
    _plugInTable.reserve(plugInTableRoom);
    readInfoPropertyList();
    const QString resources = env_.mainBundle.resourcePath();
    _zovaMgr->setPdeResourcePath(resources);
    const int loaded = EncDecBridge::loadEncDec(resources);
    if (loaded != 0)
        Console::line(QStringLiteral("###loadEncDec: error %1").arg(loaded));
    theInstance = this;
}

PanePlugInMgr::~PanePlugInMgr()
{
    // The panes' controls go with their controllers, before the engine that lists them.
    _plugInTable.clear();
    EncDecBridge::unloadEncDec();
    if (theInstance == this)
        theInstance = nullptr;
}

PanePlugInMgr *PanePlugInMgr::sharedInstance()
{
    return theInstance;
}

void PanePlugInMgr::readInfoPropertyList()
{
    // The main bundle has read its information property list already.
    const PlistDictionary &keys = env_.mainBundle.infoDictionary();
    QString candidate;
    if (!keys.isEmpty()) {
        _uiTabTreeView = keys.value(QStringLiteral("VQTabTreeView")).boolValue();
        _isHiddenNumCopies = keys.value(QStringLiteral("isHiddenNumCopies")).boolValue();
        _isHiddenDuplex = keys.value(QStringLiteral("isHiddenDuplex")).boolValue();
        _isHiddenCollate = keys.value(QStringLiteral("isHiddenCollate")).boolValue();
        if (keys.contains(QStringLiteral("VQPOD"))) {
            _uiPOD = keys.value(QStringLiteral("VQPOD")).toString();
            candidate = env_.mainBundle.resourcePath() + QStringLiteral("/%1.plist").arg(_uiPOD);
        }
    }
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
        _uiFilePath = candidate;
    else
        Console::line(QStringLiteral("###Error:UISetting Plist file not found!"));
}

const PlistDictionary *PanePlugInMgr::panesTreeDictionary()
{
    if (!_panesTreeDictionary) {
        _panesTreeDictionary = DictionaryNamed(env_.panesTreeName(), &env_.mainBundle);
        if (!_panesTreeDictionary) {
            Console::line(QStringLiteral("###Error: panesTreeDictionary does not loaded."));
            return nullptr;
        }
    }
    return &*_panesTreeDictionary;
}

QHash<QString, QStringList> PanePlugInMgr::gatherRoles()
{
    QHash<QString, QStringList> roles;
    if (const PlistDictionary *tree = panesTreeDictionary())
        gatherRolesOf(*tree, roles);
    return roles;
}

bool PanePlugInMgr::loadPlugIns()
{
    const QHash<QString, QStringList> roles = gatherRoles();
    const QString plugIns = QFileInfo(env_.mainBundle.builtInPlugInsPath()).canonicalFilePath();
    if (plugIns.isEmpty())
        return false;
    if (const QString refusal = refusalOf(plugIns); !refusal.isNull()) {
        Console::line(QStringLiteral("### pane bundles not loaded: %1").arg(refusal));
        return false;
    }
    std::vector<FoundBundle> found;
    QSet<QString> visited{plugIns};
    walkPlugInsFolder(plugIns, plugIns, visited, found);
    for (const FoundBundle &bundle : chooseBundles(found, roles))
        loadBundle(bundle, plugIns, roles.value(bundle.name));
    return !_plugInTable.empty();
}

// Depth first, by name, so that the plug-in table has the same order on every machine. A link
// to a folder is followed once: each real folder is visited once, so that a link back up the
// tree ends the walk there.
void PanePlugInMgr::walkPlugInsFolder(const QString &folder, const QString &plugInsRoot, QSet<QString> &visited,
                                      std::vector<FoundBundle> &found) const
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString canonical = entry.canonicalFilePath();
        if (!isInside(canonical, plugInsRoot)) {
            if (entry.suffix() == bundleExtension)
                skipBundle(entry.filePath(), QStringLiteral("it leads out of the plug-ins folder"));
            continue;
        }
        if (entry.suffix() == bundleExtension)
            found.push_back(FoundBundle{entry.completeBaseName(), entry.filePath(), canonical});
        if (entry.isDir() && !visited.contains(canonical)) {
            visited.insert(canonical);
            walkPlugInsFolder(canonical, plugInsRoot, visited, found);
        }
    }
}

// One real bundle is loaded once, under the name the panes tree knows one of its paths by
// (else its own name); of two bundles of one name, the later in the walk replaces the earlier.
// Each bundle passed over is named on the console.
std::vector<PanePlugInMgr::FoundBundle> PanePlugInMgr::chooseBundles(const std::vector<FoundBundle> &found,
                                                                     const QHash<QString, QStringList> &roles) const
{
    const auto preference = [&roles](const FoundBundle &bundle) {
        if (roles.contains(bundle.name))
            return 2;
        return bundle.name == QFileInfo(bundle.realPath).completeBaseName() ? 1 : 0;
    };
    std::vector<FoundBundle> byRealPath;
    for (const FoundBundle &bundle : found) {
        auto same = std::find_if(byRealPath.begin(), byRealPath.end(),
                                 [&bundle](const FoundBundle &kept) { return kept.realPath == bundle.realPath; });
        if (same == byRealPath.end()) {
            byRealPath.push_back(bundle);
        } else if (preference(bundle) > preference(*same)) {
            skipBundle(same->path, QStringLiteral("it is the bundle %1 too").arg(bundle.path));
            *same = bundle;
        } else {
            skipBundle(bundle.path, QStringLiteral("it is the bundle %1 too").arg(same->path));
        }
    }
    std::vector<FoundBundle> chosen;
    for (const FoundBundle &bundle : byRealPath) {
        auto sameName = std::find_if(chosen.begin(), chosen.end(),
                                     [&bundle](const FoundBundle &kept) { return kept.name == bundle.name; });
        if (sameName == chosen.end()) {
            chosen.push_back(bundle);
        } else {
            skipBundle(sameName->path, QStringLiteral("the bundle %1 of the same name replaces it").arg(bundle.path));
            *sameName = bundle;
        }
    }
    return chosen;
}

void PanePlugInMgr::skipBundle(const QString &path, const QString &reason) const
{
    Console::line(QStringLiteral("### pane bundle %1 skipped: %2").arg(path, reason));
}

void PanePlugInMgr::loadBundle(const FoundBundle &found, const QString &plugInsRoot, const QStringList &roles)
{
    if (entryOf(found.name))
        return;
    const LoadedBundle *bundle = openBundle(found, plugInsRoot);
    if (!bundle)
        return;
    if (roles.isEmpty())
        loadRole(*bundle, found.name, QString());
    for (const QString &role : roles)
        loadRole(*bundle, found.name, role);
}

// The reason why the bundle's code must not run; null when it may. Every folder from the
// plug-ins folder down to the shared object, and the information property list, must be
// this user's and writable by them alone; a link to the bundle must lie in such a folder too.
QString PanePlugInMgr::refusalOfBundle(const FoundBundle &found, const QString &library, const QString &plugInsRoot)
{
    const QString info = QFileInfo(found.realPath + QStringLiteral("/Contents/Info.plist")).canonicalFilePath();
    if (!info.isEmpty() && !isInside(info, plugInsRoot))
        return QStringLiteral("its Info.plist lies outside the plug-ins folder");
    for (const QString &path : {library, info, QFileInfo(found.path).path()}) {
        if (path.isEmpty())
            continue;
        if (const QString refusal = refusalOfChain(path, plugInsRoot); !refusal.isNull())
            return refusal;
    }
    return {};
}

const PanePlugInMgr::LoadedBundle *PanePlugInMgr::openBundle(const FoundBundle &found, const QString &plugInsRoot)
{
    for (const std::unique_ptr<LoadedBundle> &loaded : bundles_) {
        if (loaded->bundle.bundlePath() == found.realPath)
            return loaded.get();
    }
    auto loaded = std::make_unique<LoadedBundle>(found.realPath);
    const QString library = QFileInfo(loaded->bundle.executablePath()).canonicalFilePath();
    if (library.isEmpty()) {
        skipBundle(found.path, QStringLiteral("it names no shared object that exists"));
        return nullptr;
    }
    if (!isInside(library, plugInsRoot)) {
        skipBundle(found.path, QStringLiteral("its shared object lies outside the plug-ins folder"));
        return nullptr;
    }
    if (const QString refusal = refusalOfBundle(found, library, plugInsRoot); !refusal.isNull()) {
        skipBundle(found.path, refusal);
        return nullptr;
    }
    loaded->loader.setFileName(library);
    // The interface is checked in the library's metadata before any of its code runs.
    const QString iid = loaded->loader.metaData().value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(PanePlugInFactory_iid)) {
        skipBundle(found.path, loaded->loader.metaData().isEmpty()
                                   ? QStringLiteral("it cannot be opened: %1").arg(loaded->loader.errorString())
                                   : QStringLiteral("it does not implement the pane plug-in interface"));
        return nullptr;
    }
    // The root object is made by the plug-in's own code, which may throw.
    QObject *root = nullptr;
    if (!PaneCall::guarded(QStringLiteral("### pane bundle %1 skipped: its factory failed").arg(found.path),
                           [&] { root = loaded->loader.instance(); }))
        return nullptr;
    loaded->factory = qobject_cast<PanePlugInFactory *>(root);
    if (!loaded->factory) {
        skipBundle(found.path, QStringLiteral("it cannot be opened: %1").arg(loaded->loader.errorString()));
        return nullptr;
    }
    bundles_.push_back(std::move(loaded));
    return bundles_.back().get();
}

void PanePlugInMgr::loadRole(const LoadedBundle &bundle, const QString &name, const QString &role)
{
    const QString key = role.isNull() ? name : name + QLatin1Char('+') + role;
    // A rebuild keeps the panes it has: their controls stay registered with the rule engine.
    if (entryOf(key))
        return;
    std::unique_ptr<PanePlugInInterface> controller;
    const QString failure = QStringLiteral("### pane bundle %1 skipped: its pane failed").arg(bundle.bundle.bundlePath());
    const bool called = PaneCall::guarded(failure, [&] {
        controller = bundle.factory->createPaneController(role);
        if (controller && !controller->initializePanel(&bundle.bundle, this))
            controller.reset();
    });
    if (!called)
        return;
    if (!controller) {
        skipBundle(bundle.bundle.bundlePath(), QStringLiteral("its pane refused to initialize"));
        return;
    }
    _plugInTable.push_back(Entry{key, std::move(controller), &bundle});
}

PanePlugInMgr::Entry *PanePlugInMgr::entryOf(const QString &paneKey)
{
    for (Entry &entry : _plugInTable) {
        if (entry.key == paneKey)
            return &entry;
    }
    return nullptr;
}

QStringList PanePlugInMgr::paneKeys() const
{
    QStringList keys;
    for (const Entry &entry : _plugInTable)
        keys.append(entry.key);
    return keys;
}

bool PanePlugInMgr::loadPanelView()
{
    if (paneViewCounter_ >= qsizetype(_plugInTable.size()))
        return false;
    // While an engine alert waits for the user, no pane is built: its registrations would
    // change the tables the engine is walking.
    if (_zovaMgr->isShowingAlert())
        return true;
    // Counted first: an alert shown while the pane builds runs the event loop, and the idle
    // timer must not build the same pane again meanwhile.
    const QString key = _plugInTable[std::size_t(paneViewCounter_++)].key;
    panelViewOfBundleName(key);
    return true;
}

QWidget *PanePlugInMgr::safeInvokePanelViewFor(PanePlugInInterface *pane)
{
    if (!pane)
        return nullptr;
    QWidget *view = nullptr;
    PaneCall::guarded(QStringLiteral("### a pane failed to build its view"), [&] { view = pane->panelView(); });
    return view;
}

QWidget *PanePlugInMgr::panelViewOfBundleName(const QString &paneKey)
{
    Entry *entry = entryOf(paneKey);
    return entry ? safeInvokePanelViewFor(entry->controller.get()) : nullptr;
}

QString PanePlugInMgr::panelNameOfBundleName(const QString &paneKey)
{
    Entry *entry = entryOf(paneKey);
    QString name;
    if (entry)
        PaneCall::guarded(QStringLiteral("### pane %1 failed to give its name").arg(paneKey),
                          [&] { name = entry->controller->panelName(); });
    return name;
}

PanePlugInInterface *PanePlugInMgr::paneControllerOfBundleName(const QString &paneKey)
{
    Entry *entry = entryOf(paneKey);
    if (!entry)
        return nullptr;
    safeInvokePanelViewFor(entry->controller.get());
    return entry->controller.get();
}

QString PanePlugInMgr::roleName(const PanePlugInInterface *pane)
{
    QString role;
    int holders = 0;
    for (const Entry &entry : _plugInTable) {
        if (entry.controller.get() == pane) {
            role = splitPaneKey(entry.key).second;
            ++holders;
        }
    }
    return holders == 1 ? role : QString();
}

void PanePlugInMgr::willShowAllBundle()
{
    for (const Entry &entry : _plugInTable) {
        PaneCall::guarded(QStringLiteral("### pane %1 failed to show").arg(entry.key), [&entry] {
            if (entry.controller->answersWillShow())
                entry.controller->willShow();
        });
    }
    isInitializedNetworkData_ = true;
}

const PpdFileExt *PanePlugInMgr::ppdInformation()
{
    if (!_ppdFile) {
        const QString path = env_.mainBundle.pathForResource(env_.ppdName(), QString());
        if (path.isEmpty())
            return nullptr;
        Result<std::unique_ptr<PpdFileExt>> opened = PpdFileExt::initWithContentsOfFile(path);
        if (!opened) {
            Console::line(QStringLiteral("### the product's PPD cannot be read: %1").arg(opened.error()));
            return nullptr;
        }
        _ppdFile = std::move(opened.value());
    }
    return _ppdFile.get();
}

bool PanePlugInMgr::rebuildPanes(const QString &ppdName, const QString &)
{
    _panesTreeDictionary.reset();
    loadPlugIns();
    bool answer = true;
    if (_ppdFile) {
        _ppdFile.reset();
        const QString path = env_.mainBundle.pathForResource(ppdName, QString());
        Result<std::unique_ptr<PpdFileExt>> opened =
            path.isEmpty() ? Result<std::unique_ptr<PpdFileExt>>::failure(ppdName) : PpdFileExt::initWithContentsOfFile(path);
        answer = opened.ok();
        if (opened)
            _ppdFile = std::move(opened.value());
    }
    _defaultDictionary.reset();
    for (const Entry &entry : _plugInTable)
        safeInvokePanelViewFor(entry.controller.get());
    return answer;
}
