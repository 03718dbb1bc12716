/*
 * Compares a value with one conflict pattern: conflictedType() decides the kind of match, and
 * conflictedValue() uses that result to return the number text after the prefix.
 */
#include "ZOVAValuePattern.h"

#include "PlistValue.h"

namespace {
const QString lessPrefix = QStringLiteral("__LESS__:");
const QString greaterPrefix = QStringLiteral("__GREATER__:");

double numberOf(const QString &text) { return PlistValue(text).doubleValue(); }
}

namespace ZOVAValuePattern {

int conflictedType(const QString &pattern, const QString &value)
{
    // Tested first, since "__ALL__" would otherwise read as 0 and match a pattern such as
    // "__LESS__:5".
    if (value == all)
        return pattern == all ? Equal : NoMatch;
    // The limit itself does not match: "5" fails "__LESS__:5".
    if (pattern.startsWith(lessPrefix))
        return numberOf(value) < numberOf(pattern.mid(lessPrefix.size())) ? Less : NoMatch;
    if (pattern.startsWith(greaterPrefix))
        return numberOf(value) > numberOf(pattern.mid(greaterPrefix.size())) ? Greater : NoMatch;
    return pattern == value ? Equal : NoMatch;
}

QString conflictedValue(const QString &pattern, const QString &value)
{
    switch (conflictedType(pattern, value)) {
    case Less:
        return pattern.mid(lessPrefix.size());
    case Greater:
        return pattern.mid(greaterPrefix.size());
    default:
        return QStringLiteral("");
    }
}

}
