/*
 * Stores a row's texts in one dictionary, orders rows and judges proposed names and comments. The
 * setters share set, which skips null, so a key exists only once a non-null text was given, and
 * hasPath relies on that. The fixed rows are recognized by their localized names alone, so
 * ordering and name checks follow the current localization.
 */
#include "FavoriteItem.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include <algorithm>

const QString FavoriteItem::nameKey = QStringLiteral("name");
const QString FavoriteItem::commentKey = QStringLiteral("comment");
const QString FavoriteItem::pathKey = QStringLiteral("path");

namespace {

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

int sign(int comparison)
{
    return (comparison > 0) - (comparison < 0);
}

} // namespace

FavoriteItem::FavoriteItem(const QString &name)
{
    setName(name);
}

FavoriteItem FavoriteItem::favoriteItemWithName(const QString &name)
{
    return FavoriteItem(name);
}

void FavoriteItem::set(const QString &key, const QString &value)
{
    if (!value.isNull())
        _dictionary.insert(key, value);
}

QString FavoriteItem::description() const
{
    return QStringLiteral("<FavoriteItem: 0x%1 \"%2\">")
        .arg(QString::number(reinterpret_cast<quintptr>(this), 16), name());
}

QString FavoriteItem::currentSettingName()
{
    return u'<' + RLLocalizedString(QStringLiteral("CurrentSetting")) + u'>';
}

int FavoriteItem::compare(const FavoriteItem &other) const
{
    const QString current = currentSettingName();
    if (name() == current)
        return -1;
    if (isEqualToDefaultFavoriteName(name()) && other.name() != current)
        return -1;
    // Reached by ordinary rows, and by the default favorite when it faces the current-settings
    // row; both sort after the other item.
    if (other.name() == current || isEqualToDefaultFavoriteName(other.name()))
        return 1;
    if (hasPath() && other.hasPath())
        return sign(path().compare(other.path()));
    return sign(name().compare(other.name()));
}

bool FavoriteItem::isEqualToDefaultFavoriteName(const QString &name)
{
    // QString compares null and empty as equal, so without the null test a null name would match
    // an empty localized text.
    return !name.isNull() && name == RLLocalizedString(QStringLiteral("DefaultFavorite"));
}

QString FavoriteItem::checkName(const QString &name)
{
    if (name.isNull())
        return QString();
    const QString invalid = RLLocalizedString(QStringLiteral("Invalid favorite name"));
    const QString invalidChars = RLLocalizedString(QStringLiteral("characterSet_InvalidCharsForFavorite"));
    // The limit counts bytes, not characters: 27 pass, 28 are refused.
    if (name.isEmpty() || lengthByBytes(name) > maxNameLength()
        || std::any_of(name.begin(), name.end(), [&](QChar c) { return invalidChars.contains(c); }))
        return invalid;
    // Blanks are refused only when nothing else is there: "a b" gets past this test.
    if (std::all_of(name.begin(), name.end(), isBlankOrTab))
        return invalid;
    // The default's name is reserved because compare would sort a favorite so called as the fixed
    // row.
    if (isEqualToDefaultFavoriteName(name))
        return RLLocalizedString(QStringLiteral("Invalid favorite name2"));
    return QString();
}

QString FavoriteItem::checkComment(const QString &comment)
{
    if (lengthByBytes(comment) > maxCommentLength())
        return RLLocalizedString(QStringLiteral("Invalid favorite comment"));
    return QString();
}
