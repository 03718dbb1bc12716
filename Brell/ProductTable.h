#pragma once

#include "PlistValue.h"

#include <QString>

#include <optional>
#include <utility>

class Bundle;

// The launcher's product table, the resource "iotTypes.plist": for each printer product, under
// the key "TYPE:SUBTYPE" (the device type and subtype of its destinations), its entry: the
// product code with which the server's printer names of the product begin (`matchPrefix`), its
// caption (`iotName`), the name of its embedded application (`matchProduct`) and the names of
// its PPD, panes tree and convert table, each a string or a dictionary from application version
// to string. Entries keep the file's order.
//
// The table is data of the installation: it is read anew for every use, never cached.
class ProductTable {
public:
    static const QString resourceName;           // "iotTypes" (type "plist")
    static const QString matchPrefixKey;         // "matchPrefix"
    static const QString iotNameKey;             // "iotName"
    static const QString matchProductKey;        // "matchProduct"
    static const QString ppdFileNameKey;         // "ppdFileName"
    static const QString panesTreeFileNameKey;   // "panesTreeFileName"
    static const QString convertTableFileNameKey;// "convertTableFileName"

    // The bundle's table, with the bundle's CFBundleShortVersionString for version-keyed values;
    // nothing when the resource is missing or is not a property-list dictionary (a console line
    // says why).
    static std::optional<ProductTable> read(const Bundle &bundle);
    ProductTable(PlistDictionary table, QString version);

    // The entries under their "TYPE:SUBTYPE" keys, in file order.
    const PlistDictionary &entries() const { return table_; }
    // The entry under "TYPE:SUBTYPE"; nullptr when there is none.
    const PlistDictionary *entryForIotType(int iotType, int iotSubType) const;
    // The first entry, in file order, whose product code is the code; nullptr when none is.
    const PlistDictionary *entryWithMatchPrefix(const QString &code) const;
    // The first entry, in file order, whose caption is the title; nullptr when none is.
    const PlistDictionary *entryWithIotName(const QString &title) const;
    // The entry's value for the key: a string as it stands, a version-keyed dictionary's value
    // for this application's version; the empty string for no entry, no value, a missing version
    // or a value of any other type.
    QString informationForKey(const PlistDictionary *entry, const QString &key) const;
    // The device type and subtype of the product whose code begins the printer name. When the
    // codes of several products begin it, the longest code wins (the first in file order among
    // equally long ones), so the answer never depends on the order of the file alone. (0, 0) when
    // no code begins it, or when the chosen key has no type before its ":" or no ":".
    std::pair<int, int> iotTypeForPrinterName(const QString &printerName) const;

    // The resource name of the application a product's `matchProduct` names (type "app").
    static QString productApplicationName(const QString &matchProduct);

private:
    const PlistDictionary *firstEntryWith(const QString &key, const QString &text) const;

    PlistDictionary table_;
    QString version_;
};
