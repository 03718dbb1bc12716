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
    // The language's own code, lower case: the first subtag of a code ("de" for "de-CH",
    // "fr_CA"), or the code of a legacy full name ("German" gives "de"); any other name as it is,
    // lower case.
    static QString primaryCode(const QString &language);
    // Whether numbers are shown to speakers of the language with a decimal comma: Spanish,
    // German, Italian or French, recognised by the language's own code (its first subtag: "de",
    // "de-CH", "fr_CA") or by the legacy full names ("German"), never by a substring anywhere
    // (which would make "Japanese" one of them).
    static bool usesDecimalComma(const QString &language);
    // Whether the first preferred language of the standard defaults does.
    static bool firstUsesDecimalComma();
};
