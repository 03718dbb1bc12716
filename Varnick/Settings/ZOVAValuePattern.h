#pragma once

#include "VarnickSettingsExport.h"

#include <QString>

// The value patterns of the conflict tables, tested against a value string: "__LESS__:" or
// "__GREATER__:" followed by a number compare the value read as a decimal number (its leading
// number in the C locale, 0 when it has none); any other pattern must equal the value. The value
// "__ALL__" (any change of the control) matches the pattern "__ALL__" and nothing else.
namespace ZOVAValuePattern {

enum Code { NoMatch = 0, Less = 1, Greater = 2, Equal = 3 };

inline const QString all = QStringLiteral("__ALL__");

VARNICK_SETTINGS_EXPORT int conflictedType(const QString &pattern, const QString &value);
// The number text of a "__LESS__:" or "__GREATER__:" match; "" for any other result.
VARNICK_SETTINGS_EXPORT QString conflictedValue(const QString &pattern, const QString &value);

}
