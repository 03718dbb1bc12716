#pragma once

#include "VarnickSettingsExport.h"

#include <QString>

#include <cstdint>

// Dates of the date-picker entries. Inside they are whole seconds since 1970 (UTC) in 64 bits;
// the settings dictionary holds them as a signed 32-bit decimal number.
namespace UiDateSpec {

// A date spec of an entry's `min`, `max`, `defchoice` or `default`: "now" is NOW, "now" followed
// by a number is NOW moved by that many seconds, any other text a number of seconds since 1970.
// Cut toward zero; a result beyond 64 bits is held at its end.
VARNICK_SETTINGS_EXPORT qint64 seconds(const QString &spec, qint64 now);
// The current time in whole seconds since 1970.
VARNICK_SETTINGS_EXPORT qint64 now();
// The value written to the settings dictionary: clamped to the signed 32-bit range, never
// wrapped.
VARNICK_SETTINGS_EXPORT QString settingsValue(qint64 seconds);

}
