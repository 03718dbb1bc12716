#pragma once

#include "AboutPanelRunner.h"
#include "PanePlugInLoader.h"
#include "SettingsPanes.h"

class Bundle;

// Stands in for the pane manager and the about panel until they are built: no panes to load or
// show (the settings window then prints with its own settings: destination, job name, boxes),
// and the About command answered with the bundle's name and version.
class PendingCollaborators : public PanePlugInLoader, public AboutPanelRunner, public SettingsPanes {
public:
    explicit PendingCollaborators(const Bundle &bundle) : bundle_(bundle) {}

    bool loadPlugIns() override { return false; }
    bool loadPanelView() override { return false; }
    void runModal() override;

    std::vector<Pane> panes() override { return {}; }
    PrintOptions gatherPrintOptionValues(bool, int, bool, bool, bool) override { return {}; }
    void updateEnabledStates(const QString &, int, bool, bool, bool) override {}
    void restorePrintOptionValues(const PrintOptions *) override {}
    PrintOptions defaultSettings() override { return {}; }
    void setStringValue(const QString &, const QString &) override {}
    bool isPrintOptionConsistencyCheck(const PrintOptions &) override { return true; }
    void willShowAllBundle() override {}
    void updateProfilesOfAllBundles(const QString &) override {}
    QStringList secureKeywords() override { return {}; }

private:
    const Bundle &bundle_;
};
