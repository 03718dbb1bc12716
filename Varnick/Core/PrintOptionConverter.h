#pragma once

#include "PrintOptions.h"

#include "PlistValue.h"
#include "Result.h"

#include <QString>

#include <functional>
#include <mutex>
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
// The converter reads a table once and keeps it (a product's table is part of its installed
// resources); a table of another name is read when it is first asked for. A table that is
// missing or unreadable makes every conversion answer an empty dictionary, with a console line
// saying why. Conversions are safe from any thread.
class PrintOptionConverter {
public:
    // Answers the resource name of the product's convert table (without ".plist").
    using TableNameSource = std::function<QString()>;

    // Reads the table from the bundle's resources; the bundle must outlive the converter.
    PrintOptionConverter(const Bundle &bundle, TableNameSource tableName);

    // The program's converter, made on first use (main thread): the main bundle's table, named
    // by the source set with setSharedTableNameSource (start-up passes the product's
    // `convertTableFileName`); until one is set it finds no table.
    static PrintOptionConverter &sharedInstance();
    static void setSharedTableNameSource(TableNameSource tableName);

    // Every tag with a table entry becomes its PPD keyword and value, then the fixed tags
    // "CL_RGBMD" and "SP_SAVEFT" are applied; tags without an entry are dropped. Boolean entries
    // give "True" or "False".
    PrintOptions toPpdKeywordFormat(const PlistDictionary &inputMgrFormat) const;
    // Every keyword with a table entry becomes its tag and tag value (a string, an integer, or the
    // table's `tagValue` as stored); keywords without an entry, and values that map to nothing,
    // are dropped.
    PlistDictionary toInputMgrFormat(const PrintOptions &ppdFormat) const;
    // The table; nothing when it is missing or unreadable.
    std::optional<PlistDictionary> convertTable() const;

    // Canonical and internal option values. The settings window's controls work with internal
    // keywords and values (joined keywords set by one popup, millimetres, decimal commas in some
    // languages, plain passwords, one check box per bit); what is stored and sent is canonical
    // (one keyword per feature, lengths in Cep = 1/14400 inch, encoded passwords, imposition as
    // layout and finished-sheet keywords). Each operation rewrites the options in place.
    //
    // Internal -> canonical, after the window gathers its values. convertCustomFlg enables the
    // password, paper-size, form-position and print-position rules (every caller passes true).
    // A job password that cannot be encoded is left out of the options and the answer is a
    // failure with the message "msgPasswordEncodeError": a job must not go out with an empty
    // password. Callers that only compare may ignore the failure.
    static Result<void> convertToCanonicalPpdKeyword(PrintOptions &options, bool convertCustomFlg);
    // Canonical -> internal, before stored values go back to the window. A job password that
    // cannot be decoded is left out (the window shows an empty field); the answer then says so.
    static Result<void> convertToInternalPpdKeyword(PrintOptions &options);

    static void convertToInternalSpecifiedObject(PrintOptions &options);
    static void convertToCanonicalSpecifiedObject(PrintOptions &options);
    static void convertToInternalMagnification(PrintOptions &options);
    static void convertToCanonicalMagnification(PrintOptions &options);
    static void convertToInternalGraphicsTreatmentEx(PrintOptions &options);
    static void convertToCanonicalGraphicsTreatmentEx(PrintOptions &options);
    static void setupScaleToFitValue(PrintOptions &options);
    static void saveScaleToFitValue(PrintOptions &options);
    static void convertImpositionSheetSize(PrintOptions &options);
    // One row of the paper-size table ("ChgPrintPaperSizeType" values); nothing for a type that
    // is not in it ("Custom", "NoChange", ...). For a LEF type the height is the short side.
    struct CepPaperSize {
        int typeNum;
        qint64 height;
        qint64 width;
    };
    static std::optional<CepPaperSize> getCepSizeFromPaperSizeType(const QString &paperSizeType);
    static void restoreDefaultSettigImposition(PrintOptions &options, const QString &impositionMode);
    static QString getImpositionFinishedSheetDirection(const QString &paperSizeType);
    static void convertToInternalImpositionKeyword(PrintOptions &options);
    static void convertToCanonicalImpositionKeyword(PrintOptions &options);
    // The members of a joined keyword ("A_B") and its value ("a_b"): joined when every member is
    // set and not empty, else nothing changes; split only when the value has as many parts as
    // the name.
    static void joinKeyword(PrintOptions &options, const QString &joinedMainKeyword);
    static void splitKeyword(PrintOptions &options, const QString &joinedMainKeyword);
    static void swapKeywordValue(PrintOptions &options, const QString &key1, const QString &key2);
    // Crease order and positions counted from the other edge; its own inverse.
    static void swapCreaseKeyword(PrintOptions &options);
    // Unit conversions of one value text, read in the C locale (a text that is not a number
    // counts as 0, one beyond the integer range as its end) and rounded halves away from zero.
    static QString convertZOVAToMag(const QString &offset);
    static QString convertMagToZOVA(const QString &percent);
    static QString convertCepToMm(const QString &cep);
    static QString convertMmToCep(const QString &mm);
    // YES when the options have no "MediaTypeWeightValue" (the name says the opposite).
    static bool mediaTypeWeightValueExist(const PrintOptions &options);

private:
    static std::optional<QString> _optionKeyword(const PlistDictionary &entry, const PlistValue &tagValue);
    static QString _findMainKeyword(const PlistDictionary &table, const QString &tag);
    static std::optional<PlistValue> _inputMgrTagValue(const PlistDictionary &entry, const QString &ppdValue);
    static QString _inputMgrTagKey(const PlistDictionary &entry);
    static std::optional<qint64> _addNumber(std::optional<int> a, std::optional<int> b);
    static std::optional<int> _suffixNumber(const QString &text);
    static void _extraProcessToPpdKeywordFormat(const PlistDictionary &inputMgrFormat, PrintOptions &ppdFormat);

    const Bundle &bundle_;
    TableNameSource tableName_;
    // The table last read, by its path.
    mutable std::mutex tableMutex_;
    mutable QString tablePath_;
    mutable std::optional<PlistDictionary> table_;
};
