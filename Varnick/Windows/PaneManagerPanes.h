#pragma once

#include "SettingsPanes.h"

class PanePlugInMgr;

// The settings window's seam answered by the pane manager: its panes as tabs, their option values
// as the window's option settings. Main thread only.
class PaneManagerPanes : public SettingsPanes {
public:
    explicit PaneManagerPanes(PanePlugInMgr &manager) : manager_(manager) {}

    std::vector<Pane> panes() override;
    PrintOptions gatherPrintOptionValues(bool forPrinting, int fileType, bool useServerSetting, bool sameSettingForNext,
                                         bool unifiedFileType) override;
    void updateEnabledStates(const QString &bundleName, int fileType, bool unifiedFileType, bool useServerSetting,
                             bool sameSettingForNext) override;
    void restorePrintOptionValues(const PrintOptions *options) override;
    PrintOptions defaultSettings() override;
    void setStringValue(const QString &value, const QString &keyword) override;
    bool isPrintOptionConsistencyCheck(const PrintOptions &options) override;
    void willShowAllBundle() override;
    bool hasTabTree() override;
    QStringList secureKeywords() override;
    void updateProfilesOfAllBundles(const QString &profilePath) override;

private:
    PanePlugInMgr &manager_;
};
