/*
 * Looks up products in a property-list table read from a bundle. Reading pairs the table with the
 * bundle's version string, which later picks among version-keyed values. An entry is found by its
 * type key, by exact text in one of its fields, or by the longest product code that begins a
 * printer name; the caller then passes the entry back to get a field as text. Values of an
 * unexpected type count as absent.
 */
#include "ProductTable.h"

#include "DictionaryUtil.h"

#include "Bundle.h"
#include "Console.h"


const QString ProductTable::resourceName = QStringLiteral("iotTypes");
const QString ProductTable::matchPrefixKey = QStringLiteral("matchPrefix");
const QString ProductTable::iotNameKey = QStringLiteral("iotName");
const QString ProductTable::matchProductKey = QStringLiteral("matchProduct");
const QString ProductTable::ppdFileNameKey = QStringLiteral("ppdFileName");
const QString ProductTable::panesTreeFileNameKey = QStringLiteral("panesTreeFileName");
const QString ProductTable::convertTableFileNameKey = QStringLiteral("convertTableFileName");

namespace {
// Answers a pointer to the dictionary inside the value, not a copy, so it must not be used after
// the value is gone.
const PlistDictionary *asEntry(const PlistValue &value)
{
    return value.isDictionary() ? &value.toDictionary() : nullptr;
}
}

std::optional<ProductTable> ProductTable::read(const Bundle &bundle)
{
    std::optional<PlistDictionary> table = DictionaryNamed(resourceName, &bundle);
    if (!table) {
        Console::line(QStringLiteral("##### no product table in \"%1\"").arg(bundle.resourcePath()));
        return std::nullopt;
    }
    const QString version = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    return ProductTable(std::move(*table), version);
}

ProductTable::ProductTable(PlistDictionary table, QString version)
    : table_(std::move(table)), version_(std::move(version))
{
}

const PlistDictionary *ProductTable::entryForIotType(int iotType, int iotSubType) const
{
    // Type 12 and subtype 3 give the key "12:3".
    return asEntry(table_.value(QStringLiteral("%1:%2").arg(iotType).arg(iotSubType)));
}

const PlistDictionary *ProductTable::entryWithIotName(const QString &title) const
{
    return firstEntryWith(iotNameKey, title);
}

const PlistDictionary *ProductTable::entryWithMatchPrefix(const QString &code) const
{
    return firstEntryWith(matchPrefixKey, code);
}

const PlistDictionary *ProductTable::firstEntryWith(const QString &key, const QString &text) const
{
    for (qsizetype i = 0; i < table_.size(); ++i) {
        const PlistDictionary *entry = asEntry(table_.valueAt(i));
        // The type is checked before the text, so that a version-keyed dictionary or a number
        // under the key does not match.
        if (entry && entry->value(key).isString() && entry->value(key).toString() == text)
            return entry;
    }
    return nullptr;
}

QString ProductTable::informationForKey(const PlistDictionary *entry, const QString &key) const
{
    if (!entry)
        return QString();
    const PlistValue &value = entry->value(key);
    if (value.isString())
        return value.toString();
    // With version "2.1", the value {"2.0": "a", "2.1": "b"} gives "b". Without a version no
    // lookup is made.
    if (value.isDictionary() && !version_.isEmpty())
        return value.toDictionary().value(version_).toString();
    return QString();
}

std::pair<int, int> ProductTable::iotTypeForPrinterName(const QString &printerName) const
{
    qsizetype chosen = -1;
    // Starts below every possible length, so the first code that fits is taken.
    qsizetype chosenLength = -1;
    for (qsizetype i = 0; i < table_.size(); ++i) {
        const PlistDictionary *entry = asEntry(table_.valueAt(i));
        if (!entry || !entry->value(matchPrefixKey).isString())
            continue;
        // An empty code begins no name.
        const QString code = entry->value(matchPrefixKey).toString();
        // The strict comparison keeps the earlier of two equally long codes. For the name "ABC-1"
        // with codes "AB" and "ABC", "AB" is chosen at length 2 and then replaced at length 3; in
        // the opposite order "AB" fails the test 2 > 3, so "ABC" wins either way.
        if (!code.isEmpty() && printerName.startsWith(code) && code.size() > chosenLength) {
            chosen = i;
            chosenLength = code.size();
        }
    }
    if (chosen < 0)
        return {0, 0};
    const QString &key = table_.keyAt(chosen);
    const qsizetype colon = key.indexOf(u':');
    // Covers both a missing colon (-1) and a key that begins with one (0).
    if (colon <= 0)
        return {0, 0};
    // For "12:3" the colon is at 2, so the parts are "12" and "3" and the answer is (12, 3).
    return {PlistValue(key.left(colon)).intValue(), PlistValue(key.mid(colon + 1)).intValue()};
}

QString ProductTable::productApplicationName(const QString &matchProduct)
{
    return QStringLiteral("VQ Tamsel for ") + matchProduct;
}
