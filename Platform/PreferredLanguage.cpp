#include "PreferredLanguage.h"

#include "UserDefaults.h"

#include <QLocale>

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
