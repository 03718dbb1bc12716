/*
 * Shows an informational alert through the shared presenter, filled with the bundle's name and
 * short version from its info dictionary.
 */
#include "PendingCollaborators.h"

#include "Bundle.h"
#include "Presenter.h"

void PendingCollaborators::runModal()
{
    Presenter::instance().runAlert(
        AlertSpec{bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString(),
                  bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
                  {}, AlertStyle::Informational});
}
