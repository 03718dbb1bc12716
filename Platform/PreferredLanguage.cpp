/*
 * Works out the language list, its first entry and the choice of a decimal comma, from a given
 * UserDefaults or else the system locale. The overloads that take a defaults object compute
 * afresh; those without arguments go through keptAnswer, which reads the stored setting on each
 * call and recomputes only when it has changed. The comma test depends on primaryCode to bring
 * codes and old full names to one form.
 */
#include "PreferredLanguage.h"

#include "UserDefaults.h"

#include <QLocale>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// The answer for the standard defaults, asked for every localized text and every number a pane
// shows: worked out once and kept while the "AppleLanguages" value stays the same (the system's
// languages, its fallback, do not change while the program runs).
struct KeptAnswer {
    PlistValue stored;
    QStringList languages;
    QString first;
    bool firstUsesDecimalComma = false;
};

KeptAnswer keptAnswer()
{
    static std::mutex mutex;
    static std::optional<KeptAnswer> kept;
    const UserDefaults &defaults = UserDefaults::standard();
    const PlistValue stored = defaults.objectForKey(QStringLiteral("AppleLanguages"));
    std::lock_guard lock(mutex);
    // An unset key can be stored as a null value and equals the next null, so the optional is what
    // marks an answer not yet worked out.
    if (!kept || !(kept->stored == stored)) {
        // Only the overloads with an argument may be called here: those without would enter
        // keptAnswer again and lock the mutex this thread already holds.
        const QString first = PreferredLanguage::first(defaults);
        kept = KeptAnswer{stored, PreferredLanguage::languages(defaults), first, PreferredLanguage::usesDecimalComma(first)};
    }
    // Returned as a copy made under the lock, so another thread replacing the answer cannot change
    // what a caller holds.
    return *kept;
}

} // namespace

QStringList PreferredLanguage::languages(const UserDefaults &defaults)
{
    const QStringList stored = defaults.objectForKey(QStringLiteral("AppleLanguages")).toStringList();
    // A stored value that is not an array, or an array without strings, also ends up empty here
    // and falls back to the system.
    if (!stored.isEmpty())
        return stored;
    QStringList system = QLocale::system().uiLanguages();
    // System names may use an underscore: "de_CH" becomes "de-CH". Stored names are returned as
    // they are.
    for (QString &lang : system)
        lang.replace(u'_', u'-');
    return system;
}

QStringList PreferredLanguage::languages()
{
    return keptAnswer().languages;
}

QString PreferredLanguage::first(const UserDefaults &defaults)
{
    const QStringList all = languages(defaults);
    // "C" is the name of the plain POSIX locale and says nothing about a language, so it counts as
    // unknown.
    return all.isEmpty() || all.first().isEmpty() || all.first() == QLatin1String("C") ? QStringLiteral("en") : all.first();
}

QString PreferredLanguage::first()
{
    return keptAnswer().first;
}

bool PreferredLanguage::isJapanese(const QString &language)
{
    return language == QLatin1String("ja") || language.startsWith(QLatin1String("ja-")) || language.startsWith(QLatin1String("ja_"))
        || language.compare(QLatin1String("Japanese"), Qt::CaseInsensitive) == 0;
}

QString PreferredLanguage::primaryCode(const QString &language)
{
    static const std::pair<const char *, const char *> legacyNames[] = {
        {"english", "en"}, {"japanese", "ja"}, {"spanish", "es"}, {"german", "de"}, {"italian", "it"}, {"french", "fr"}};
    const QString lower = language.toLower();
    for (const auto &[name, code] : legacyNames) {
        if (lower == QLatin1String(name))
            return QLatin1String(code);
    }
    // The first subtag ends at the first "-" or "_".
    const auto separator = std::find_if(lower.cbegin(), lower.cend(), [](QChar c) { return c == u'-' || c == u'_'; });
    // "fr_CA" has its separator at 2 and gives "fr". Without a separator the search ends at the
    // end of the text and the whole name is returned.
    return lower.first(separator - lower.cbegin());
}

bool PreferredLanguage::usesDecimalComma(const QString &language)
{
    static const QStringList codes{QStringLiteral("es"), QStringLiteral("de"), QStringLiteral("it"), QStringLiteral("fr")};
    return codes.contains(primaryCode(language));
}

bool PreferredLanguage::firstUsesDecimalComma()
{
    return keptAnswer().firstUsesDecimalComma;
}
