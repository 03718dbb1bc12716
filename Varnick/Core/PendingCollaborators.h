#pragma once

#include "SettingsPanes.h"

class Bundle;

// Stands in for the panes of the settings window where no pane manager answers the window's
// seam: no panes, so the window prints with its own settings (destination, job name, boxes).
class PendingCollaborators : public SettingsPanes {
public:
    explicit PendingCollaborators(const Bundle &) {}

    std::vector<Pane> panes() override { return {}; }
    PrintOptions gatherPrintOptionValues(bool, int, bool, bool, bool) override { return {}; }
    void updateEnabledStates(const QString &, int, bool, bool, bool) override {}
    void restorePrintOptionValues(const PrintOptions *) override {}
    PrintOptions defaultSettings() override { return {}; }
    void setStringValue(const QString &, const QString &) override {}
    bool isPrintOptionConsistencyCheck(const PrintOptions &) override { return true; }
    void willShowAllBundle() override {}
    bool hasTabTree() override { return false; }
    void updateProfilesOfAllBundles(const QString &) override {}
    QStringList secureKeywords() override { return {}; }
};
