#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>

class UserDefaults;

// The user's preferred languages: the defaults key "AppleLanguages" when it is set, else the
// system's UI languages (from the locale environment).
class PLATFORM_EXPORT PreferredLanguage {
public:
    static QStringList languages(const UserDefaults &defaults);
    static QStringList languages();   // of the standard defaults
    // The first preferred language ("en", "ja", ...); "en" when nothing is known.
    static QString first(const UserDefaults &defaults);
    static QString first();
    // Whether a language code names Japanese ("ja", "ja-JP", "Japanese").
    static bool isJapanese(const QString &language);
};
