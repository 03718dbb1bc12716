#pragma once

#include "PlistValue.h"

#include <QString>
#include <QStringList>

#include <optional>

class ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

// What the pane manager asks of the rule engine that it owns: the registered option controls and
// their values. The engine of the settings window answers it; the manager never reaches past it.
// Main thread only.
class PanePlugInMgrRuleEngine {
public:
    virtual ~PanePlugInMgrRuleEngine() = default;

    // The first control of a keyword is the one whose value counts.
    virtual void addControl(ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *control) = 0;
    // Keyword -> value string of every registered control, in registration order.
    virtual PlistDictionary getAllValueDictionary() = 0;
    // Sets every value of the dictionary at once (the collective set).
    virtual void setSettings(const PlistDictionary &settings) = 0;
    virtual QString getStringValue(const QString &keyword) = 0;
    // Sets the value on the keyword's controls without running the rules.
    virtual void setStringValue(const QString &keyword, const QString &value) = 0;
    virtual void updateOldValue(const QString &keyword) = 0;
    virtual std::optional<QStringList> setStringValueWithRestoreConfliction(const QString &keyword,
                                                                            const QString &value) = 0;
    virtual bool validateBeforeChange(const QString &keyword, const QString &value, const QString &name) = 0;
    // The folder of the application's "UI" strings table.
    virtual void setPdeResourcePath(const QString &path) = 0;
};
