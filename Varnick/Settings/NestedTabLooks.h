#pragma once

#include "VarnickSettingsExport.h"

#include <QPointer>

#include <vector>

class QTabWidget;

// The looks that the tab tree takes from the nested tab views it lists (their tab bars and
// frames: the tree is then the only way between their pages) and gives back when the window
// returns to its tab style, so that their pages can be reached again. The first look taken from a
// view is the one given back. Views are not owned; one destroyed meanwhile is skipped. Main thread.
class VARNICK_SETTINGS_EXPORT NestedTabLooks {
public:
    // Hides the view's tab bar and frame (the tree's look), remembering its look before.
    void take(QTabWidget *view);
    // Every view taken gets its look back, and the record is emptied.
    void giveBackAll();
    bool isTaken(const QTabWidget *view) const;

    // The tree's look, for a view taken without a record.
    static void hideTabsAndBorder(QTabWidget *view);

private:
    struct Look {
        QPointer<QTabWidget> view;
        bool tabBarShown;
        bool documentMode;
    };
    std::vector<Look> taken_;
};
