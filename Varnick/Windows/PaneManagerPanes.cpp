/*
 * Passes the settings window's questions about its panes on to the pane manager and translates
 * between the two sides: option values are PrintOptions for the window and property-list
 * dictionaries for the manager. It keeps no state beyond the reference to the manager, which must
 * outlive it.
 */
#include "PaneManagerPanes.h"

#include "PanePlugInMgr.h"
#include "ZOVAMgr.h"

// Tabs come in the order of the manager's keys, and the key is also the name by which each caption
// and view is looked up.
std::vector<SettingsPanes::Pane> PaneManagerPanes::panes()
{
    std::vector<Pane> shown;
    for (const QString &key : manager_.paneKeys())
        shown.push_back({key, manager_.panelNameOfBundleName(key), manager_.panelViewOfBundleName(key)});
    return shown;
}

// The first argument, whether the values are for printing, makes no difference here. No answer
// from the manager becomes an empty set, so callers cannot tell it from a set without options.
PrintOptions PaneManagerPanes::gatherPrintOptionValues(bool, int fileType, bool useServerSetting,
                                                       bool sameSettingForNext, bool unifiedFileType)
{
    const std::optional<PlistDictionary> values =
        manager_.gatherPrintOptionValues(fileType, useServerSetting, sameSettingForNext, unifiedFileType);
    return values ? PrintOptions::fromDictionary(*values) : PrintOptions();
}

// An empty bundle name means all panes. The flags come in another order than in
// gatherPrintOptionValues, and as plain bools a mix-up would still compile.
void PaneManagerPanes::updateEnabledStates(const QString &bundleName, int fileType, bool unifiedFileType,
                                           bool useServerSetting, bool sameSettingForNext)
{
    if (bundleName.isEmpty())
        manager_.updateEnabledStates(fileType, unifiedFileType, useServerSetting, sameSettingForNext);
    else
        manager_.updateEnabledStatesByBundleName(bundleName, fileType, unifiedFileType, useServerSetting,
                                                 sameSettingForNext);
}

void PaneManagerPanes::restorePrintOptionValues(const PrintOptions *options)
{
    manager_.restorePrintOptionValues(options ? std::optional(options->toDictionary()) : std::nullopt);
}

PrintOptions PaneManagerPanes::defaultSettings()
{
    return PrintOptions::fromDictionary(manager_.defaultSettings());
}

void PaneManagerPanes::setStringValue(const QString &value, const QString &keyword)
{
    manager_.setStringValue(value, keyword);
}

bool PaneManagerPanes::isPrintOptionConsistencyCheck(const PrintOptions &options)
{
    return manager_.isPrintOptionConsistencyCheck(options.toDictionary());
}

void PaneManagerPanes::willShowAllBundle()
{
    manager_.willShowAllBundle();
}

bool PaneManagerPanes::hasTabTree()
{
    return manager_.getTabTreeView();
}

QStringList PaneManagerPanes::secureKeywords()
{
    return manager_.zovaMgr().secureKeywords();
}

void PaneManagerPanes::updateProfilesOfAllBundles(const QString &profilePath)
{
    manager_.updateProfilesOfAllBundles(profilePath);
}
