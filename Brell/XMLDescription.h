#pragma once

#include "PlistValue.h"

#include <QString>

namespace XMLDescription {

// The dictionary as XML property-list text (its bytes read as UTF-8), keys in dictionary order.
QString xmlDescription(const PlistDictionary &dictionary);

} // namespace XMLDescription
