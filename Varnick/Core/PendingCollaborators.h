#pragma once

#include "AboutPanelRunner.h"

class Bundle;

// Stands in for the about panel until it is built: the About command answered with the
// bundle's name and version.
class PendingCollaborators : public AboutPanelRunner {
public:
    explicit PendingCollaborators(const Bundle &bundle) : bundle_(bundle) {}

    void runModal() override;

private:
    const Bundle &bundle_;
};
