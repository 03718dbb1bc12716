/*
 * Turns the edited rows of the favorites sheet into file operations and collects a message for
 * each one that fails. Rows are first sorted into work: collect() writes changed comments at once,
 * but only queues renames in moves_ and imports in publishes_. The queues then run in that order,
 * so that names given up by deletions and renames are free for imports. One failure does not stop
 * the remaining changes, and each run of apply() starts with empty queues.
 */
#include "FavoriteFolderChanges.h"

#include "FileUtil.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The comment of a file without one is the empty comment.
QString commentText(const QString &comment)
{
    return comment.isNull() ? QStringLiteral("") : comment;
}

} // namespace

FavoriteFolderChanges::FavoriteFolderChanges(QString favoriteFolder, int deviceType,
                                             FavoriteFile::WriteSettings writeSettings)
    : folder_(favoriteFolder.isEmpty() ? QString() : QDir::cleanPath(favoriteFolder)), deviceType_(deviceType), writeSettings_(std::move(writeSettings))
{
}

QStringList FavoriteFolderChanges::apply(const std::vector<FavoriteItem> &rows, const std::vector<FavoriteItem> &removed)
{
    failures_.clear();
    moves_.clear();
    publishes_.clear();
    if (folder_.isEmpty()) {
        fail("msgNoFavoriteFolder", {});
        return failures_;
    }
    // Deletions come first so that their names can be reused in the same run: with A deleted and B
    // renamed to A, the target is free by the time moveAll() looks at it.
    for (const FavoriteItem &row : removed)
        trash(row);
    for (const FavoriteItem &row : rows)
        collect(row);
    moveAll();
    for (const Publish &file : publishes_)
        publish(file);
    return failures_;
}

bool FavoriteFolderChanges::isInFolder(const QString &path) const
{
    // Compares the direct parent only, so a file in a subfolder counts as outside. The constructor
    // cleaned folder_, which lets "/x/fav/" match the parent "/x/fav".
    return QFileInfo(path).absolutePath() == folder_;
}

QString FavoriteFolderChanges::targetOf(const QString &name) const
{
    return FavoriteFile::pathWithName(name, folder_);
}

// Hidden: the favorite lists never show a dot-file, even one left by a crash.
QString FavoriteFolderChanges::newTemporaryPath() const
{
    return folder_ + QStringLiteral("/.favorite-") + QString::number(QRandomGenerator::global()->generate64(), 16)
         + u'.' + FavoriteFile::extension;
}

void FavoriteFolderChanges::fail(const char *formatKey, const QStringList &values)
{
    failures_.append(fillPlaceholders(RLLocalizedString(QString::fromLatin1(formatKey)), values));
}

// A deleted import was never in the folder: it is only dropped.
void FavoriteFolderChanges::trash(const FavoriteItem &row)
{
    if (!isInFolder(row.path()))
        return;
    if (const Result<void> trashed = moveFileToTrash(row.path()); !trashed)
        fail("fmtFailToTrashFavorite", {row.name(), trashed.error()});
}

void FavoriteFolderChanges::collect(const FavoriteItem &row)
{
    const QString path = row.path();
    FavoriteFile file(path, deviceType_);
    if (file.version() == -1) {
        fail("fmtFavoriteNoLongerReads", {row.name(), path});
        return;
    }
    const bool nameChanged = row.name() != FavoriteFile::nameWithPath(path);
    const bool commentChanged = commentText(row.comment()) != commentText(file.comment());
    if (!isInFolder(path)) {
        file.setComment(commentText(row.comment()));
        // An import with its name and comment untouched carries no content and is copied as a
        // file; otherwise the content, already holding the new comment, is written out anew.
        publishes_.push_back({row.name(), path, targetOf(row.name()),
                              nameChanged || commentChanged ? std::optional(file) : std::nullopt});
        return;
    }
    if (commentChanged) {
        file.setComment(commentText(row.comment()));
        // Written under the old name, since the rename runs later from this same path. A failure
        // here is reported but does not hold back the rename.
        if (const Result<void> written = file.writeToFile(path, writeSettings_); !written)
            fail("fmtFailToWriteFavoriteComment", {row.name(), written.error()});
    }
    if (nameChanged)
        moves_.push_back({row.name(), path, targetOf(row.name()), QString()});
}

// Every moving file first goes to a temporary name, so that a name another moving file leaves
// is free when it is taken; a name held by a file that stays is refused.
void FavoriteFolderChanges::moveAll()
{
    const auto isSource = [this](const QString &path) {
        return std::any_of(moves_.begin(), moves_.end(), [&](const Move &move) { return move.source == path; });
    };
    for (Move &move : moves_) {
        const QString oldName = FavoriteFile::nameWithPath(move.source);
        if (QFileInfo::exists(move.target) && !isSource(move.target)) {
            fail("fmtFavoriteNameTaken", {oldName, move.name});
            continue;
        }
        Result<void> moved = Result<void>::failure(QString());
        do {
            move.temporary = newTemporaryPath();
            // Tried again with a new random name only when the temporary name turns out to be
            // taken; another failure ends the loop. An empty temporary then tells the second pass
            // to skip this file.
            moved = renameWithoutReplacing(move.source, move.temporary);
        } while (!moved && QFileInfo::exists(move.temporary));
        if (!moved) {
            fail("fmtFailToRenameFavorite", {oldName, move.name, moved.error()});
            move.temporary.clear();
        }
    }
    // Swapping A and B works because both now have temporary names. If instead A goes to B while
    // B's own move to C was refused, B is still there: the rename of A fails here and A returns to
    // its old name.
    for (const Move &move : moves_) {
        if (move.temporary.isEmpty())
            continue;
        const Result<void> moved = renameWithoutReplacing(move.temporary, move.target);
        if (moved)
            continue;
        const QString oldName = FavoriteFile::nameWithPath(move.source);
        // Back under its old name; where even that is taken, it stays findable under the
        // temporary one, which the message names.
        if (renameWithoutReplacing(move.temporary, move.source))
            fail("fmtFailToRenameFavorite", {oldName, move.name, moved.error()});
        else
            fail("fmtFavoriteLeftAside", {oldName, move.temporary});
    }
}

void FavoriteFolderChanges::publish(const Publish &file)
{
    const QString temporary = newTemporaryPath();
    if (file.content) {
        if (const Result<void> written = file.content->writeToFile(temporary, writeSettings_); !written) {
            fail("fmtFailToCopyFavorite", {file.name, written.error()});
            return;
        }
    } else if (QFile source(file.source); !source.copy(temporary)) {
        fail("fmtFailToCopyFavorite", {file.name, source.errorString()});
        return;
    }
    const Result<void> moved = renameWithoutReplacing(temporary, file.target);
    if (moved)
        return;
    // Removed so that a refused import leaves no hidden file behind. Whether the target exists
    // then decides between the "name taken" message and the general one.
    QFile::remove(temporary);
    if (QFileInfo::exists(file.target))
        fail("fmtFavoriteNameTaken", {FavoriteFile::nameWithPath(file.source), file.name});
    else
        fail("fmtFailToCopyFavorite", {file.name, moved.error()});
}
