#include "IOTOptionUpdater.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"

#include "NotificationNames.h"
#include "NotifyUnit.h"

#include <QComboBox>

#include <initializer_list>

namespace {

using RuleLists = IOTOptionUpdater::RuleLists;
using ZOVAUI = IOTOptionUpdater::ZOVAUI;

// One capability rule: any of the keys allows the choices.
struct Rule {
    std::initializer_list<const char *> keys;
    std::initializer_list<const char *> choices;
};

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << QString::fromUtf8(text);
    return out;
}

void fillRules(RuleLists &keyDevices, RuleLists &keyOptions, std::initializer_list<Rule> rules)
{
    keyDevices.clear();
    keyOptions.clear();
    for (const Rule &rule : rules) {
        keyDevices.push_back(texts(rule.keys));
        keyOptions.push_back(texts(rule.choices));
    }
}

bool hasCapability(const PlistDictionary &deviceDict, const QString &key)
{
    const PlistValue value = deviceDict.value(key);
    return value.isString() && value.toString() == QLatin1String("true");
}

// The first field of a server row, null for an empty row.
QString firstField(const QStringList &row)
{
    return row.isEmpty() ? QString() : row.first();
}

void appendPairOfCode(IOTOptionUpdater::TrayPairs &output, const IOTOptionUpdater::TrayTable &table, const QString &code)
{
    const auto found = table.constFind(code);
    if (found != table.constEnd())
        output.push_back(*found);
}

// One tray of a tray table: code, display name, tray value.
struct Tray {
    const char *code;
    const char *name;
    const char *value;
};

void enterTrays(IOTOptionUpdater::TrayTable &dictionary, std::initializer_list<Tray> trays)
{
    for (const Tray &tray : trays)
        dictionary.insert(QString::fromUtf8(tray.code), {QString::fromUtf8(tray.name), QString::fromUtf8(tray.value)});
}

QStringList offeredValues(const ZOVAUI &control)
{
    QStringList values;
    if (const QComboBox *popup = control.popUpButton()) {
        for (int i = 0; i < popup->count(); ++i) {
            const QVariant value = popup->itemData(i);
            if (value.isValid())
                values << value.toString();
        }
    }
    return values;
}

// Shows the value when the popup offers it, else the default, else the first choice, and posts
// the change when the shown value is not the one the control had: a pane that reads the popup
// must never send a choice the printer cannot do, nor miss that the value moved.
void settleValue(ZOVAUI *control, const QString &wanted, const QString &previous)
{
    const QStringList offered = offeredValues(*control);
    if (offered.isEmpty())
        return;
    QString value = wanted;
    if (!offered.contains(value))
        value = offered.contains(control->getDefault()) ? control->getDefault() : offered.first();
    control->setStringValue(value);
    if (value != previous)
        NotifyUnit::postNotificationName(NotificationNames::optionChanged(control->mainKeyword()), control,
                                         PlistDictionary{{NotificationNames::Key::parameter, value}});
}

// The previous value again, or the default when the control had none.
void showPreviousValue(ZOVAUI *control, const QString &previous)
{
    settleValue(control, previous.isNull() ? control->getDefault() : previous, previous);
}

} // namespace

void IOTOptionUpdater::updateInputSlotZOVAUI(ZOVAUI *control, const TrayPairs &array)
{
    if (!control)
        return;
    const QString previous = control->getStringValue();
    control->setPopupButtonArray(array);
    if (control->updateWithPrintOption()) {
        // A restored value the new list lacks is kept aside as the unsupported value.
        const QString restored = control->getUnsportValue();
        settleValue(control, restored.isEmpty() ? control->getStringValue() : restored, previous);
    } else
        showPreviousValue(control, previous);
}

void IOTOptionUpdater::getInputSlotArray(TrayPairs &output, const ServerList &input, const QStringList &preKey,
                                         const QStringList &suffKey, bool hasTrayInterposer)
{
    getInputSlotArray(output, input, preKey, suffKey, false, hasTrayInterposer);
}

void IOTOptionUpdater::getInputSlotArray(TrayPairs &output, const ServerList &input, const QStringList &preKey,
                                         const QStringList &suffKey, bool isInputSlot, bool hasTrayInterposer)
{
    TrayTable table;
    getInputSlotDict(table, isInputSlot, hasTrayInterposer);
    for (const QString &code : preKey)
        appendPairOfCode(output, table, code);
    const QList<QStringList> rows = input.value_or(QList<QStringList>());
    // Tray 1 is always there; the server lists it only sometimes.
    const bool listsTray1 = std::any_of(rows.begin(), rows.end(),
                                        [](const QStringList &row) { return firstField(row) == QLatin1String("1"); });
    if (!listsTray1)
        appendPairOfCode(output, table, QStringLiteral("1"));
    for (const QStringList &row : rows)
        appendPairOfCode(output, table, firstField(row));
    for (const QString &code : suffKey)
        appendPairOfCode(output, table, code);
}

void IOTOptionUpdater::getInputSlotDict(TrayTable &dictionary, bool isInputSlot, bool hasTrayInterposer)
{
    enterTrays(dictionary, {{"0", "自動選択", isInputSlot ? "AutoSelect" : "TrayAuto"},
                            {"5", "手差しトレイ", isInputSlot ? "Manual" : "TrayMSI"},
                            {"1", "トレイ1", "Tray1"},
                            {"2", "トレイ2", "Tray2"},
                            {"3", "トレイ3", "Tray3"},
                            {"4", "トレイ4", "Tray4"},
                            {"7", "トレイ6", "Tray6"},
                            {"8", "トレイ7", "Tray7"},
                            {"11", "トレイ8", "Tray8"},
                            {"12", "トレイ9", "Tray9"},
                            {"14", "トレイA1_1", "TrayA1_1"},
                            {"15", "トレイA1_2", "TrayA1_2"},
                            {"16", "トレイA2_1", "TrayA2_1"},
                            {"17", "トレイA2_2", "TrayA2_2"},
                            {"20", "ジョブ設定を使用", "TrayJobSameTray"},
                            {"25", "メディア", "TrayStk"},
                            {"27", "システム設定に従う", "TraySystemSetting"}});
    if (hasTrayInterposer)
        enterTrays(dictionary, {{"9", "インターポーザー", "TrayInterposer"}});
}

bool IOTOptionUpdater::isFoldForTCBM(const PlistDictionary &deviceDict)
{
    return hasCapability(deviceDict, QStringLiteral("saddleFoldNoStaple"));
}

bool IOTOptionUpdater::hasStapleForTCBMWithDevice(const PlistDictionary &deviceDict)
{
    return hasCapability(deviceDict, QStringLiteral("saddleFoldStaple"));
}

std::optional<QMap<QString, QString>> IOTOptionUpdater::convertArrayToDict(const TrayPairs *array)
{
    if (!array)
        return std::nullopt;
    QMap<QString, QString> names;
    for (const QStringList &pair : *array) {
        if (pair.size() == 2 && !pair[0].isNull() && !pair[1].isNull())
            names.insert(pair[1], pair[0]);
    }
    return names;
}

bool IOTOptionUpdater::updatePopupButtonComponent(ZOVAUI *control, const PlistDictionary *deviceDict,
                                                  const RuleLists *keyDevices, const RuleLists *keyOptions)
{
    if (!control)
        return false;
    if (!deviceDict || !keyDevices || !keyOptions) {
        control->hide();
        return false;
    }
    QStringList removed;
    bool anyPassed = false;
    for (size_t i = 0; i < keyDevices->size(); ++i) {
        if (isEnableWithDict(deviceDict, (*keyDevices)[i]))
            anyPassed = true;
        else if (i < keyOptions->size())
            removed << (*keyOptions)[i];
    }
    if (!anyPassed) {
        // A hidden popup still sends its value: the one the printer surely accepts.
        control->hide();
        settleValue(control, control->getDefault(), control->getStringValue());
        return false;
    }
    control->show();
    updatePopupButtonComponent(control, removed);
    return true;
}

void IOTOptionUpdater::updatePopupButtonComponent(ZOVAUI *control, const QStringList &removeItems)
{
    if (!control || removeItems.isEmpty())
        return;
    const QString previous = control->getStringValue();
    control->removePopupButtonArray(removeItems);
    showPreviousValue(control, previous);
}

bool IOTOptionUpdater::isEnableWithDict(const PlistDictionary *deviceDict, const QStringList &keyArray)
{
    if (!deviceDict || deviceDict->isEmpty())
        return false;
    return std::any_of(keyArray.begin(), keyArray.end(),
                       [deviceDict](const QString &key) { return hasCapability(*deviceDict, key); });
}

void IOTOptionUpdater::getCreaseModeOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions)
{
    fillRules(keyDevices, keyOptions,
              {{{"creaserFoldAbility"},
                {"SaddleFold", "CTriFold", "ZTriFold", "ZFoldRightBind", "ZFoldLeftBind", "DoubleGateFold",
                 "ParallelFold", "3LineAccordionFold", "4LineAccordionFold", "5LineAccordionFold"}},
               {{"specifiedPositionCreaseAbility"}, {"Custom"}}});
}

void IOTOptionUpdater::getFoldOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions)
{
    fillRules(keyDevices, keyOptions,
              {{{"saddleFoldNoStaple"}, {"BifoldInside", "BifoldOutside", "Bifold"}},
               {{"zFold"}, {"ZfoldRightBind", "ZfoldLeftBind", "MixSizeZfold", ""}},
               {{"triFoldC"}, {"C_TrifoldInside", "C_TrifoldOutside"}},
               {{"triFoldZ"}, {"Z_TrifoldInside", "Z_TrifoldOutside"}}});
}

void IOTOptionUpdater::getPunchOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions)
{
    fillRules(keyDevices, keyOptions,
              {{{"doublePunch", "usDoublePunch"},
                {"LeftHoles2", "RightHoles2", "TopHoles2", "BottomHoles2", "MixSizeHoles2"}},
               {{"triplePunch"}, {"LeftHoles3", "RightHoles3", "TopHoles3", "BottomHoles3", "MixSizeHoles3"}},
               {{"quadPunch"}, {"LeftHoles4", "RightHoles4", "TopHoles4", "BottomHoles4", "MixSizeHoles4"}},
               {{"a4CoilPunch", "letterPunch", "isoCoilPunch", "ansiCoilPunch"},
                {"LeftHolesMulti", "RightHolesMulti", "TopHolesMulti", "BottomHolesMulti"}}});
}

void IOTOptionUpdater::getStapleOptionsWithKeyDevices(RuleLists &keyDevices, RuleLists &keyOptions)
{
    fillRules(keyDevices, keyOptions,
              {{{"singleTop", "singleBottom"},
                {"TopLeftCorner", "TopRightCorner", "BottomLeftCorner", "BottomRightCorner", "MixSizeCorner"}},
               {{"doubleStitch"}, {"TopEdge", "BottomEdge", "LeftEdge", "RightEdge", "MixSizeEdge"}},
               {{"saddleFoldStaple"}, {"SaddleInside", "SaddleOutside", "Saddle"}},
               {{"singleStitch"}, {"TopCenter", "BottomCenter", "LeftCenter", "RightCenter"}},
               {{"quadStitch"}, {"TopEdge4", "BottomEdge4", "LeftEdge4", "RightEdge4"}}});
}

void IOTOptionUpdater::getOutputTrayArray(TrayPairs &output, const ServerList &input)
{
    TrayTable trays;
    getOutputTrayDict(trays);
    QMap<QString, QString> trayOfType;
    getDstTypeMap(trayOfType);
    appendPairOfCode(output, trays, QStringLiteral("2"));
    bool sawStacker = false;
    for (const QStringList &row : input.value_or(QList<QStringList>())) {
        const QString type = firstField(row);
        const auto tray = trayOfType.constFind(type);
        if (tray == trayOfType.constEnd())
            continue;
        appendPairOfCode(output, trays, *tray);
        if (type == QLatin1String("9"))
            sawStacker = true;
        // Two stackers: the server can switch between them by itself.
        else if (type == QLatin1String("10") && sawStacker)
            appendPairOfCode(output, trays, QStringLiteral("9"));
    }
}

bool IOTOptionUpdater::isDocumentfinishing(const TrayPairs &array)
{
    return std::any_of(array.begin(), array.end(),
                       [](const QStringList &pair) { return pair.value(1) == QLatin1String("Documentfinishing"); });
}

void IOTOptionUpdater::getDstTypeMap(QMap<QString, QString> &dictionary)
{
    for (const auto &[type, tray] : std::initializer_list<std::pair<const char *, const char *>>{
             {"9", "6"}, {"10", "8"}, {"16", "12"}, {"4", "13"}, {"6", "14"}, {"3", "15"}, {"5", "16"}, {"17", "26"}})
        dictionary.insert(QString::fromUtf8(type), QString::fromUtf8(tray));
}

void IOTOptionUpdater::getOutputTrayDict(TrayTable &dictionary)
{
    enterTrays(dictionary, {{"2", "自動選択", "Auto"},
                            {"5", "Top Tray", "Toptray"},
                            {"6", "スタッカートレイ", "Stackertray"},
                            {"8", "スタッカートレイ2", "Stackertray2"},
                            {"9", "スタッカートレイ(自動切替え)", "Autochange"},
                            {"12", "外部フィニッシャー", "Documentfinishing"},
                            {"13", "スタッカー排出トレイ", "Stackertoptray"},
                            {"14", "フィニッシャートレイ", "D3finishertray"},
                            {"15", "フィニッシャー排出トレイ", "D3finishertoptray"},
                            {"16", "スタッカー排出トレイ2", "Stackertoptray2"},
                            {"26", "バイパストランスポート", "BypassTransport"},
                            {"24", "BIN", "Bin"},
                            {"25", "PDL設定に従う", "Pdl"}});
}
