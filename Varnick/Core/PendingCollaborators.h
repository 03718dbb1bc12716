#pragma once

#include "AboutPanelRunner.h"
#include "FileTypeTableLoader.h"
#include "PanePlugInLoader.h"
#include "ProfileFolderProvider.h"
#include "SendingJobQueue.h"

class Bundle;

// Stands in for the pane manager, the file-type detector, the job queue, the about panel and the
// preferences until they are built: no panes to load, no tables, nothing sending, the About
// command answered with the bundle's name and version, and no profile folder to reveal.
class PendingCollaborators : public PanePlugInLoader,
                             public FileTypeTableLoader,
                             public SendingJobQueue,
                             public AboutPanelRunner,
                             public ProfileFolderProvider {
public:
    explicit PendingCollaborators(const Bundle &bundle) : bundle_(bundle) {}

    bool loadPlugIns() override { return false; }
    bool loadPanelView() override { return false; }
    void loadFileTypePlugIns() override {}
    bool isSending() const override { return false; }
    int showAlertAndCancelIfNeed(const QString &messageKey) override;
    void runModal() override;
    QStringList profileFolderPathArray(bool create) override;

private:
    const Bundle &bundle_;
};
