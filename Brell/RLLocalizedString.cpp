/*
 * Both functions ask for the main bundle on every call, keeping nothing.
 */
#include "RLLocalizedString.h"

#include "Bundle.h"

Bundle &RLPrincipalBundle()
{
    return Bundle::mainBundle();
}

QString RLLocalizedString(const QString &key, const QString &)
{
    return RLPrincipalBundle().localizedString(key);
}
