#include "PanePlugInMgr.h"

#include "Bundle.h"
#include "Console.h"
#include "DictionaryUtil.h"
#include "EncDecBridge.h"
#include "PpdFileExt.h"
#include "PropertyList.h"
#include "ZOVAMgr.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <exception>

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

void addRoleOf(const QString &bundleName, QHash<QString, QStringList> &roles)
{
    const auto [name, role] = splitPaneKey(bundleName);
    if (!role.isNull())
        roles[name].append(role);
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

// A file that another user may change could put code of theirs into the application.
bool isWritableByOthers(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

} // namespace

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
    if (!plugIns.isEmpty())
        walkPlugInsFolder(plugIns, plugIns, roles);
    return !_plugInTable.empty();
}

// Depth first, by name, so that the plug-in table has the same order on every machine.
void PanePlugInMgr::walkPlugInsFolder(const QString &folder, const QString &plugInsRoot,
                                      const QHash<QString, QStringList> &roles)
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
            loadBundle(canonical, plugInsRoot, roles.value(entry.completeBaseName()));
        if (entry.isDir())
            walkPlugInsFolder(canonical, plugInsRoot, roles);
    }
}

void PanePlugInMgr::skipBundle(const QString &path, const QString &reason) const
{
    Console::line(QStringLiteral("### pane bundle %1 skipped: %2").arg(path, reason));
}

void PanePlugInMgr::loadBundle(const QString &path, const QString &plugInsRoot, const QStringList &roles)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (entryOf(name))
        return;
    const LoadedBundle *bundle = openBundle(path, plugInsRoot);
    if (!bundle)
        return;
    if (roles.isEmpty())
        loadRole(*bundle, name, QString());
    for (const QString &role : roles)
        loadRole(*bundle, name, role);
}

const PanePlugInMgr::LoadedBundle *PanePlugInMgr::openBundle(const QString &path, const QString &plugInsRoot)
{
    for (const std::unique_ptr<LoadedBundle> &loaded : bundles_) {
        if (loaded->bundle.bundlePath() == path)
            return loaded.get();
    }
    auto loaded = std::make_unique<LoadedBundle>(path);
    const QString library = QFileInfo(loaded->bundle.executablePath()).canonicalFilePath();
    if (library.isEmpty()) {
        skipBundle(path, QStringLiteral("it names no shared object that exists"));
        return nullptr;
    }
    if (!isInside(library, plugInsRoot)) {
        skipBundle(path, QStringLiteral("its shared object lies outside the plug-ins folder"));
        return nullptr;
    }
    for (const QString &file : {path, path + QStringLiteral("/Contents/Info.plist"), library}) {
        if (isWritableByOthers(file)) {
            skipBundle(path, QStringLiteral("%1 is writable by group or others").arg(file));
            return nullptr;
        }
    }
    loaded->loader.setFileName(library);
    // The interface is checked in the library's metadata before any of its code runs.
    const QString iid = loaded->loader.metaData().value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(PanePlugInFactory_iid)) {
        skipBundle(path, loaded->loader.metaData().isEmpty()
                             ? QStringLiteral("it cannot be opened: %1").arg(loaded->loader.errorString())
                             : QStringLiteral("it does not implement the pane plug-in interface"));
        return nullptr;
    }
    loaded->factory = qobject_cast<PanePlugInFactory *>(loaded->loader.instance());
    if (!loaded->factory) {
        skipBundle(path, QStringLiteral("it cannot be opened: %1").arg(loaded->loader.errorString()));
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
    try {
        controller = bundle.factory->createPaneController(role);
        if (controller && !controller->initializePanel(&bundle.bundle, this))
            controller.reset();
    } catch (const std::exception &e) {
        skipBundle(bundle.bundle.bundlePath(), QStringLiteral("its pane failed: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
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
    try {
        return pane->panelView();
    } catch (const std::exception &e) {
        Console::line(QStringLiteral("### a pane failed to build its view: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        Console::line(QStringLiteral("### a pane failed to build its view"));
    }
    return nullptr;
}

QWidget *PanePlugInMgr::panelViewOfBundleName(const QString &paneKey)
{
    Entry *entry = entryOf(paneKey);
    return entry ? safeInvokePanelViewFor(entry->controller.get()) : nullptr;
}

QString PanePlugInMgr::panelNameOfBundleName(const QString &paneKey)
{
    Entry *entry = entryOf(paneKey);
    return entry ? entry->controller->panelName() : QString();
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
        if (entry.controller->answersWillShow())
            entry.controller->willShow();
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
