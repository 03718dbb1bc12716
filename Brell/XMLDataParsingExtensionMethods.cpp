/*
 * Bridges QString to the byte-based property-list parser; a failed parse reaches the caller only
 * as nullopt, without a reason.
 */
#include "XMLDataParsingExtensionMethods.h"

#include "PropertyList.h"

namespace XMLDataParsingExtensionMethods {

std::optional<PlistValue> restoreFromXMLString(const QString &text)
{
    auto value = PropertyList::fromData(text.toUtf8());
    if (!value)
        return std::nullopt;
    return std::move(value).value();
}

} // namespace XMLDataParsingExtensionMethods
