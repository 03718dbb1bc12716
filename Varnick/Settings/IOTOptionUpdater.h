#pragma once

#include "PanePlugInCallbackProtocol.h"
#include "PlistValue.h"
#include "VarnickSettingsExport.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

// What the printer reports about its finishing devices and trays, related to the choices of the
// settings popups: the rules that say which staple, punch, fold and crease choices a device
// capability allows, the output trays each device adds, the input trays with their display names,
// and the pruning of a settings popup to what the capabilities allow. A ready service for panes
// that adapt their popups to the printer; it keeps no state. Main thread only (it drives controls).
//
// Capabilities: capability key -> text, where only the lower-case text "true" means the device has
// it. A rule i allows the choices keyOptions[i] when any key of keyDevices[i] is "true". A tray
// pair is (display name, tray value), the item form of a settings popup.
class VARNICK_SETTINGS_EXPORT IOTOptionUpdater {
public:
    using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
    using RuleLists = std::vector<QStringList>;
    using TrayPairs = std::vector<QStringList>;
    // Tray code -> tray pair.
    using TrayTable = QMap<QString, QStringList>;
    using ServerList = PanePlugInCallbackProtocol::ServerList;

    IOTOptionUpdater() = delete;

    // Replaces the popup's items by the pairs. Unless the control takes its value from the option
    // set being restored, it shows its previous value again (its default when it had none); a
    // value the new list no longer offers gives way to the default, else the first choice.
    static void updateInputSlotZOVAUI(ZOVAUI *control, const TrayPairs &array);

    // The input-tray list: the "before" codes, tray 1 when no feeder row is tray 1, the trays of
    // the feeder rows in row order, then the "after" codes; each only when the table holds it.
    static void getInputSlotArray(TrayPairs &output, const ServerList &input, const QStringList &preKey,
                                  const QStringList &suffKey, bool hasTrayInterposer);
    static void getInputSlotArray(TrayPairs &output, const ServerList &input, const QStringList &preKey,
                                  const QStringList &suffKey, bool isInputSlot, bool hasTrayInterposer);
    static void getInputSlotDict(TrayTable &dictionary, bool isInputSlot, bool hasTrayInterposer);

    static bool isFoldForTCBM(const PlistDictionary &deviceDict);
    static bool hasStapleForTCBMWithDevice(const PlistDictionary &deviceDict);
    // Tray value -> display name for every pair of exactly two texts; nothing for no list.
    static std::optional<QMap<QString, QString>> convertArrayToDict(const TrayPairs *array);

    // Prunes the popup to the choices the capabilities allow. No control: NO. No capabilities or no
    // rules: the control is hidden, NO. Otherwise the answer tells whether any rule passed: then
    // the choices of the failed rules are removed and the control shown; else it is hidden and
    // returns to its default.
    static bool updatePopupButtonComponent(ZOVAUI *control, const PlistDictionary *deviceDict,
                                           const RuleLists *keyDevices, const RuleLists *keyOptions);
    // Removes those choices (the control's full list minus them) and moves its value off a removed
    // one; nothing happens for an empty list.
    static void updatePopupButtonComponent(ZOVAUI *control, const QStringList &removeItems);
    static bool isEnableWithDict(const PlistDictionary *deviceDict, const QStringList &keyArray);

    // The capability rules; each empties the two lists and fills them.
    static void getCreaseModeOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions);
    static void getFoldOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions);
    static void getPunchOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions);
    static void getStapleOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions);

    // The output-tray list: automatic selection, then the tray of each device row whose type the
    // device-type map knows; a stacker 2 row after a stacker row adds the switching stacker pair.
    static void getOutputTrayArray(TrayPairs &output, const ServerList &input);
    static bool isDocumentfinishing(const TrayPairs &array);
    // Device type code -> output-tray code.
    static void getDstTypeMap(QMap<QString, QString> &dictionary);
    static void getOutputTrayDict(TrayTable &dictionary);
};
