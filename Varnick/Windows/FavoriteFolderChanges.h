#pragma once

#include "FavoriteFile.h"
#include "FavoriteItem.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Carries the changes that the favorites sheet collected into the favorite folder when the user
// confirms: deleted favorites go to the Trash, renamed ones move to their new names, changed
// comments are written, imported files are copied in. Nothing is ever replaced: a rename or
// copy whose name is taken by a file that is not itself moving away is refused, and names swapped
// or chained in one go pass through a hidden temporary name in the folder. Every write is
// atomic; a file that no longer reads is left as it is. Main thread only.
class FavoriteFolderChanges {
public:
    FavoriteFolderChanges(QString favoriteFolder, int deviceType, FavoriteFile::WriteSettings writeSettings);

    // Applies the rows (the favorites, with their paths) and the deleted rows; answers one
    // localized text per change that could not be made, naming the favorite and the reason.
    QStringList apply(const std::vector<FavoriteItem> &rows, const std::vector<FavoriteItem> &removed);

private:
    struct Move {
        QString name;      // the favorite's new name
        QString source;    // its file now
        QString target;    // its file once moved
        QString temporary;
    };
    struct Publish {
        QString name;
        QString source;           // the imported file
        QString target;
        std::optional<FavoriteFile> content;   // the content to write; nothing: a copy
    };

    bool isInFolder(const QString &path) const;
    QString targetOf(const QString &name) const;
    QString newTemporaryPath() const;
    void trash(const FavoriteItem &row);
    void collect(const FavoriteItem &row);
    void moveAll();
    void publish(const Publish &file);
    void fail(const char *formatKey, const QStringList &values);

    QString folder_;
    int deviceType_;
    FavoriteFile::WriteSettings writeSettings_;
    std::vector<Move> moves_;
    std::vector<Publish> publishes_;
    QStringList failures_;
};
