#include "ApplicationCollaborators.h"

#include "AppFileType.h"
#include "AppPreference.h"
#include "PrintOptionConverter.h"
#include "JobNameWinController.h"
#include "ProgressWinController.h"
#include "SaveFavoriteWindowController.h"
#include "SaveFileTask.h"
#include "SendFileTaskByHttp.h"
#include "SimpleProgressWinController.h"
#include "popoverInputPwdController.h"

#include "Bundle.h"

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
    , passwordSheet_(std::make_shared<popoverInputPwdController>())
{
    popoverInputPwdController::install(passwordSheet_);
    JobNameWinController::install(jobNameSheet_);
    SaveFavoriteWindowController::install(saveFavoriteSheet_);
    PrintOptionConverter::install(converter_);
    AppFileType::install(fileType_);
    ProgressWinController::install(queue_);
    SimpleProgressWinController::install(waitWindow_);
    // Every destination of this product is an HTTP destination.
    queue_->setTaskClass(ProgressWinController::TaskKind::SendByHttp, {SendFileTaskByHttp::factory(), {}});
    queue_->setTaskClass(
        ProgressWinController::TaskKind::SaveFile,
        {SaveFileTask::factory(), [](const QString &srcFilePath) { return SaveFileTask::chooseSaveFile(srcFilePath); }});
}

ApplicationCollaborators::~ApplicationCollaborators()
{
    // The queue first: it ends and joins a worker still running, which converts with the table.
    ProgressWinController::install(nullptr);
    queue_.reset();
    SimpleProgressWinController::install(nullptr);
    SaveFavoriteWindowController::install(nullptr);
    popoverInputPwdController::install(nullptr);
    JobNameWinController::install(nullptr);
    AppFileType::install(nullptr);
    PrintOptionConverter::install(nullptr);
}

void ApplicationCollaborators::loadFileTypePlugIns()
{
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
