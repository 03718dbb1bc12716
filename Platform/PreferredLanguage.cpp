#include "PreferredLanguage.h"

#include "UserDefaults.h"

#include <QLocale>
#include <QRegularExpression>

QStringList PreferredLanguage::languages(const UserDefaults &defaults)
{
    const QStringList stored = defaults.objectForKey(QStringLiteral("AppleLanguages")).toStringList();
    if (!stored.isEmpty())
        return stored;
    QStringList system = QLocale::system().uiLanguages();
    for (QString &lang : system)
        lang.replace(u'_', u'-');
    return system;
}

QStringList PreferredLanguage::languages()
{
    return languages(UserDefaults::standard());
}

QString PreferredLanguage::first(const UserDefaults &defaults)
{
    const QStringList all = languages(defaults);
    return all.isEmpty() || all.first().isEmpty() || all.first() == QLatin1String("C") ? QStringLiteral("en") : all.first();
}

QString PreferredLanguage::first()
{
    return first(UserDefaults::standard());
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
    return lower.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
}

bool PreferredLanguage::usesDecimalComma(const QString &language)
{
    static const QStringList codes{QStringLiteral("es"), QStringLiteral("de"), QStringLiteral("it"), QStringLiteral("fr")};
    return codes.contains(primaryCode(language));
}

bool PreferredLanguage::firstUsesDecimalComma()
{
    return usesDecimalComma(first());
}
