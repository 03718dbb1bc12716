#pragma once

#include "PrintOptions.h"

#include <QString>
#include <vector>

class QWidget;

// What the settings window asks of the pane manager: the panes it shows as tabs and the option
// values they hold. Main thread only.
class SettingsPanes {
public:
    // One pane of the window: its tab's identifier, label and view.
    struct Pane {
        QString bundleName;
        QString label;
        QWidget *view = nullptr;
    };

    virtual ~SettingsPanes() = default;
    // The panes in the order of the panes tree, their views loaded.
    virtual std::vector<Pane> panes() = 0;
    virtual PrintOptions gatherPrintOptionValues(bool forPrinting, int fileType, bool useServerSetting,
                                                 bool sameSettingForNext, bool unifiedFileType) = 0;
    // Every pane, or the one of the bundle name when it is not empty.
    virtual void updateEnabledStates(const QString &bundleName, int fileType, bool unifiedFileType,
                                     bool useServerSetting, bool sameSettingForNext) = 0;
    // Null: the panes keep their values.
    virtual void restorePrintOptionValues(const PrintOptions *options) = 0;
    virtual PrintOptions defaultSettings() = 0;
    virtual void setStringValue(const QString &value, const QString &keyword) = 0;
    // Whether the settings may be used; the pane manager tells the user itself when not.
    virtual bool isPrintOptionConsistencyCheck(const PrintOptions &options) = 0;
    virtual void willShowAllBundle() = 0;
    // Whether the product shows its panes through the tab tree.
    virtual bool hasTabTree() = 0;
    // The keywords of the panes' secure fields, whose values are never stored.
    virtual QStringList secureKeywords() = 0;
    // The profile file, or the empty path for none.
    virtual void updateProfilesOfAllBundles(const QString &profilePath) = 0;
};
