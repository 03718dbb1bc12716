#pragma once

// What start-up asks of the pane manager (`PanePlugInMgr`): load the pane bundles once
// launching has finished, then build one pane view per tick of the idle timer.
class PanePlugInLoader {
public:
    virtual ~PanePlugInLoader() = default;
    // YES when the plug-in table holds at least one entry afterwards.
    virtual bool loadPlugIns() = 0;
    // YES when a view was built, NO when none is left.
    virtual bool loadPanelView() = 0;
};
