/*
 * Connects a destination with its entry in the product table. setupIotType derives the type and
 * subtype from the printer name and stores them in the destination; the lookups that take a
 * destination then find the entry by those two numbers, not by the name. They therefore depend on
 * the numbers having been set first, and on their being set again when the name changes.
 */
#include "TamselExtensionMethods.h"

#include "DestinationInfo.h"
#include "ProductTable.h"

namespace TamselExtensionMethods {

void setupIotType(DestinationInfo &info, const Bundle &bundle)
{
    const auto table = ProductTable::read(bundle);
    // Without a table both numbers become 0, overwriting what the destination held before.
    const auto [iotType, iotSubType] = table ? table->iotTypeForPrinterName(info.nbpObject()) : std::pair{0, 0};
    info.setIotType(iotType);
    info.setIotSubType(iotSubType);
}

// This and the next three functions differ only in the key they pass on.
QString iotName(const DestinationInfo &info, const Bundle &bundle)
{
    return _iotInfomationForKey(info, ProductTable::iotNameKey, bundle);
}

QString convertTableFileName(const DestinationInfo &info, const Bundle &bundle)
{
    return _iotInfomationForKey(info, ProductTable::convertTableFileNameKey, bundle);
}

QString panesTreeFileName(const DestinationInfo &info, const Bundle &bundle)
{
    return _iotInfomationForKey(info, ProductTable::panesTreeFileNameKey, bundle);
}

QString ppdFileName(const DestinationInfo &info, const Bundle &bundle)
{
    return _iotInfomationForKey(info, ProductTable::ppdFileNameKey, bundle);
}

int _stringToIotType(const QString &text, bool subType, const Bundle &bundle)
{
    const auto table = ProductTable::read(bundle);
    if (!table)
        return 0;
    // The lookup yields both numbers together; the flag merely picks one, and nothing is stored.
    const auto [iotType, iotSubType] = table->iotTypeForPrinterName(text);
    return subType ? iotSubType : iotType;
}

QString _iotInfomationForKey(const DestinationInfo &info, const QString &key, const Bundle &bundle)
{
    const auto table = ProductTable::read(bundle);
    if (!table)
        return QString();
    // The entry may be null when no product matches; it is handed on unchecked, and
    // informationForKey deals with it.
    return table->informationForKey(table->entryForIotType(info.iotType(), info.iotSubType()), key);
}

std::optional<PlistDictionary> _infomationsForIot(const DestinationInfo &info, const Bundle &bundle)
{
    const auto table = ProductTable::read(bundle);
    if (!table)
        return std::nullopt;
    const PlistDictionary *entry = table->entryForIotType(info.iotType(), info.iotSubType());
    // The entry is copied out because the table it was found in lives only until this function
    // returns.
    return entry ? std::optional<PlistDictionary>(*entry) : std::nullopt;
}

} // namespace TamselExtensionMethods
