#pragma once

#include "Result.h"

#include <QString>

// The two file attributes the system once kept in the Finder's catalogue information.

// True when the item exists and is hidden: on this platform a hidden item's name begins with
// "." (the preferences skip such files in their folder lists).
bool isFileInVisible(const QString &path);
// Classic file type and creator codes (each four characters between single quotes, "'TEXT'")
// have no place on this platform: nothing is written and the answer is success.
bool changeFileTypeAndCreator(const QString &path, const QString &type, const QString &creator);

// Renames FROM to TO within one file system, never replacing: fails with the system's reason
// when TO exists (or appears meanwhile), and FROM then stays where it was.
Result<void> renameWithoutReplacing(const QString &from, const QString &to);
// Moves the file to the user's Trash (the freedesktop trash of its file system; for the home
// one $XDG_DATA_HOME/Trash, made when missing, readable by the user only). Fails with the reason,
// naming the Trash folder, when it cannot be made or the move fails; the file then stays where
// it was, never anywhere else.
Result<void> moveFileToTrash(const QString &path);
