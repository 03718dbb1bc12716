#pragma once

#include <QString>

// The two file attributes the system once kept in the Finder's catalogue information.

// True when the item exists and is hidden: on this platform a hidden item's name begins with
// "." (the preferences skip such files in their folder lists).
bool isFileInVisible(const QString &path);
// Classic file type and creator codes (each four characters between single quotes, "'TEXT'")
// have no place on this platform: nothing is written and the answer is success.
bool changeFileTypeAndCreator(const QString &path, const QString &type, const QString &creator);
