#pragma once

#include "PrintOptions.h"

#include "PlistValue.h"

#include <QString>

#include <memory>
#include <optional>

class Bundle;

// Translates print options between the PPD form (option keyword -> value text, with canonical
// keywords) and the input-manager form that the print server's input manager reads (tag -> tag
// value), through the product's convert table, a property-list resource. Job tickets, favorite
// files and applets carry the input-manager form.
//
// Convert table: a dictionary from PPD keyword to an entry dictionary with `tagKey` (the tag),
// and optionally `items` (value mapping: `optionKeyword` a PPD value or a pattern ending in
// "%d", `tagValue` compared by its integer), `tagValueType` "Boolean", `magnification` (tag
// value = PPD value x magnification, exact decimals) and `format` (a NumberFormat pattern for
// tag values turned back into PPD values). Entries are taken in the file's order: when several
// name the same tag, the first one wins on the way back.
//
// The table is the product's and does not change while the program runs: it is read once, when
// the converter is made, and never again. A table that is missing or unreadable makes every
// conversion answer an empty dictionary, with one console line saying why. Once made the
// converter does not change, so any thread may convert with it.
class PrintOptionConverter {
public:
    // Reads the table TABLENAME.plist from the bundle's resources.
    PrintOptionConverter(const Bundle &bundle, const QString &tableName);

    // The program's converter, registered by start-up over the product's `convertTableFileName`
    // (see ProcessObjectSlot.h); install answers the one it replaces.
    static PrintOptionConverter &sharedInstance();
    static std::shared_ptr<PrintOptionConverter> install(std::shared_ptr<PrintOptionConverter> converter);

    // Every tag with a table entry becomes its PPD keyword and value, then the fixed tags
    // "CL_RGBMD" and "SP_SAVEFT" are applied; tags without an entry are dropped. Boolean entries
    // give "True" or "False".
    PrintOptions toPpdKeywordFormat(const PlistDictionary &inputMgrFormat) const;
    // Every keyword with a table entry becomes its tag and tag value (a string, an integer, or the
    // table's `tagValue` as stored); keywords without an entry, and values that map to nothing,
    // are dropped.
    PlistDictionary toInputMgrFormat(const PrintOptions &ppdFormat) const;
    // The table read when the converter was made; nothing when it was missing or unreadable.
    const std::optional<PlistDictionary> &convertTable() const { return table_; }

private:
    static std::optional<QString> _optionKeyword(const PlistDictionary &entry, const PlistValue &tagValue);
    static QString _findMainKeyword(const PlistDictionary &table, const QString &tag);
    static std::optional<PlistValue> _inputMgrTagValue(const PlistDictionary &entry, const QString &ppdValue);
    static QString _inputMgrTagKey(const PlistDictionary &entry);
    static std::optional<qint64> _addNumber(std::optional<int> a, std::optional<int> b);
    static std::optional<int> _suffixNumber(const QString &text);
    static void _extraProcessToPpdKeywordFormat(const PlistDictionary &inputMgrFormat, PrintOptions &ppdFormat);

    static std::optional<PlistDictionary> readTable(const Bundle &bundle, const QString &tableName);

    std::optional<PlistDictionary> table_;
};
