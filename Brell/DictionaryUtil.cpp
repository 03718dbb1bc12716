/*
 * Loads property-list dictionaries from a bundle and sets optional values, treating absence as an
 * ordinary result.
 */
#include "DictionaryUtil.h"

#include "Bundle.h"
#include "PropertyList.h"
#include "Console.h"


std::optional<PlistDictionary> DictionaryNamed(const QString &name, const Bundle *bundle)
{
    if (name.isEmpty() || !bundle)
        return std::nullopt;
    const QString path = bundle->pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return std::nullopt;
    auto dictionary = PropertyList::readDictionaryFile(path);
    // Unlike a missing resource, one that exists but cannot be read is reported on the console.
    if (!dictionary) {
        Console::line(QStringLiteral("### ") + dictionary.error());
        return std::nullopt;
    }
    return std::move(dictionary).value();
}

void SetIfObjectForKey(PlistDictionary &dictionary, const PlistValue &object, const QString &key)
{
    // A null leaves an earlier value under the key in place.
    if (!object.isNull())
        dictionary.set(key, object);
}
