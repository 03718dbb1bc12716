#pragma once

#include <QString>

// Escapes for text placed inside a double-quoted string of an applet script.
namespace EscapeExtensionMethods {

// Each double quote becomes backslash + quote; each backslash and each yen sign (U+00A5)
// becomes two backslashes (the script language reads the yen sign as a backslash); everything
// else stays.
QString escape(const QString &text);
// Each backslash is removed and the character after it kept, whatever it is; a backslash at the
// very end is removed.
QString unEscape(const QString &text);

} // namespace EscapeExtensionMethods
