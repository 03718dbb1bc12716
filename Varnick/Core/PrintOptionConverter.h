#pragma once

#include "PrintOptions.h"

#include "PlistValue.h"
#include "Result.h"

#include <QString>

#include <functional>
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
    // Why the table could not be read, naming its file; empty when it was read. Nothing may be
    // sent without the table: a ticket would carry none of the settings.
    const QString &tableFailure() const { return tableFailure_; }

    // ---- Canonical and internal option values (class operations) ----
    //
    // The settings controls work with internal keywords and values: joined keywords that one
    // popup sets at once ("Punch_PunchHoles"), lengths in millimetres, decimal commas in some
    // languages, plain passwords, separate check boxes for bit sets. What is stored and sent is
    // canonical: one keyword per printer feature, lengths in Cep (1/14400 inch), encoded job
    // passwords, imposition as layout and finished-sheet keywords. Every operation rewrites the
    // options in place; a rule whose keyword is absent does nothing, and a value that is not a
    // number counts as 0 in the numeric rules. Main thread only.

    // The message key of a job password that could not be encoded.
    static const QString passwordEncodeFailureKey;  // "msgPasswordEncodeError"
    // The message format of a crease in use beyond the sheet's length, filled with its keyword:
    // the canonical conversion fails with it.
    static const QString creaseBeyondSheetKey;      // "fmtCreaseBeyondSheet"

    // What a job password that cannot be encoded does to the canonical conversion.
    enum class PasswordFailure {
        // For a job or for stored settings: the conversion fails with the localized text of
        // passwordEncodeFailureKey, and nothing may be sent (a job with an empty password would
        // be taken by the server as an unsecured one).
        FailConversion,
        // For comparing the current settings with a favorite: no failure.
        LeaveOut,
    };

    // Internal -> canonical. convertCustomFlg enables the passwords, paper-size, form-position
    // and print-position rules. A password that cannot be encoded is removed from the options in
    // either case; only FailConversion makes that a failure.
    static Result<void> convertToCanonicalPpdKeyword(PrintOptions &options, bool convertCustomFlg,
                                                     PasswordFailure onPasswordFailure = PasswordFailure::FailConversion);
    // Canonical -> internal. A password that cannot be decoded is removed, without a failure: the
    // window then shows it empty.
    static void convertToInternalPpdKeyword(PrintOptions &options);

    // The overlay-object numbers ("SpTonerOverlayObjectFront", "...Back") and their check boxes
    // (Photo 48, Text 3, Drawing 12).
    static void convertToInternalSpecifiedObject(PrintOptions &options);
    static void convertToCanonicalSpecifiedObject(PrintOptions &options);
    // `Magnification`: percent with one decimal <-> tenths of a percent.
    static void convertToInternalMagnification(PrintOptions &options);
    static void convertToCanonicalMagnification(PrintOptions &options);
    // "GraphicsTreatmentEx" <-> "GraphicsTreatmentBase" and "GraphicsTreatmentMode".
    static void convertToInternalGraphicsTreatmentEx(PrintOptions &options);
    static void convertToCanonicalGraphicsTreatmentEx(PrintOptions &options);
    // "Fitting" -> the fitting keyword of the imposition mode, and back.
    static void setupScaleToFitValue(PrintOptions &options);
    static void saveScaleToFitValue(PrintOptions &options);

    // Imposition.
    struct PaperSize {
        int typeNum;
        int height;  // Cep; for a LEF type the short side
        int width;   // Cep
    };
    // The sheet-size keywords from the paper keywords.
    static void convertImpositionSheetSize(PrintOptions &options);
    // The fixed table of the "ChgPrintPaperSizeType" values; nothing for any other type
    // ("Custom", "NoChange").
    static std::optional<PaperSize> getCepSizeFromPaperSizeType(const QString &paperSizeType);
    // The fixed values of the joined imposition modes "Nup" and "Booklet".
    static void restoreDefaultSettigImposition(PrintOptions &options, const QString &impositionMode);
    // "Landscape" for the paper types whose finished sheet lies on its long side, else "Portrait".
    static QString getImpositionFinishedSheetDirection(const QString &paperSizeType);
    static void convertToInternalImpositionKeyword(PrintOptions &options);
    static void convertToCanonicalImpositionKeyword(PrintOptions &options);

    // Joined keywords: the name is the members joined by "_", the value their values likewise.
    // A join stops without change at an absent or empty member; a split whose value does not
    // have one part per member changes nothing.
    static void joinKeyword(PrintOptions &options, const QString &joinedMainKeyword);
    static void splitKeyword(PrintOptions &options, const QString &joinedMainKeyword);
    // Exchanges the two values when both are present.
    static void swapKeywordValue(PrintOptions &options, const QString &key1, const QString &key2);
    // Renumbers the creases from the other end and measures their positions from the other edge
    // of "ChgPrintPaperSizeLength" (Cep); its own inverse for positions within the length.
    static void swapCreaseKeyword(PrintOptions &options);
    static QString creaseBeyondTheSheet(const PrintOptions &canonical);

    // Units. Through Cep and the print-position offset: double precision, written with "%f"
    // and rounded as that exact decimal, halves away from zero. Integer results saturate at the
    // 32-bit range instead of overflowing.
    static QString convertZOVAToMag(const QString &offset);  // tenths of a percent from 100 -> percent, "%.1f"
    static QString convertMagToZOVA(const QString &percent); // percent -> tenths from 100, "%d"
    static QString convertCepToMm(const QString &cep);       // -> millimetres, "%.2f"
    static QString convertMmToCep(const QString &mm);        // -> Cep, "%d"
    // YES when there is no "MediaTypeWeightValue" (the name says the opposite; callers rely on it).
    static bool mediaTypeWeightValueExist(const PrintOptions &options);

private:
    static std::optional<QString> _optionKeyword(const PlistDictionary &entry, const PlistValue &tagValue);
    static QString _findMainKeyword(const PlistDictionary &table, const QString &tag);
    static std::optional<PlistValue> _inputMgrTagValue(const PlistDictionary &entry, const QString &ppdValue);
    static QString _inputMgrTagKey(const PlistDictionary &entry);
    static std::optional<qint64> _addNumber(std::optional<int> a, std::optional<int> b);
    static std::optional<int> _suffixNumber(const QString &text);
    static void _extraProcessToPpdKeywordFormat(const PlistDictionary &inputMgrFormat, PrintOptions &ppdFormat);

    std::optional<PlistDictionary> readTable(const Bundle &bundle, const QString &tableName);

    QString tableFailure_;
    std::optional<PlistDictionary> table_;
};
