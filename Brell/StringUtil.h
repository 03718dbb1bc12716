#pragma once

#include "PlistValue.h"

#include <QString>
#include <QStringList>

// Text helpers shared by the whole system.

// The text's length in bytes in the system's default C-string encoding (UTF-8 here); characters
// it cannot hold count as their lossy replacement. Every byte limit of the system is measured
// with it.
qsizetype lengthByBytes(const QString &text);
// A string: true exactly when it equals "True" ignoring case; any other value: its own boolean
// value; no value: false.
bool boolValueIfString(const PlistValue &value);
// Every character that a file name on Windows cannot hold (\ / : ; , * ? " < > |) replaced by the
// replacement text.
QString toAllowedForWindows(const QString &text, const QString &replacement);
// Every tab and line end (LF, CR, VT, FF, NEL, the line and paragraph separators) replaced by a
// space: a field of a tab- or line-separated text that must not split it.
QString withSeparatorsAsSpaces(QString text);
// The colon-separated classic path of an existing file or folder: the volume's name, then the
// names below the volume's mount point (a colon inside a name becomes "/"), and a trailing ":"
// for a folder. The volume's name is its label, else the name of its mount folder, else its
// device's name. Empty when nothing exists at the path.
QString toClassicPath(const QString &path);
// A byte count for captions: "1023B", "1 KB" (truncated), "1.0 MB", "1.0 GB".
QString SizeToString(quint64 bytes);
// True when the part, not empty, occurs in the text.
bool isContain(const QString &text, const QString &part);
// A null text gives a null text; with a target (not empty) and a replacement given, every
// occurrence of the target, compared without regard to case, replaced; otherwise the text
// unchanged.
QString replaceOccurrencesOfString(const QString &text, const QString &target, const QString &replacement);

// The format with its placeholders filled by replacement, never by printf: each "%@" and "%d",
// left to right, takes the next value; a placeholder beyond the values, and every other "%",
// stays as it stands, and the values are not looked at again. Localized formats (texts from
// resources) are filled only this way.
QString fillPlaceholders(const QString &format, const QStringList &values);
