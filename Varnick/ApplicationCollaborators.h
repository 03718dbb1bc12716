#pragma once

#include "FileTypeTableLoader.h"
#include "ProfileFolderProvider.h"
#include "SendingJobQueue.h"

#include <memory>

class AddDestinationController;
class AppFileType;
class JobNameWinController;
class MeasurementUnitConverter;
class PreferenceWinController;
class SaveFavoriteWindowController;
class AppPreference;
class PrintOptionConverter;
class ProgressWinController;
class SimpleProgressWinController;

// The product's own process-wide objects and what start-up hands the application delegate of
// them: the convert table (read once, for this product), the file-type detector, the job queue
// (with the task classes that output its jobs), the wait window, the job-name and save-favorite
// sheets, the measurement units, the preferences and add-destination windows, and the preferences. Every window
// controller of the product is made here or in ProcessObjects, never by a static, so that none
// outlives the application object. Made by main right after ProcessObjects and destroyed before
// it, under the same lifetime rule (see ProcessObjects.h); the destructor unregisters what it registered.
class ApplicationCollaborators : public FileTypeTableLoader, public SendingJobQueue, public ProfileFolderProvider {
public:
    explicit ApplicationCollaborators(AppPreference &preferences);
    ~ApplicationCollaborators() override;
    ApplicationCollaborators(const ApplicationCollaborators &) = delete;
    ApplicationCollaborators &operator=(const ApplicationCollaborators &) = delete;

    void loadFileTypePlugIns() override;
    bool isSending() const override;
    int showAlertAndCancelIfNeed(const QString &messageKey) override;
    QStringList profileFolderPathArray(bool create) override;

private:
    AppPreference &preferences_;
    std::shared_ptr<PrintOptionConverter> converter_;
    std::shared_ptr<AppFileType> fileType_;
    std::shared_ptr<ProgressWinController> queue_;
    std::shared_ptr<SimpleProgressWinController> waitWindow_;
    std::shared_ptr<JobNameWinController> jobNameSheet_;
    std::shared_ptr<SaveFavoriteWindowController> saveFavoriteSheet_;
    std::shared_ptr<MeasurementUnitConverter> unitConverter_;
    std::shared_ptr<PreferenceWinController> preferenceWindow_;
    std::shared_ptr<AddDestinationController> addDestinationWindow_;
};
