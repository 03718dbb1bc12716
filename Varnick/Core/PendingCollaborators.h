#pragma once

#include "AboutPanelRunner.h"
#include "PanePlugInLoader.h"

class Bundle;

// Stands in for the pane manager and the about panel until they are built: no panes to load,
// and the About command answered with the bundle's name and version.
class PendingCollaborators : public PanePlugInLoader, public AboutPanelRunner {
public:
    explicit PendingCollaborators(const Bundle &bundle) : bundle_(bundle) {}

    bool loadPlugIns() override { return false; }
    bool loadPanelView() override { return false; }
    void runModal() override;

private:
    const Bundle &bundle_;
};
