/*
 * Serialises a dictionary by wrapping it in a PlistValue, the form handed to the property-list
 * writer.
 */
#include "XMLDescription.h"

#include "PropertyList.h"

namespace XMLDescription {

QString xmlDescription(const PlistDictionary &dictionary)
{
    return QString::fromUtf8(PropertyList::toData(PlistValue(dictionary), PropertyList::Format::Xml));
}

} // namespace XMLDescription
