/*
 * Sits between a pane and the real callback and forwards calls unchanged, apart from two kinds of
 * read it can answer itself. String reads are counted and may be overridden per keyword, and three
 * of the server lists go through list(), which prefers a fixture to the real getter. Tests fill
 * the public maps before they trigger the pane and look at the counts afterwards. Calls that the
 * real object makes on itself do not pass through here and are not counted.
 */
#pragma once

#include "PanePlugInCallbackProtocol.h"

#include <QString>

#include <map>

// The pane manager as a pane sees it, passed through: every operation goes to the real manager,
// and the option values the pane reads are counted per keyword. A keyword given an answer is
// answered so, whatever its control holds (a product whose definitions offer other colour
// spaces, or lack the control).
class CountingCallback final : public PanePlugInCallbackProtocol {
public:
    // Keeps a reference and takes no ownership, so the wrapped object has to outlive this one.
    explicit CountingCallback(PanePlugInCallbackProtocol &real) : real_(real) {}

    // Reads answered from the map below are counted as well. Looking up a keyword with [] inserts
    // a zero entry, so a test that wants to prove a keyword was not read should ask count()
    // instead.
    std::map<QString, int> reads;
    // Affects reads only. A write to an answered keyword still reaches the real object, but later
    // reads through this class keep returning the fixed answer until the entry is removed.
    std::map<QString, QString> answers;
    // Fixture rows of the server lists, by getter name; the others ask the manager.
    std::map<QString, ServerList> lists;

    QString getStringValueFromKey(const QString &keyword) override
    {
        // Counted before the lookup, so the number tells how often the pane asked, wherever the
        // answer came from. For a keyword not seen before, operator[] starts at 0 and the first
        // read makes it 1.
        ++reads[keyword];
        const auto answer = answers.find(keyword);
        return answer != answers.end() ? answer->second : real_.getStringValueFromKey(keyword);
    }
    // Not counted and not copied into the answers, so a value written here is read back from the
    // real object unless the keyword has an answer.
    void setStringValue(const QString &value, const QString &keyword) override { real_.setStringValue(value, keyword); }
    void updateOldValue(const QString &keyword) override { real_.updateOldValue(keyword); }
    // The optional result is passed on as it is, so the pane can still tell no value from an empty
    // list.
    std::optional<QStringList> setStringValueWithRestoreConfliction(const QString &value, const QString &keyword) override { return real_.setStringValueWithRestoreConfliction(value, keyword); }
    bool validateBeforeChange(const QString &keyword, const QString &value, const QString &name) override { return real_.validateBeforeChange(keyword, value, name); }
    QString selectedOptionKeyword(const QString &keyword) override { return real_.selectedOptionKeyword(keyword); }
    PlistValue getValueFromControl(const QObject *control) override { return real_.getValueFromControl(control); }
    QString getUIFilePath() override { return real_.getUIFilePath(); }
    QString isPOD() override { return real_.isPOD(); }
    bool isHiddenNumCopies() override { return real_.isHiddenNumCopies(); }
    bool isHiddenDuplex() override { return real_.isHiddenDuplex(); }
    bool isHiddenCollate() override { return real_.isHiddenCollate(); }
    bool getTabTreeView() override { return real_.getTabTreeView(); }
    bool isForPDE() override { return real_.isForPDE(); }
    QList<ZOVAUI *> getZOVAUIControls(const QWidget *view) override { return real_.getZOVAUIControls(view); }
    ZOVAUI * getZOVAUIOneControl(const QList<ZOVAUI *> &controls, const QString &keyword) override { return real_.getZOVAUIOneControl(controls, keyword); }
    // The output table is filled by the real object through the pointer handed on; nothing of it
    // is kept here.
    bool setupZOVAUIControls(const QList<ZOVAUI *> *controls, const PlistDictionary *definitions, QHash<QString, ZOVAUI *> *output, const Bundle *bundle) override { return real_.setupZOVAUIControls(controls, definitions, output, bundle); }
    // The real object receives the pane itself, not this wrapper. To make a pane read through the
    // wrapper, it has to be given to the pane's initializePanel(), as the pane tests do.
    void buildPaneUi(PanePlugInInterface *pane, const Bundle *bundle) override { real_.buildPaneUi(pane, bundle); }
    void setZovaUiToZovaMgr(ZOVAUI *control) override { real_.setZovaUiToZovaMgr(control); }
    void setHidden(bool hidden, const QList<QWidget *> &conrtols) override { real_.setHidden(hidden, conrtols); }
    void setEnabled(bool enabled, const QList<QWidget *> &dependentConrtols) override { real_.setEnabled(enabled, dependentConrtols); }
    // The sender and the action are handed over at once, so when the action runs is decided by the
    // real object.
    void delayedAction(QObject *sender, std::function<void(QObject *)> action) override { real_.delayedAction(sender, action); }
    QPixmap imageWithName(const QString &name, const Bundle *bundle) override { return real_.imageWithName(name, bundle); }
    void addMenuItem(QComboBox *menu, const QString &mainKeyword, const QString &optionAlias, const QString &optionKeyword) override { real_.addMenuItem(menu, mainKeyword, optionAlias, optionKeyword); }
    void setMenuItem(QComboBox *menu, int index, const QString &mainKeyword, const QString &optionAlias, const QString &optionKeyword) override { real_.setMenuItem(menu, index, mainKeyword, optionAlias, optionKeyword); }
    PlistValue representedObjectOfMenuItem(const QComboBox *menu, int index, const QString &key) override { return real_.representedObjectOfMenuItem(menu, index, key); }
    PlistValue representedObject(const QWidget *control, const QString &key) override { return real_.representedObject(control, key); }
    bool isExistsInPpd(const QString &mainKeyword, const QString &optionKeyword) override { return real_.isExistsInPpd(mainKeyword, optionKeyword); }
    void getAlias(QString *mainAlias, QString *optionAlias, const QString &mainKeyword, const QString &optionKeyword) override { real_.getAlias(mainAlias, optionAlias, mainKeyword, optionKeyword); }
    PlistDictionary resloveConflictAlertDuplex(const QString &duplex, const QString &mediaType, const QString &order) override { return real_.resloveConflictAlertDuplex(duplex, mediaType, order); }
    void setParentWindow(QWidget *window) override { real_.setParentWindow(window); }
    QString roleName(const PanePlugInInterface *pane) override { return real_.roleName(pane); }
    // Returns the real object's pane, so callers get the same instance with or without the
    // wrapper.
    PanePlugInInterface * paneControllerOfBundleName(const QString &paneKey) override { return real_.paneControllerOfBundleName(paneKey); }
    PlistDictionary dictionaryOfCurrentProfile() override { return real_.dictionaryOfCurrentProfile(); }
    int checkPageRangeForTonquil(const QString &pageRange) override { return real_.checkPageRangeForTonquil(pageRange); }
    QString getHostName() override { return real_.getHostName(); }
    QString destinationAddress() override { return real_.destinationAddress(); }
    QString getJobResourceSetListNew() override { return real_.getJobResourceSetListNew(); }
    ServerList getStackerInfoList() override { return real_.getStackerInfoList(); }
    ServerList getFeederInfoList() override { return real_.getFeederInfoList(); }
    ServerList getDeviceList() override { return real_.getDeviceList(); }
    ServerList getJobFolderList() override { return real_.getJobFolderList(); }
    ServerList getPrePostDeviceList() override { return real_.getPrePostDeviceList(); }
    // The key for a fixture is the getter's exact name. The string and the member pointer have to
    // name the same getter, or a fixture would replace a different list from the one its key
    // promises.
    ServerList getCmsSpotGetAllListData() override { return list(QStringLiteral("getCmsSpotGetAllListData"), &PanePlugInCallbackProtocol::getCmsSpotGetAllListData); }
    ServerList getSpotColorAllInfoListData() override { return real_.getSpotColorAllInfoListData(); }
    ServerList getColorSubstList() override { return real_.getColorSubstList(); }
    ServerList getImpositionFileList() override { return real_.getImpositionFileList(); }
    ServerList getImpositionFileListWithResourceSet() override { return real_.getImpositionFileListWithResourceSet(); }
    ServerList getNormalizerFileList() override { return real_.getNormalizerFileList(); }
    ServerList getNormalizerFileListWithResourceSet() override { return real_.getNormalizerFileListWithResourceSet(); }
    ServerList getTrappingFileList() override { return real_.getTrappingFileList(); }
    ServerList getTrappingFileListWithResourceSet() override { return real_.getTrappingFileListWithResourceSet(); }
    ServerList getWaterMarkFileList() override { return real_.getWaterMarkFileList(); }
    ServerList getWaterMarkFileListWithResourceSet() override { return real_.getWaterMarkFileListWithResourceSet(); }
    ServerList getTonquilFileList() override { return real_.getTonquilFileList(); }
    // Used by the pattern picker cases, which put two rows here and so need no server.
    ServerList getTonquilFileListWithResourceSet() override { return list(QStringLiteral("getTonquilFileListWithResourceSet"), &PanePlugInCallbackProtocol::getTonquilFileListWithResourceSet); }
    ServerList getFormFileList() override { return real_.getFormFileList(); }
    ServerList getFormFileListWithResourceSet() override { return real_.getFormFileListWithResourceSet(); }
    ServerList getPagenationFileList() override { return real_.getPagenationFileList(); }
    ServerList getPagenationFileListWithResourceSet() override { return real_.getPagenationFileListWithResourceSet(); }
    ServerList getCustomNoteFileList() override { return real_.getCustomNoteFileList(); }
    ServerList getCustomNoteFileListWithResourceSet() override { return real_.getCustomNoteFileListWithResourceSet(); }
    ServerList getNoteFileList() override { return real_.getNoteFileList(); }
    ServerList getNoteFileListWithResourceSet() override { return real_.getNoteFileListWithResourceSet(); }
    ServerList getColorPatchFileList() override { return real_.getColorPatchFileList(); }
    ServerList getColorPatchFileListWithResourceSet() override { return real_.getColorPatchFileListWithResourceSet(); }
    ServerList getFontList() override { return real_.getFontList(); }
    // A getter with an argument cannot use list(), whose member pointer takes none; a fixture for
    // this one would need a key and a call that include the kind.
    ServerList getOutputProfileFileList(int kind) override { return real_.getOutputProfileFileList(kind); }
    ServerList getCMYKInputProfileFileList(int kind) override { return real_.getCMYKInputProfileFileList(kind); }
    ServerList getDensityAdjustProfileList() override { return real_.getDensityAdjustProfileList(); }
    ServerList getUserTrcProfileList() override { return real_.getUserTrcProfileList(); }
    ServerList getRGBInputProfileFileList() override { return real_.getRGBInputProfileFileList(); }
    ServerList getDeviceLinkFileList() override { return real_.getDeviceLinkFileList(); }
    ServerList getJobResourceSetList() override { return real_.getJobResourceSetList(); }
    // The calibration cases place one front and one back row here, and the picker's own filter
    // then runs on them as on a real reply.
    ServerList getCalibFileList() override { return list(QStringLiteral("getCalibFileList"), &PanePlugInCallbackProtocol::getCalibFileList); }
private:
    // Looks for the getter's name in the fixtures and otherwise calls the member pointer on the
    // real object. The call is virtual, so the real class's override runs. What counts is that the
    // key exists, not what it holds: a fixture of std::nullopt is returned as it is, which lets a
    // test play a server that gives no answer. To route another argument-free getter through here,
    // its override passes its own name and pointer in the same way.
    ServerList list(const QString &getter, ServerList (PanePlugInCallbackProtocol::*real)())
    {
        const auto fixture = lists.find(getter);
        return fixture != lists.end() ? fixture->second : (real_.*real)();
    }

    PanePlugInCallbackProtocol &real_;
};
