#pragma once

#include "FileTypeTableLoader.h"
#include "ProfileFolderProvider.h"
#include "SendingJobQueue.h"

// What start-up hands the application delegate of the product's own single instances: the
// file-type detector, the job queue (with the task classes that output its jobs) and the
// preferences.
class ApplicationCollaborators : public FileTypeTableLoader, public SendingJobQueue, public ProfileFolderProvider {
public:
    ApplicationCollaborators();

    void loadFileTypePlugIns() override;
    bool isSending() const override;
    int showAlertAndCancelIfNeed(const QString &messageKey) override;
    QStringList profileFolderPathArray(bool create) override;
};
