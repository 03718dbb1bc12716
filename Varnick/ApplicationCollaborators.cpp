#include "ApplicationCollaborators.h"

#include "AppFileType.h"
#include "AppPreference.h"
#include "PrintOptionConverter.h"
#include "ProgressWinController.h"
#include "SaveFileTask.h"
#include "SendFileTaskByHttp.h"

ApplicationCollaborators::ApplicationCollaborators()
{
    // The convert table is the product's: its name comes from the per-product information.
    PrintOptionConverter::setSharedTableNameSource(
        [] { return AppPreference::sharedInstance().convertTableFileNameWithAppName(); });
    // Every destination of this product is an HTTP destination.
    ProgressWinController::sharedInstance()->setTaskClass(ProgressWinController::TaskKind::SendByHttp,
                                                          {SendFileTaskByHttp::factory(), {}});
    ProgressWinController::sharedInstance()->setTaskClass(
        ProgressWinController::TaskKind::SaveFile,
        {SaveFileTask::factory(), [](const QString &srcFilePath) { return SaveFileTask::chooseSaveFile(srcFilePath); }});
}

void ApplicationCollaborators::loadFileTypePlugIns()
{
    AppFileType::sharedInstance().loadFileTypePlugIns();
}

bool ApplicationCollaborators::isSending() const
{
    return ProgressWinController::sharedInstance()->isSending();
}

int ApplicationCollaborators::showAlertAndCancelIfNeed(const QString &messageKey)
{
    return ProgressWinController::sharedInstance()->showAlertAndCancelIfNeed(messageKey);
}

QStringList ApplicationCollaborators::profileFolderPathArray(bool create)
{
    return AppPreference::sharedInstance().profileFolderPathArray(create);
}
