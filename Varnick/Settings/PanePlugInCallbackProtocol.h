#pragma once

#include "PanePlugInInterface.h"
#include "PlistValue.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Bundle;
class ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
class QComboBox;
class QObject;
class QWidget;

// The pane plug-in contract, plug-in to host: the callback object a pane gets with
// initializePanel. The pane manager implements it and outlives every pane. A null QString is
// the absent value ("nil") throughout. Main thread only.
class PanePlugInCallbackProtocol {
public:
    using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
    // A server list: rows of strings in the server's order; nothing when no call was made.
    using ServerList = std::optional<QList<QStringList>>;

    // Option values through the rule engine.
    virtual QString getStringValueFromKey(const QString &keyword) = 0;
    // Sets the value on the keyword's controls without running the rules.
    virtual void setStringValue(const QString &value, const QString &keyword) = 0;
    virtual void updateOldValue(const QString &keyword) = 0;
    virtual std::optional<QStringList> setStringValueWithRestoreConfliction(const QString &value,
                                                                            const QString &keyword) = 0;
    virtual bool validateBeforeChange(const QString &keyword, const QString &value, const QString &name) = 0;
    // The keyword's value among the window's defaults.
    virtual QString selectedOptionKeyword(const QString &keyword) = 0;
    // The value of a plain Qt control (pop-up, slider, button, text field, button group); a
    // secure field's text comes scrambled, never in the clear. Null for other objects.
    virtual PlistValue getValueFromControl(const QObject *control) = 0;

    // What the host's information property list says.
    virtual QString getUIFilePath() = 0;   // empty: the pane uses its own UI.plist
    virtual QString isPOD() = 0;
    virtual bool isHiddenNumCopies() = 0;
    virtual bool isHiddenDuplex() = 0;
    virtual bool isHiddenCollate() = 0;
    virtual bool getTabTreeView() = 0;
    virtual bool isForPDE() = 0;

    // Option controls of a pane.
    virtual QList<ZOVAUI *> getZOVAUIControls(const QWidget *view) = 0;
    virtual ZOVAUI *getZOVAUIOneControl(const QList<ZOVAUI *> &controls, const QString &keyword) = 0;
    // Configures each control from the definitions' entry named by its tool tip, clears the tool
    // tip and enters keyword -> control in OUTPUT. NO, doing nothing, when an argument is null.
    virtual bool setupZOVAUIControls(const QList<ZOVAUI *> *controls, const PlistDictionary *definitions,
                                     QHash<QString, ZOVAUI *> *output, const Bundle *bundle) = 0;
    // Registers the pane's controls with the rule engine and builds its profile menus.
    virtual void buildPaneUi(PanePlugInInterface *pane, const Bundle *bundle) = 0;
    virtual void setZovaUiToZovaMgr(ZOVAUI *control) = 0;
    virtual void setHidden(bool hidden, const QList<QWidget *> &conrtols) = 0;
    virtual void setEnabled(bool enabled, const QList<QWidget *> &dependentConrtols) = 0;
    // Calls ACTION with SENDER on the next pass of the event loop; nothing when either is null,
    // or when the sender is gone by then.
    virtual void delayedAction(QObject *sender, std::function<void(QObject *)> action) = 0;
    // The bundle's image resource of that name; a null pixmap when there is none.
    virtual QPixmap imageWithName(const QString &name, const Bundle *bundle) = 0;

    // Pop-up items ("menu items") with the represented object {optionKeyword, mainKeyword}.
    virtual void addMenuItem(QComboBox *menu, const QString &mainKeyword, const QString &optionAlias,
                             const QString &optionKeyword) = 0;
    virtual void setMenuItem(QComboBox *menu, int index, const QString &mainKeyword, const QString &optionAlias,
                             const QString &optionKeyword) = 0;
    virtual PlistValue representedObjectOfMenuItem(const QComboBox *menu, int index, const QString &key) = 0;
    virtual PlistValue representedObject(const QWidget *control, const QString &key) = 0;

    // The product's PPD.
    virtual bool isExistsInPpd(const QString &mainKeyword, const QString &optionKeyword) = 0;
    // Writes the PPD's texts of the option and of the choice; null references are not written.
    virtual void getAlias(QString *mainAlias, QString *optionAlias, const QString &mainKeyword,
                          const QString &optionKeyword) = 0;
    virtual PlistDictionary resloveConflictAlertDuplex(const QString &duplex, const QString &mediaType,
                                                       const QString &order) = 0;
    virtual void setParentWindow(QWidget *window) = 0;

    // Panes and profiles.
    virtual QString roleName(const PanePlugInInterface *pane) = 0;
    virtual PanePlugInInterface *paneControllerOfBundleName(const QString &paneKey) = 0;
    virtual PlistDictionary dictionaryOfCurrentProfile() = 0;
    // 0 valid, 1 a page number too large, 2 malformed.
    virtual int checkPageRangeForTonquil(const QString &pageRange) = 0;
    virtual QString getHostName() = 0;

    // Server lists for the destination the settings window has selected.
    virtual QString destinationAddress() = 0;
    virtual QString getJobResourceSetListNew() = 0;
    virtual ServerList getStackerInfoList() = 0;
    virtual ServerList getFeederInfoList() = 0;
    virtual ServerList getDeviceList() = 0;
    virtual ServerList getJobFolderList() = 0;
    virtual ServerList getPrePostDeviceList() = 0;
    virtual ServerList getCmsSpotGetAllListData() = 0;
    virtual ServerList getSpotColorAllInfoListData() = 0;
    virtual ServerList getColorSubstList() = 0;
    virtual ServerList getImpositionFileList() = 0;
    virtual ServerList getImpositionFileListWithResourceSet() = 0;
    virtual ServerList getNormalizerFileList() = 0;
    virtual ServerList getNormalizerFileListWithResourceSet() = 0;
    virtual ServerList getTrappingFileList() = 0;
    virtual ServerList getTrappingFileListWithResourceSet() = 0;
    virtual ServerList getWaterMarkFileList() = 0;
    virtual ServerList getWaterMarkFileListWithResourceSet() = 0;
    virtual ServerList getTonquilFileList() = 0;
    virtual ServerList getTonquilFileListWithResourceSet() = 0;
    virtual ServerList getFormFileList() = 0;
    virtual ServerList getFormFileListWithResourceSet() = 0;
    virtual ServerList getPagenationFileList() = 0;
    virtual ServerList getPagenationFileListWithResourceSet() = 0;
    virtual ServerList getCustomNoteFileList() = 0;
    virtual ServerList getCustomNoteFileListWithResourceSet() = 0;
    virtual ServerList getNoteFileList() = 0;
    virtual ServerList getNoteFileListWithResourceSet() = 0;
    virtual ServerList getColorPatchFileList() = 0;
    virtual ServerList getColorPatchFileListWithResourceSet() = 0;
    virtual ServerList getFontList() = 0;
    // Kind 0 colorimetric, 1 ICC.
    virtual ServerList getOutputProfileFileList(int kind) = 0;
    virtual ServerList getCMYKInputProfileFileList(int kind) = 0;
    virtual ServerList getDensityAdjustProfileList() = 0;
    virtual ServerList getUserTrcProfileList() = 0;
    virtual ServerList getRGBInputProfileFileList() = 0;
    virtual ServerList getDeviceLinkFileList() = 0;
    virtual ServerList getJobResourceSetList() = 0;
    virtual ServerList getCalibFileList() = 0;

protected:
    ~PanePlugInCallbackProtocol() = default;
};
