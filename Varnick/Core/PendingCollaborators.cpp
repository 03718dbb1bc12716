#include "PendingCollaborators.h"

#include "Bundle.h"
#include "Presenter.h"

int PendingCollaborators::showAlertAndCancelIfNeed(const QString &)
{
    return AlertAnswer::Default;   // nothing is sending, so there is nothing to abort
}

void PendingCollaborators::runModal()
{
    Presenter::instance().runAlert(
        AlertSpec{bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString(),
                  bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
                  {}, AlertStyle::Informational});
}

QStringList PendingCollaborators::profileFolderPathArray(bool)
{
    return {};
}
