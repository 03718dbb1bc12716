#pragma once

#include "PanePlugInMgrRuleEngine.h"

#include <QList>
#include <QPointer>

// The registrations and values of the panes' option controls without any rule: the engine the
// pane manager uses until the rule engine of the settings window takes its place. The first
// control of a keyword (a child control included) answers and takes the keyword's value.
class PanePlugInMgrControlTable final : public PanePlugInMgrRuleEngine {
public:
    void addControl(ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *control) override;
    PlistDictionary getAllValueDictionary() override;
    void setSettings(const PlistDictionary &settings) override;
    QString getStringValue(const QString &keyword) override;
    void setStringValue(const QString &keyword, const QString &value) override;
    void updateOldValue(const QString &keyword) override;
    std::optional<QStringList> setStringValueWithRestoreConfliction(const QString &keyword,
                                                                    const QString &value) override;
    bool validateBeforeChange(const QString &keyword, const QString &value, const QString &name) override;
    void setPdeResourcePath(const QString &path) override { resourcePath_ = path; }

private:
    ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *controlOf(const QString &keyword) const;
    void addOne(ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *control);

    // A control destroyed with its pane drops out of the table.
    QList<QPointer<ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI>> controls_;
    QString resourcePath_;
};
