/*
 * Builds the product's shared objects, registers each as its class's process-wide instance, and
 * tells the job queue which task class outputs which kind of job. The destructor undoes this in an
 * order that lets running work finish first. The remaining methods pass calls from the application
 * delegate on to the queue, the file-type detector or the preferences.
 */
#include "ApplicationCollaborators.h"

#include "AddDestinationController.h"
#include "AppFileType.h"
#include "AppPreference.h"
#include "PrintOptionConverter.h"
#include "JobNameWinController.h"
#include "MeasurementUnitConverter.h"
#include "PreferenceWinController.h"
#include "ProgressWinController.h"
#include "SaveFavoriteWindowController.h"
#include "SaveFileTask.h"
#include "SendFileTask.h"
#include "SendFileTaskByHttp.h"
#include "SimpleProgressWinController.h"

#include "Bundle.h"
#include "UserDefaults.h"

// Members are built in the order the header declares them, not the order written here. The
// add-destination window takes a reference to the preferences window, so it must stay declared
// after it. The preferences object is held by reference and must outlive this one.
ApplicationCollaborators::ApplicationCollaborators(AppPreference &preferences)
    : preferences_(preferences)
    // The convert table is the product's: its name comes from the per-product information.
    , converter_(std::make_shared<PrintOptionConverter>(Bundle::mainBundle(),
                                                        preferences.convertTableFileNameWithAppName()))
    , fileType_(std::make_shared<AppFileType>(Bundle::mainBundle()))
    , queue_(std::make_shared<ProgressWinController>())
    , waitWindow_(std::make_shared<SimpleProgressWinController>())
    , jobNameSheet_(std::make_shared<JobNameWinController>())
    , saveFavoriteSheet_(std::make_shared<SaveFavoriteWindowController>())
    // Absent while its table cannot be read: the preferences window then lists no units.
    , unitConverter_(MeasurementUnitConverter::make(Bundle::mainBundle(), UserDefaults::sharedStandard()))
    , preferenceWindow_(std::make_shared<PreferenceWinController>(Bundle::mainBundle(), preferences, [] {
        // Looked up at the time of the call, because the add-destination window is built after the
        // preferences window; with none registered, nothing opens.
        if (AddDestinationController *window = AddDestinationController::sharedInstance())
            window->showWindow();
    }))
    , addDestinationWindow_(std::make_shared<AddDestinationController>(
          Bundle::mainBundle(), preferences, *preferenceWindow_,
          AddDestinationController::Services{&ServiceBrowser::makeSystemBrowser,
                                             AppleTalkCommandWrapper::forApplication()}))
{
    AddDestinationController::install(addDestinationWindow_);
    // May register null, when the units table could not be read.
    MeasurementUnitConverter::install(unitConverter_);
    PreferenceWinController::install(preferenceWindow_);
    JobNameWinController::install(jobNameSheet_);
    SaveFavoriteWindowController::install(saveFavoriteSheet_);
    PrintOptionConverter::install(converter_);
    AppFileType::install(fileType_);
    ProgressWinController::install(queue_);
    SimpleProgressWinController::install(waitWindow_);
    // Every destination of this product is an HTTP destination.
    queue_->setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
    // The save task alone gets a second function, which chooses the file to save to from the
    // source path.
    queue_->setTaskClass(
        ProgressWinController::TaskKind::SaveFile,
        {SaveFileTask::factory(), [](const QString &srcFilePath) { return SaveFileTask::chooseSaveFile(srcFilePath); }});
    // Destinations that are not HTTP destinations (this product makes none) go over AppleTalk.
    queue_->setTaskClass(ProgressWinController::TaskKind::SendByPap, {SendFileTask::factory(), {}});
}

ApplicationCollaborators::~ApplicationCollaborators()
{
    // The queue first: it ends and joins a worker still running, which converts with the table.
    ProgressWinController::install(nullptr);
    // With the registration already cleared, this drops the reference held here, while the
    // converter and the detector are still registered for the worker being joined.
    queue_.reset();
    // From here only registrations are cleared. The members keep their objects alive until the
    // body ends, then go in reverse order of declaration, so the add-destination window goes
    // before the preferences window it refers to.
    SimpleProgressWinController::install(nullptr);
    AddDestinationController::install(nullptr);
    PreferenceWinController::install(nullptr);
    MeasurementUnitConverter::install(nullptr);
    SaveFavoriteWindowController::install(nullptr);
    JobNameWinController::install(nullptr);
    AppFileType::install(nullptr);
    PrintOptionConverter::install(nullptr);
}

void ApplicationCollaborators::loadFileTypePlugIns()
{
    // Until this has run, the detector has no entries and gives type 0 for every path. Running it
    // again rebuilds the list from empty.
    fileType_->loadFileTypePlugIns();
}

bool ApplicationCollaborators::isSending() const
{
    return queue_->isSending();
}

int ApplicationCollaborators::showAlertAndCancelIfNeed(const QString &messageKey)
{
    return queue_->showAlertAndCancelIfNeed(messageKey);
}

QStringList ApplicationCollaborators::profileFolderPathArray(bool create)
{
    return preferences_.profileFolderPathArray(create);
}
