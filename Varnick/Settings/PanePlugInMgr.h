#pragma once

#include "PanePlugInCallbackProtocol.h"
#include "PanePlugInLoader.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Bundle;
class PpdFileExt;
class QPluginLoader;
class ZOVAMgr;

// The pane manager of Varnick: loads the pane plug-ins from the application's own PlugIns folder,
// keeps one controller per bundle (or bundle and role) in its plug-in table, builds the panes'
// views, owns the rule engine that holds every option value, and is the callback object of every
// pane. Made once at start-up by the application (sharedInstance answers it) and destroyed
// before QApplication: its controllers go first, while their libraries are still loaded.
// Main thread only.
class PanePlugInMgr final : public PanePlugInCallbackProtocol, public PanePlugInLoader {
public:
    struct Environment {
        const Bundle &mainBundle;
        // Resource names of the panes tree and the PPD, asked at each use (the product's
        // information of the preferences).
        std::function<QString()> panesTreeName;
        std::function<QString()> ppdName;
        // Advances the wait window by one step; restore sends it once per pane.
        std::function<void()> advanceProgress;
        // The settings of a profile file; nothing when it cannot be read.
        std::function<std::optional<PlistDictionary>(const QString &)> readProfile;
        // The server address of the destination the settings window has made current; null
        // (or no function) when there is none.
        std::function<QString()> currentDestinationAddress = {};
    };

    explicit PanePlugInMgr(Environment environment);
    ~PanePlugInMgr();
    PanePlugInMgr(const PanePlugInMgr &) = delete;
    PanePlugInMgr &operator=(const PanePlugInMgr &) = delete;

    // The manager that start-up made; nullptr before and after.
    static PanePlugInMgr *sharedInstance();

    // The rule engine of the settings window, made and owned here.
    ZOVAMgr &zovaMgr() { return *_zovaMgr; }

    // Loading and the panes tree.
    bool loadPlugIns() override;
    bool loadPanelView() override;
    const PlistDictionary *panesTreeDictionary();
    QStringList paneKeys() const;
    QWidget *panelViewOfBundleName(const QString &paneKey);
    QString panelNameOfBundleName(const QString &paneKey);
    void willShowAllBundle();
    QWidget *safeInvokePanelViewFor(PanePlugInInterface *pane);
    const PlistDictionary &resolveItem(const PlistDictionary &item) { return item; }
    const PlistDictionary &resolveItem(const PlistDictionary &item, bool) { return item; }
    bool isInitializedNetworkData() const { return isInitializedNetworkData_; }
    void setInitializedNetworkData(bool flag) { isInitializedNetworkData_ = flag; }
    bool rebuildPanes(const QString &ppdName, const QString &panesTreeName);
    const PpdFileExt *ppdInformation();
    void setHostName(const QString &hostName) { _hostName = hostName; }

    // Option values, defaults, restore and the consistency check.
    // Nothing when the server's settings are used; otherwise the values of every pane's controls.
    std::optional<PlistDictionary> gatherPrintOptionValues(int fileType, bool useServerSetting,
                                                           bool sameSettingForNext, bool unifiedFileType);
    PlistDictionary defaultSettings();
    bool restorePrintOptionValues(const std::optional<PlistDictionary> &settings);
    void updateEnabledStates(int fileType, bool unifiedFileType, bool useServerSetting, bool sameSettingForNext);
    void updateEnabledStatesByBundleName(const QString &paneKey, int fileType, bool unifiedFileType,
                                         bool useServerSetting, bool sameSettingForNext);
    void updateProfilesOfAllBundles(const QString &profilePath);
    void updateProfileByBundleName(const QString &paneKey, const QString &profilePath);
    // After its alert the field of the first value at fault has the focus, its page in front.
    bool isPrintOptionConsistencyCheck(const std::optional<PlistDictionary> &settings);
    // The alert keys that the consistency rules collect for the settings, in order, and the
    // keyword of the first value at fault.
    QStringList consistencyAlertKeys(const PlistDictionary &settings, QString *firstAtFault = nullptr);

    // The callback operations.
    QString getStringValueFromKey(const QString &keyword) override;
    void setStringValue(const QString &value, const QString &keyword) override;
    void updateOldValue(const QString &keyword) override;
    std::optional<QStringList> setStringValueWithRestoreConfliction(const QString &value,
                                                                    const QString &keyword) override;
    bool validateBeforeChange(const QString &keyword, const QString &value, const QString &name) override;
    QString selectedOptionKeyword(const QString &keyword) override;
    PlistValue getValueFromControl(const QObject *control) override;
    QString getUIFilePath() override { return _uiFilePath; }
    QString isPOD() override { return _uiPOD; }
    bool isHiddenNumCopies() override { return _isHiddenNumCopies; }
    bool isHiddenDuplex() override { return _isHiddenDuplex; }
    bool isHiddenCollate() override { return _isHiddenCollate; }
    bool getTabTreeView() override { return _uiTabTreeView; }
    bool isForPDE() override { return false; }
    QList<ZOVAUI *> getZOVAUIControls(const QWidget *view) override;
    ZOVAUI *getZOVAUIOneControl(const QList<ZOVAUI *> &controls, const QString &keyword) override;
    bool setupZOVAUIControls(const QList<ZOVAUI *> *controls, const PlistDictionary *definitions,
                             QHash<QString, ZOVAUI *> *output, const Bundle *bundle) override;
    void buildPaneUi(PanePlugInInterface *pane, const Bundle *bundle) override;
    void setZovaUiToZovaMgr(ZOVAUI *control) override;
    void setHidden(bool hidden, const QList<QWidget *> &conrtols) override;
    void setEnabled(bool enabled, const QList<QWidget *> &dependentConrtols) override;
    void delayedAction(QObject *sender, std::function<void(QObject *)> action) override;
    QPixmap imageWithName(const QString &name, const Bundle *bundle) override;
    void addMenuItem(QComboBox *menu, const QString &mainKeyword, const QString &optionAlias,
                     const QString &optionKeyword) override;
    void setMenuItem(QComboBox *menu, int index, const QString &mainKeyword, const QString &optionAlias,
                     const QString &optionKeyword) override;
    PlistValue representedObjectOfMenuItem(const QComboBox *menu, int index, const QString &key) override;
    PlistValue representedObject(const QWidget *control, const QString &key) override;
    bool isExistsInPpd(const QString &mainKeyword, const QString &optionKeyword) override;
    void getAlias(QString *mainAlias, QString *optionAlias, const QString &mainKeyword,
                  const QString &optionKeyword) override;
    PlistDictionary resloveConflictAlertDuplex(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    void setParentWindow(QWidget *) override {}
    QString roleName(const PanePlugInInterface *pane) override;
    PanePlugInInterface *paneControllerOfBundleName(const QString &paneKey) override;
    PlistDictionary dictionaryOfCurrentProfile() override;
    int checkPageRangeForTonquil(const QString &pageRange) override;
    QString getHostName() override { return _hostName; }

    // Server lists: each getter is one call of the server list client to the current
    // destination's server, nothing (no call) without one. Nothing is cached.
    QString destinationAddress() override;
    QString getJobResourceSetListNew() override { return QStringLiteral("JobResourceSetLinkage"); }
    ServerList getStackerInfoList() override;
    ServerList getFeederInfoList() override;
    ServerList getDeviceList() override;
    ServerList getJobFolderList() override;
    ServerList getPrePostDeviceList() override;
    ServerList getCmsSpotGetAllListData() override;
    ServerList getSpotColorAllInfoListData() override;
    ServerList getColorSubstList() override;
    ServerList getImpositionFileList() override;
    ServerList getImpositionFileListWithResourceSet() override;
    ServerList getNormalizerFileList() override;
    ServerList getNormalizerFileListWithResourceSet() override;
    ServerList getTrappingFileList() override;
    ServerList getTrappingFileListWithResourceSet() override;
    ServerList getWaterMarkFileList() override;
    ServerList getWaterMarkFileListWithResourceSet() override;
    ServerList getTonquilFileList() override;
    ServerList getTonquilFileListWithResourceSet() override;
    ServerList getFormFileList() override;
    ServerList getFormFileListWithResourceSet() override;
    ServerList getPagenationFileList() override;
    ServerList getPagenationFileListWithResourceSet() override;
    ServerList getCustomNoteFileList() override;
    ServerList getCustomNoteFileListWithResourceSet() override;
    ServerList getNoteFileList() override;
    ServerList getNoteFileListWithResourceSet() override;
    ServerList getColorPatchFileList() override;
    ServerList getColorPatchFileListWithResourceSet() override;
    ServerList getFontList() override;
    ServerList getOutputProfileFileList(int kind) override;
    ServerList getCMYKInputProfileFileList(int kind) override;
    ServerList getDensityAdjustProfileList() override;
    ServerList getUserTrcProfileList() override;
    ServerList getRGBInputProfileFileList() override;
    ServerList getDeviceLinkFileList() override;
    ServerList getJobResourceSetList() override;
    ServerList getCalibFileList() override;

private:
    struct LoadedBundle;
    struct Entry {
        QString key;
        std::unique_ptr<PanePlugInInterface> controller;
        const LoadedBundle *bundle = nullptr;
    };

    void readInfoPropertyList();
    QHash<QString, QStringList> gatherRoles();
    struct FoundBundle;
    void walkPlugInsFolder(const QString &folder, const QString &plugInsRoot, QSet<QString> &visited,
                           std::vector<FoundBundle> &found) const;
    std::vector<FoundBundle> chooseBundles(const std::vector<FoundBundle> &found,
                                           const QHash<QString, QStringList> &roles) const;
    void loadBundle(const FoundBundle &found, const QString &plugInsRoot, const QStringList &roles);
    static QString refusalOfBundle(const FoundBundle &found, const QString &library, const QString &plugInsRoot);
    const LoadedBundle *openBundle(const FoundBundle &found, const QString &plugInsRoot);
    void loadRole(const LoadedBundle &bundle, const QString &name, const QString &role);
    void skipBundle(const QString &path, const QString &reason) const;
    Entry *entryOf(const QString &paneKey);
    const PlistDictionary &defaultSnapshot();
    void restoreEachPane();
    void buildProfileMenus(PanePlugInInterface &pane, const Bundle *bundle);
    QString currentJobResourceSet();

    Environment env_;
    std::unique_ptr<ZOVAMgr> _zovaMgr;
    // Declared before the table: the controllers are destroyed before the bundles they came from.
    std::vector<std::unique_ptr<LoadedBundle>> bundles_;
    std::vector<Entry> _plugInTable;
    std::optional<PlistDictionary> _panesTreeDictionary;
    std::unique_ptr<PpdFileExt> _ppdFile;
    std::optional<PlistDictionary> _defaultDictionary;
    QString _currentProfilePath;
    QString _hostName;
    QString _uiFilePath;
    QString _uiPOD;
    bool _uiTabTreeView = false;
    bool _isHiddenNumCopies = false;
    bool _isHiddenDuplex = false;
    bool _isHiddenCollate = false;
    bool isInitializedNetworkData_ = false;
    qsizetype paneViewCounter_ = 0;
};
