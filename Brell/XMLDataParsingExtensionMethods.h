#pragma once

#include "PlistValue.h"

#include <QString>

#include <optional>

namespace XMLDataParsingExtensionMethods {

// The text, taken as UTF-8, read as a property list; nothing when it is not one (the caller
// falls back to its stored options).
std::optional<PlistValue> restoreFromXMLString(const QString &text);

} // namespace XMLDataParsingExtensionMethods
