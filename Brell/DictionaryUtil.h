#pragma once

#include "PlistValue.h"

#include <QString>

#include <optional>

class Bundle;

// The dictionary in the bundle's resource NAME.plist; nothing when the name or the bundle is
// missing, or the resource does not exist or is not a dictionary property list.
std::optional<PlistDictionary> DictionaryNamed(const QString &name, const Bundle *bundle);
// Sets the value for the key only when the value is not null.
void SetIfObjectForKey(PlistDictionary &dictionary, const PlistValue &object, const QString &key);
