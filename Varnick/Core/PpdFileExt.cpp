/*
 * Opens the PPD through the base class's openAs and builds the "MAIN:OPTION" key for the bundle
 * lookup.
 */
#include "PpdFileExt.h"

#include "Bundle.h"

Result<std::unique_ptr<PpdFileExt>> PpdFileExt::initWithContentsOfFile(const QString &path)
{
    return openAs<PpdFileExt>(path);
}

QString PpdFileExt::localizedOptionKeyword(const QString &mainKeyword, const QString &optionKeyword)
{
    return Bundle::mainBundle().localizedString(mainKeyword + QLatin1Char(':') + optionKeyword);
}
