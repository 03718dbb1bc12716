#pragma once

#include <QHash>
#include <QString>

// One row of the favorites lists: a name, a comment and the path of the favorite's file (the
// fixed rows, current settings and the default favorite, have no path), with the naming rules
// and the sort order of those lists. The localized texts come from the main bundle. Main thread.
class FavoriteItem {
public:
    FavoriteItem() = default;
    explicit FavoriteItem(const QString &name);
    static FavoriteItem favoriteItemWithName(const QString &name);

    // "<FavoriteItem: 0xADDRESS "NAME">", for debugging.
    QString description() const;
    // The lists' order: the current-settings row, then the default favorite, then the others by
    // path when both have one, else by name (compared exactly). Negative, 0 or positive.
    int compare(const FavoriteItem &other) const;

    // Each an empty-until-set text; setting a null text changes nothing.
    void setPath(const QString &path) { set(pathKey, path); }
    QString path() const { return _dictionary.value(pathKey); }
    void setComment(const QString &comment) { set(commentKey, comment); }
    QString comment() const { return _dictionary.value(commentKey); }
    void setName(const QString &name) { set(nameKey, name); }
    QString name() const { return _dictionary.value(nameKey); }
    bool hasPath() const { return _dictionary.contains(pathKey); }

    // Whether the name equals the localized "DefaultFavorite"; false for null.
    static bool isEqualToDefaultFavoriteName(const QString &name);
    // The current-settings row's name: "<" + the localized "CurrentSetting" + ">".
    static QString currentSettingName();
    // The localized message that refuses the name or the comment; null when it passes (and for
    // null).
    static QString checkName(const QString &name);
    static QString checkComment(const QString &comment);
    // Byte limits, measured with lengthByBytes.
    static constexpr int maxCommentLength() { return 255; }
    static constexpr int maxNameLength() { return 27; }

private:
    static const QString nameKey;      // "name"
    static const QString commentKey;   // "comment"
    static const QString pathKey;      // "path"
    void set(const QString &key, const QString &value);

    QHash<QString, QString> _dictionary;
};
