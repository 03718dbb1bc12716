/*
 * Answers the settings tree's questions through the pane manager and the application preferences.
 * The pointers it returns for resolved items are addresses of what the manager refers to, so they
 * are not null but last only as long as the manager keeps those items.
 */
#include "PaneManagerTreePanes.h"

#include "PanePlugInMgr.h"

#include "AppPreference.h"
#include "DictionaryUtil.h"
#include "RLLocalizedString.h"

#include "Console.h"
#include "Failure.h"

std::optional<PlistDictionary> PaneManagerTreePanes::panesTree()
{
    return DictionaryNamed(AppPreference::sharedInstance().panesTreeFileNameWithAppName(), &RLPrincipalBundle());
}

const PlistDictionary *PaneManagerTreePanes::resolveItem(const PlistDictionary &item)
{
    return &manager_.resolveItem(item);
}

const PlistDictionary *PaneManagerTreePanes::resolveItem(const PlistDictionary &item, bool expandDependency)
{
    return &manager_.resolveItem(item, expandDependency);
}

QString PaneManagerTreePanes::panelNameOfBundleName(const QString &bundleName)
{
    return manager_.panelNameOfBundleName(bundleName);
}

// The tree shows no profile value: a profile that cannot be read is only noted.
std::optional<PrintOptions> PaneManagerTreePanes::profileDictionaryWithContentsOfFile(const QString &path)
{
    // Only a Failure is turned into a missing profile; other exceptions go on to the caller.
    try {
        return AppPreference::sharedInstance().profileDictionaryWithContentsOfFile(path);
    } catch (const Failure &failure) {
        Console::line(QStringLiteral("### the profile \"%1\" cannot be read: %2").arg(path, failure.reason()));
        return std::nullopt;
    }
}
