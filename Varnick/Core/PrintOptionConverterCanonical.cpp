// PrintOptionConverter: the whole-dictionary conversions between the settings controls' internal
// option values and the canonical ones that are stored and sent, and the rules they are made of.
// The imposition rules and their tables are in PrintOptionConverterImposition.cpp.

#include "PrintOptionConverter.h"

#include "EncDecBridge.h"
#include "OptionValueNumbers.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Console.h"
#include "PreferredLanguage.h"
#include "SystemInfo.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

using OptionValueNumbers::integerIn;
using OptionValueNumbers::numberIn;
using OptionValueNumbers::roundedFixed;
using OptionValueNumbers::scaledInteger;

// These are message keys, not texts: convertToCanonicalPpdKeyword looks up the localized message
// when it fails. The crease message is a format, so its translations need the placeholder for the
// keyword.
const QString PrintOptionConverter::passwordEncodeFailureKey = QStringLiteral("msgPasswordEncodeError");
const QString PrintOptionConverter::creaseBeyondSheetKey = QStringLiteral("fmtCreaseBeyondSheet");

namespace {

// Together they make one millimetre 14400 / 25.4, about 566.93 Cep, so one Cep is far finer than
// the two decimals shown to the user.
constexpr double cepPerInch = 14400.0;
constexpr double mmPerInch = 25.4;

// The joined names are data as well as names: joinKeyword and splitKeyword cut them at "_" to get
// the member keywords. The order of members therefore fixes the order of the parts in the value,
// and a member keyword may not contain an underscore.
const QString paperTypeTabbed = QStringLiteral("PaperType_MediaTypeTabbed");
const QString paperTypeAll = QStringLiteral(
    "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber");
const QString paperTypeBypass = QStringLiteral(
    "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
    "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass");
const QString specifyColorFront = QStringLiteral("SpTonerSpecifyColorFront_SpTonerColorFront");
const QString specifyColorBack = QStringLiteral("SpTonerSpecifyColorBack_SpTonerColorBack");
const QString paperSizeLength = QStringLiteral("ChgPrintPaperSizeLength");
const QString paperSizeWidth = QStringLiteral("ChgPrintPaperSizeWidth");

// The job passwords, encoded for the server in the canonical form.
const std::array<QString, 3> passwordKeywords{
    QStringLiteral("SecPrintPassword"), QStringLiteral("RscPassword"), QStringLiteral("AuthJobPassword")};
// The encode library's output room, its terminating zero included.
constexpr std::size_t passwordRoom = 1024;

// Millimetre lengths that only the custom conversions (every caller's) turn into Cep.
const QStringList paperSizeLengths{paperSizeLength, paperSizeWidth};
const QStringList formPositionLengths{QStringLiteral("ImpositionFormPositionWidth"), QStringLiteral("ImpositionFormPositionLength"),
                                      QStringLiteral("FormPositionWidth"), QStringLiteral("FormPositionLength")};
// Turned into Cep whatever convertCustomFlg says, unlike the lists of paper sizes, form positions
// and print positions.
const QStringList finishingLengths{
    QStringLiteral("CreasePosition1"), QStringLiteral("CreasePosition2"), QStringLiteral("CreasePosition3"),
    QStringLiteral("CreasePosition4"), QStringLiteral("CreasePosition5"),
    QStringLiteral("TopAndTailTrimFinishSize"), QStringLiteral("TopAndTailTrimRearCutSize"),
    QStringLiteral("TopAndTailTrimFrontCutSize"), QStringLiteral("TrimmerFinishedSize"), QStringLiteral("TrimmerCutSize")};
const QStringList printPositionLengths{QStringLiteral("PrintPositionFrontWidth"), QStringLiteral("PrintPositionFrontLength"),
                                       QStringLiteral("PrintPositionBackWidth"), QStringLiteral("PrintPositionBackLength")};
// Percentages in the controls, but stored as tenths of a percent away from 100, so they go through
// convertMagToZOVA and convertZOVAToMag and not through the length conversions.
const QStringList printPositionMagnifications{
    QStringLiteral("PrintPositionFrontWidthMag"), QStringLiteral("PrintPositionFrontLengthMag"),
    QStringLiteral("PrintPositionBackWidthMag"), QStringLiteral("PrintPositionBackLengthMag")};
// Stored as whole thousandths: 0.25 in the controls is 250 in the canonical form.
const QStringList thousandthsKeywords{QStringLiteral("HairLineWarningPoint"), QStringLiteral("MinimumLineWidthValue")};
// Stored as whole hundredths: 0.5 in the controls is 50 in the canonical form.
const QStringList colorReplaceKeywords{
    QStringLiteral("SpTonerColorReplaceCyanFront"), QStringLiteral("SpTonerColorReplaceMagentaFront"),
    QStringLiteral("SpTonerColorReplaceYellowFront"), QStringLiteral("SpTonerColorReplaceBlackFront"),
    QStringLiteral("SpTonerColorReplaceCyanBack"), QStringLiteral("SpTonerColorReplaceMagentaBack"),
    QStringLiteral("SpTonerColorReplaceYellowBack"), QStringLiteral("SpTonerColorReplaceBlackBack")};

const QString spotSpotName = QStringLiteral("TwoColorPressSimulationSpotSpotName");
const QStringList processSpotNames{
    QStringLiteral("TwoColorPressSimulationCSpotName"), QStringLiteral("TwoColorPressSimulationMSpotName"),
    QStringLiteral("TwoColorPressSimulationYSpotName"), QStringLiteral("TwoColorPressSimulationKSpotName")};

// Each tray keyword and the keyword that tells the server how to read it: by name for the
// stacker tray, by its properties for every other tray.
const std::array<std::pair<QString, QString>, 6> trayStackTypes{{
    {QStringLiteral("VQInputSlot"), QStringLiteral("StkType")},
    {QStringLiteral("BlankPapersFrontTray"), QStringLiteral("BlankPapersFrontStkType")},
    {QStringLiteral("BlankPapersBackTray"), QStringLiteral("BlankPapersBackStkType")},
    {QStringLiteral("SeparatorsTray"), QStringLiteral("SeparatorsStkType")},
    {QStringLiteral("Imposition1stTray"), QStringLiteral("Imposition1stStkType")},
    {QStringLiteral("CoverPageTray"), QStringLiteral("CoverPageStkType")},
}};

// The overlay-object check boxes of one side and their bits in the side's number.
struct OverlayBit {
    const char *object;
    int mask;
};
// The masks share no bits, so adding them is the same as combining them: 48 + 3 = 51 is Photo with
// Text, and 63 is all three. A new object needs bits that none of these use.
constexpr std::array<OverlayBit, 3> overlayBits{{{"Photo", 48}, {"Text", 3}, {"Drawing", 12}}};
constexpr std::array<const char *, 2> overlaySides{"Front", "Back"};

QString overlayNumberKeyword(const char *side)
{
    return QStringLiteral("SpTonerOverlayObject") + QLatin1String(side);
}

// A joined internal keyword standing for a canonical pair, through a table of its values.
struct PairRow {
    QString joined;
    QString first;
    QString second;
};
struct PairTable {
    QString joinedKeyword;
    QString firstKeyword;
    QString secondKeyword;
    std::vector<PairRow> rows;
    PairRow unknownJoined;  // the pair of a joined value not in the table
    QString unknownPair;    // the joined value of a pair not in the table
};

// Built once, at the first call. The joined value is the position followed by the holes, so
// "LeftHoles2" stands for Punch "Left" and PunchHoles "Holes2"; a value outside the table becomes
// "None" in either direction.
const PairTable &punchTable()
{
    static const PairTable table = [] {
        PairTable t{QStringLiteral("Punch_PunchHoles"), QStringLiteral("Punch"), QStringLiteral("PunchHoles"), {},
                    {QString(), QStringLiteral("None"), QStringLiteral("None")}, QStringLiteral("None")};
        t.rows.push_back({QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("None")});
        for (const char *position : {"Left", "Right", "Top", "Bottom", "MixSize"}) {
            for (const char *holes : {"Holes2", "Holes3", "Holes4", "HolesMulti"}) {
                if (qstrcmp(position, "MixSize") == 0 && qstrcmp(holes, "HolesMulti") == 0)
                    continue;  // the mixed-size punch has no multi-hole form
                t.rows.push_back({QLatin1String(position) + QLatin1String(holes), QLatin1String(position), QLatin1String(holes)});
            }
        }
        return t;
    }();
    return table;
}

// The two fallbacks differ: an unknown joined value splits into Normal and FaceUp, while an
// unknown pair joins as "FaceDown". An unknown pair that is joined and split again therefore ends
// as Normal and FaceDown.
const PairTable &pageOrderTable()
{
    static const PairTable table{
        QStringLiteral("PageOrder_new"), QStringLiteral("PageOrder"), QStringLiteral("OutputMode"),
        {{QStringLiteral("FaceDown"), QStringLiteral("Normal"), QStringLiteral("FaceDown")},
         {QStringLiteral("FaceUp"), QStringLiteral("Normal"), QStringLiteral("FaceUp")},
         {QStringLiteral("FaceUpReverse"), QStringLiteral("Reverse"), QStringLiteral("FaceUp")},
         {QStringLiteral("FaceDownReverse"), QStringLiteral("Reverse"), QStringLiteral("FaceDown")}},
        {QString(), QStringLiteral("Normal"), QStringLiteral("FaceUp")},
        QStringLiteral("FaceDown")};
    return table;
}

// Replaces the joined keyword by its pair. Presence alone triggers it, so a joined keyword with an
// empty or unlisted value still yields the table's fallback pair.
void splitByTable(PrintOptions &options, const PairTable &table)
{
    if (!options.contains(table.joinedKeyword))
        return;
    const QString joined = options.value(table.joinedKeyword);
    const auto row = std::find_if(table.rows.begin(), table.rows.end(), [&](const PairRow &r) { return r.joined == joined; });
    const PairRow &pair = row != table.rows.end() ? *row : table.unknownJoined;
    options.set(table.firstKeyword, pair.first);
    options.set(table.secondKeyword, pair.second);
    options.remove(table.joinedKeyword);
}

// Needs both keywords of the pair; with one missing, the other stays as it is and no joined
// keyword is made. Otherwise both are removed, even when the pair is unlisted and the fallback
// value is stored.
void joinByTable(PrintOptions &options, const PairTable &table)
{
    if (!options.contains(table.firstKeyword) || !options.contains(table.secondKeyword))
        return;
    const QString first = options.value(table.firstKeyword);
    const QString second = options.value(table.secondKeyword);
    const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                  [&](const PairRow &r) { return r.first == first && r.second == second; });
    options.set(table.joinedKeyword, row != table.rows.end() ? row->joined : table.unknownPair);
    options.remove(table.firstKeyword);
    options.remove(table.secondKeyword);
}

// Present, and for lengths and passwords also not empty: an empty field means "not given".
bool hasText(const PrintOptions &options, const QString &keyword)
{
    return !options.value(keyword).isEmpty();
}

// Empty fields are passed over, because converting them would turn "not given" into a length of 0.
void convertLengths(PrintOptions &options, const QStringList &keywords, QString (*conversion)(const QString &))
{
    for (const QString &keyword : keywords) {
        if (hasText(options, keyword))
            options.set(keyword, conversion(options.value(keyword)));
    }
}

// Here presence is enough, in contrast to convertLengths: an empty or unreadable value counts as 0
// and is written back as a number.
void scaleToInteger(PrintOptions &options, const QStringList &keywords, float scale)
{
    for (const QString &keyword : keywords) {
        if (options.contains(keyword))
            options.set(keyword, scaledInteger(options.value(keyword), scale));
    }
}

// Each value's integer divided by DIVISOR, written by WRITE.
void scaleFromInteger(PrintOptions &options, const QStringList &keywords, double divisor, QString (*write)(double))
{
    // The division is in floating point because the divisor is a double, so the fraction survives:
    // 1255 divided by 10.0 and written by oneDecimal gives "125.5".
    for (const QString &keyword : keywords) {
        if (options.contains(keyword))
            options.set(keyword, write(integerIn(options.value(keyword)) / divisor));
    }
}

// The writers print a period as decimal separator whatever the user's locale, so these texts do
// not vary with the language.
QString oneDecimal(double value) { return QString::asprintf("%.1f", value); }
QString twoDecimals(double value) { return QString::asprintf("%.2f", value); }
QString threeDecimalsFiveWide(double value) { return QString::asprintf("%05.3f", value); }

// The two-colour press simulation's names are typed in the user's language: with a decimal
// comma, ";" separates the spot-spot list. The canonical form has "." and ",". Both separators
// are exchanged at once in either direction, so the two directions are exact inverses: a
// canonical list without "." ("1,2") comes back as it went.
struct Separators {
    char16_t decimal;
    char16_t list;
};
constexpr Separators decimalCommaSeparators{u',', u';'};
constexpr Separators canonicalSeparators{u'.', u','};

// Does nothing unless the user's first language has a decimal comma and the spot-spot list is
// present; without that list the process names stay untouched too. Going to the canonical form,
// "1,5;2,0" becomes "1.5,2.0".
void respellSpotNames(PrintOptions &options, Separators from, Separators to)
{
    if (!options.contains(spotSpotName) || !PreferredLanguage::firstUsesDecimalComma())
        return;
    QString list = options.value(spotSpotName);
    // One pass decides each character once. Two replacements in a row would fail on the way back:
    // "." would become ",", and then every "," would become ";".
    for (QChar &c : list) {
        if (c == from.decimal)
            c = to.decimal;
        else if (c == from.list)
            c = to.list;
    }
    options.set(spotSpotName, list);
    // Only the decimal separator is exchanged in the process names; a list separator in them is
    // left alone.
    for (const QString &keyword : processSpotNames) {
        if (options.contains(keyword))
            options.set(keyword, options.value(keyword).replace(QChar(from.decimal), QChar(to.decimal)));
    }
}

// These two profiles imply the printer's standard type, which is written over whatever type was
// set; for another profile the type stays.
void canonicalSpotColorCorrection(PrintOptions &options)
{
    const QString profile = options.value(QStringLiteral("SpotColorCorrectionProfile"));
    if (profile == u"Standard" || profile == u"UseOther")
        options.set(QStringLiteral("SpotColorCorrectionProfileType"), QStringLiteral("PrinterStandard"));
}

// Folds the RenderingProfile check box into RenderingProfileType and drops it, since
// internalRenderingProfile can derive it again from the type.
void canonicalRenderingProfile(PrintOptions &options)
{
    const QString flag = QStringLiteral("RenderingProfile");
    const QString type = QStringLiteral("RenderingProfileType");
    if (!options.contains(flag))
        return;
    // With the box off and no profile name, a type still at "PrinterStandard" would read back as
    // on. Changing it to "ICC" keeps the box off after a round trip.
    if (options.boolValue(flag))
        options.set(type, QStringLiteral("PrinterStandard"));
    else if (!hasText(options, QStringLiteral("RenderingProfileName")) && options.value(type) == u"PrinterStandard")
        options.set(type, QStringLiteral("ICC"));
    options.remove(flag);
}

// Every type other than "ICC" and "Measurement" counts as the box being on. The type itself stays
// in the options; without it no box is set.
void internalRenderingProfile(PrintOptions &options)
{
    const QString type = QStringLiteral("RenderingProfileType");
    if (!options.contains(type))
        return;
    const QString value = options.value(type);
    options.setBool(QStringLiteral("RenderingProfile"), value != u"ICC" && value != u"Measurement");
}

void canonicalTrayStackTypes(PrintOptions &options)
{
    // The stack type is written over on every conversion, so it follows the tray and a value set
    // by hand does not last. A tray that is absent leaves its stack type alone.
    for (const auto &[tray, stackType] : trayStackTypes) {
        if (options.contains(tray))
            options.set(stackType, options.value(tray) == u"TrayStk" ? QStringLiteral("Name") : QStringLiteral("Property"));
    }
}

void canonicalJobUserId(PrintOptions &options)
{
    const QString type = QStringLiteral("AuthJobUserIdType");
    if (!options.contains(type))
        return;
    // "Login" means that the system's login name replaces the typed user. The type keyword is
    // removed afterwards in every case, so the canonical form holds just the resulting user ID.
    if (options.value(type) == u"Login") {
        const QString login = SystemInfo::instance().userName();
        if (login.isEmpty())
            Console::line(QStringLiteral("### the login name of the user is unknown; the job's user is left as typed"));
        else
            options.set(QStringLiteral("AuthJobUserId"), login);
    }
    options.remove(type);
}

// One direction of the encode library for every job password present. A password that does not
// go through is removed, so that no plain text is left where encoded text is expected; answers
// whether every one went through. The console line never carries the value.
using CodeFunction = int (*)(const QByteArray &, char *, std::size_t);

// Empty passwords are skipped and do not count as failures. A failure does not stop the loop, so
// the remaining passwords are still coded or removed.
bool codePasswords(PrintOptions &options, CodeFunction code, const QString &errorLine)
{
    bool allCoded = true;
    for (const QString &keyword : passwordKeywords) {
        if (!hasText(options, keyword))
            continue;
        // The buffer is made anew and zero-filled for each password, so nothing of the previous
        // one can follow a shorter result. The code function answers 0 for success, and the text
        // is read up to its first zero byte.
        std::array<char, passwordRoom> output{};
        if (code(options.value(keyword).toUtf8(), output.data(), output.size()) == 0) {
            options.set(keyword, QString::fromUtf8(output.data()));
        } else {
            Console::line(errorLine);
            options.remove(keyword);
            allCoded = false;
        }
    }
    return allCoded;
}

} // namespace

// Applies the rules in place and reports failure only at the end, so on failure the options are
// already rewritten and no longer hold the internal form. Callers that need the original must keep
// a copy. A password failure is reported ahead of a crease failure when both occur.
Result<void> PrintOptionConverter::convertToCanonicalPpdKeyword(PrintOptions &options, bool convertCustomFlg,
                                                                PasswordFailure onPasswordFailure)
{
    saveScaleToFitValue(options);
    convertToCanonicalGraphicsTreatmentEx(options);
    convertToCanonicalMagnification(options);
    convertToCanonicalSpecifiedObject(options);
    canonicalSpotColorCorrection(options);
    canonicalRenderingProfile(options);
    respellSpotNames(options, decimalCommaSeparators, canonicalSeparators);
    canonicalTrayStackTypes(options);
    splitByTable(options, punchTable());
    splitByTable(options, pageOrderTable());
    // Without convertCustomFlg the passwords are left as they are and count as encoded, so they
    // cannot make the conversion fail.
    const bool passwordsEncoded =
        !convertCustomFlg || codePasswords(options, &EncDecBridge::encode, QStringLiteral("###### encode error"));
    // The tabbed and the full joined keyword are both tried, because convertToInternalPpdKeyword
    // makes one or the other depending on MediaTypeWeightValue; the split of an absent one does
    // nothing.
    splitKeyword(options, paperTypeTabbed);
    splitKeyword(options, paperTypeAll);
    splitKeyword(options, paperTypeBypass);
    canonicalJobUserId(options);
    splitKeyword(options, specifyColorFront);
    splitKeyword(options, specifyColorBack);
    if (convertCustomFlg) {
        convertLengths(options, paperSizeLengths, &convertMmToCep);
        convertLengths(options, formPositionLengths, &convertMmToCep);
    }
    // Must come before the crease rules below, which calculate with the positions as Cep.
    convertLengths(options, finishingLengths, &convertMmToCep);
    if (convertCustomFlg) {
        convertLengths(options, printPositionLengths, &convertMmToCep);
        convertLengths(options, printPositionMagnifications, &convertMagToZOVA);
    }
    scaleToInteger(options, thousandthsKeywords, 1000.0f);
    scaleToInteger(options, colorReplaceKeywords, 100.0f);
    convertToCanonicalImpositionKeyword(options);
    // Must be asked before swapCreaseKeyword: that renumbers the creases and keeps every position
    // within the sheet, after which an overrun can no longer be seen or named by the number the
    // user gave.
    const QString creaseOffTheSheet = creaseBeyondTheSheet(options);
    swapCreaseKeyword(options);

    if (!passwordsEncoded && onPasswordFailure == PasswordFailure::FailConversion)
        return Result<void>::failure(RLLocalizedString(passwordEncodeFailureKey));
    if (!creaseOffTheSheet.isEmpty())
        return Result<void>::failure(fillPlaceholders(RLLocalizedString(creaseBeyondSheetKey), {creaseOffTheSheet}));
    return {};
}

// Undoes the canonical rules, mostly in the opposite order. It has no result: where a value cannot
// be turned back, the rule leaves it, removes it or writes its fallback.
void PrintOptionConverter::convertToInternalPpdKeyword(PrintOptions &options)
{
    // Comes first because the positions and the sheet length must both still be in Cep; the length
    // conversions below turn them into millimetres rounded to two decimals.
    swapCreaseKeyword(options);
    internalRenderingProfile(options);
    respellSpotNames(options, canonicalSeparators, decimalCommaSeparators);
    joinByTable(options, punchTable());
    joinByTable(options, pageOrderTable());
    // The answer is ignored on purpose: a password that does not decode has been removed and
    // logged, and that is all this direction does about it.
    codePasswords(options, &EncDecBridge::decode, QStringLiteral("###### decode error"));
    // Without a MediaTypeWeightValue all six paper keywords are joined, otherwise just PaperType
    // and MediaTypeTabbed. One absent or empty member is enough to leave them all separate.
    joinKeyword(options, mediaTypeWeightValueExist(options) ? paperTypeAll : paperTypeTabbed);
    joinKeyword(options, paperTypeBypass);
    convertLengths(options, paperSizeLengths, &convertCepToMm);
    joinKeyword(options, specifyColorFront);
    joinKeyword(options, specifyColorBack);
    convertLengths(options, formPositionLengths, &convertCepToMm);
    convertLengths(options, finishingLengths, &convertCepToMm);
    convertLengths(options, printPositionLengths, &convertCepToMm);
    convertLengths(options, printPositionMagnifications, &convertZOVAToMag);
    scaleFromInteger(options, thousandthsKeywords, 1000.0, &threeDecimalsFiveWide);
    scaleFromInteger(options, colorReplaceKeywords, 100.0, &twoDecimals);
    convertToInternalImpositionKeyword(options);
    setupScaleToFitValue(options);
    convertToInternalGraphicsTreatmentEx(options);
    convertToInternalMagnification(options);
    convertToInternalSpecifiedObject(options);
}

// Both sides' numbers must be given before any check box is set, which is why the check has a loop
// of its own; with one side missing, neither side's boxes change.
void PrintOptionConverter::convertToInternalSpecifiedObject(PrintOptions &options)
{
    for (const char *side : overlaySides) {
        if (!hasText(options, overlayNumberKeyword(side)))
            return;
    }
    for (const char *side : overlaySides) {
        const int number = integerIn(options.value(overlayNumberKeyword(side)));
        // All bits of a mask must be set for its box: 51 ticks Photo (48) and Text (3) but not
        // Drawing (12), and 16 alone does not tick Photo.
        for (const OverlayBit &bit : overlayBits)
            options.setBool(overlayNumberKeyword(side) + QLatin1String(bit.object), (number & bit.mask) == bit.mask);
    }
}

// Writes both sides' numbers without asking whether the check boxes are present, so the options
// should already be in the internal form. The check-box keywords stay in the options beside the
// numbers.
void PrintOptionConverter::convertToCanonicalSpecifiedObject(PrintOptions &options)
{
    for (const char *side : overlaySides) {
        int number = 0;
        for (const OverlayBit &bit : overlayBits) {
            if (options.boolValue(overlayNumberKeyword(side) + QLatin1String(bit.object)))
                number += bit.mask;
        }
        options.set(overlayNumberKeyword(side), QString::number(number));
    }
}

// 1000 is shown as "100.0" and 1255 as "125.5". The keyword is the same in both forms, so running
// this twice would divide twice.
void PrintOptionConverter::convertToInternalMagnification(PrintOptions &options)
{
    scaleFromInteger(options, {QStringLiteral("Magnification")}, 10.0, &oneDecimal);
}

void PrintOptionConverter::convertToCanonicalMagnification(PrintOptions &options)
{
    scaleToInteger(options, {QStringLiteral("Magnification")}, 10.0f);
}

// The base decides first: "System" gives "System" whatever the mode. For another base, the mode
// "Text" gives "JobText" and any other mode "JobImage". Both source keywords stay in the options.
void PrintOptionConverter::convertToInternalGraphicsTreatmentEx(PrintOptions &options)
{
    const QString base = QStringLiteral("GraphicsTreatmentBase");
    const QString mode = QStringLiteral("GraphicsTreatmentMode");
    if (!options.contains(base) || !options.contains(mode))
        return;
    QString joined = QStringLiteral("JobImage");
    if (options.value(base) == u"System")
        joined = QStringLiteral("System");
    else if (options.value(mode) == u"Text")
        joined = QStringLiteral("JobText");
    options.set(QStringLiteral("GraphicsTreatmentEx"), joined);
}

// A value other than "JobImage" and "JobText" is taken as System with mode Image. A System base
// with mode Text therefore comes back from a round trip with mode Image.
void PrintOptionConverter::convertToCanonicalGraphicsTreatmentEx(PrintOptions &options)
{
    const QString joined = QStringLiteral("GraphicsTreatmentEx");
    if (!options.contains(joined))
        return;
    const QString value = options.value(joined);
    const bool byJob = value == u"JobImage" || value == u"JobText";
    options.set(QStringLiteral("GraphicsTreatmentBase"), byJob ? QStringLiteral("Job") : QStringLiteral("System"));
    options.set(QStringLiteral("GraphicsTreatmentMode"), value == u"JobText" ? QStringLiteral("Text") : QStringLiteral("Image"));
}

// Collects every value before removing anything, so an early return leaves the options untouched.
// Members with values "A" and "B" become one value "A_B"; a member value that itself contains "_"
// gives too many parts for splitKeyword to take apart again.
void PrintOptionConverter::joinKeyword(PrintOptions &options, const QString &joinedMainKeyword)
{
    const QStringList members = joinedMainKeyword.split(u'_');
    QStringList values;
    for (const QString &member : members) {
        if (!hasText(options, member))
            return;
        values.append(options.value(member));
    }
    for (const QString &member : members)
        options.remove(member);
    options.set(joinedMainKeyword, values.join(u'_'));
}

void PrintOptionConverter::splitKeyword(PrintOptions &options, const QString &joinedMainKeyword)
{
    if (!hasText(options, joinedMainKeyword))
        return;
    const QStringList values = options.value(joinedMainKeyword).split(u'_');
    const QStringList members = joinedMainKeyword.split(u'_');
    // Checked before the removal, so a value with the wrong number of parts keeps its joined
    // keyword. Empty parts count: "A__B" has three, the middle one empty.
    if (values.size() != members.size())
        return;
    options.remove(joinedMainKeyword);
    for (qsizetype i = 0; i < members.size(); ++i)
        options.set(members[i], values[i]);
}

// With one of the two absent nothing moves, so the value that is present keeps its old keyword.
void PrintOptionConverter::swapKeywordValue(PrintOptions &options, const QString &key1, const QString &key2)
{
    if (!options.contains(key1) || !options.contains(key2))
        return;
    const QString first = options.value(key1);
    options.set(key1, options.value(key2));
    options.set(key2, first);
}

// The first crease in use that lies beyond the sheet's length (both in Cep), or none: such a
// crease cannot be measured from the other edge, and moving it to the edge would crease the
// sheet where nobody asked.
QString PrintOptionConverter::creaseBeyondTheSheet(const PrintOptions &options)
{
    // Without a crease count or a sheet length there is nothing to measure against, which counts
    // as no overrun.
    if (!hasText(options, QStringLiteral("CreaseNum")) || !hasText(options, paperSizeLength))
        return QString();
    const qint64 length = integerIn(options.value(paperSizeLength));
    // Creases above the count are not in use and may hold stale positions, so they are not
    // checked. The limit of 5 matches the number of CreasePosition keywords: a count of 7 looks at
    // five.
    const int count = std::clamp(integerIn(options.value(QStringLiteral("CreaseNum"))), 0, 5);
    for (int crease = 1; crease <= count; ++crease) {
        const QString keyword = QStringLiteral("CreasePosition%1").arg(crease);
        // A crease exactly at the sheet's length passes. With a length of 168378 and two creases,
        // a second position of 170000 answers "CreasePosition2".
        if (hasText(options, keyword) && integerIn(options.value(keyword)) > length)
            return keyword;
    }
    return QString();
}

// Exchanging the numbers and mirroring the positions belong together, so that positions that
// ascend still do so afterwards. On a length of 168378, creases at 50000 and 100000 first change
// places and then become 68378 and 118378; a second run gives 50000 and 100000 again.
void PrintOptionConverter::swapCreaseKeyword(PrintOptions &options)
{
    const QString creaseCount = QStringLiteral("CreaseNum");
    if (!hasText(options, creaseCount))
        return;
    // The crease pairs that change places when counted from the other end.
    static const std::array<std::vector<std::pair<int, int>>, 6> exchanges{{
        {}, {}, {{1, 2}}, {{1, 3}}, {{1, 4}, {2, 3}}, {{1, 5}, {2, 4}},
    }};
    // The count picks the row of exchanges. 0 and 1 have none, and in an odd count the middle
    // crease keeps its number. A count outside 0 to 5 skips the exchange, but the positions are
    // still mirrored below.
    const int count = integerIn(options.value(creaseCount));
    if (count >= 0 && count < int(exchanges.size())) {
        for (const auto &[first, second] : exchanges[size_t(count)]) {
            // Direction and pressure level travel with the position; otherwise a crease would take
            // over the settings of its counterpart.
            for (const char *name : {"CreasePosition", "CreaseDirection", "CreasePressureLevel"}) {
                swapKeywordValue(options, QLatin1String(name) + QString::number(first),
                                 QLatin1String(name) + QString::number(second));
            }
        }
    }
    // Without a length the positions cannot be mirrored, but the exchange above has already been
    // made.
    if (!hasText(options, paperSizeLength))
        return;
    // Measured from the other edge, in 64 bits and kept on the sheet: a position beyond the
    // length is the near edge, never a number wrapped round to billions of Cep.
    const qint64 length = std::max(integerIn(options.value(paperSizeLength)), 0);
    // Mirrors every position that is given, also those above the count. The length was raised to
    // at least 0 because std::clamp needs its lower bound not to exceed its upper one.
    for (int crease = 1; crease <= 5; ++crease) {
        const QString keyword = QStringLiteral("CreasePosition%1").arg(crease);
        if (hasText(options, keyword))
            options.set(keyword, QString::number(std::clamp(length - integerIn(options.value(keyword)), qint64(0), length)));
    }
}

// The offset counts tenths of a percent from 100: "5" gives "100.5" and "-25" gives "97.5".
QString PrintOptionConverter::convertZOVAToMag(const QString &offset)
{
    return roundedFixed(integerIn(offset) / 10.0 + 100.0, 1);
}

QString PrintOptionConverter::convertMagToZOVA(const QString &percent)
{
    // Rounded to one decimal first, then cut: 100.55 gives 5, as the server has always been sent.
    return QString::number(integerIn(roundedFixed((numberIn(percent) - 100.0) * 10.0, 1)));
}

// 168378 Cep gives "297.00". Two decimals are coarser than one Cep, so neighbouring values share a
// text: 168379 also gives "297.00" and returns as 168378.
QString PrintOptionConverter::convertCepToMm(const QString &cep)
{
    // Cep values are 32-bit quantities; anything beyond is read as the nearest one.
    const double value = std::clamp(numberIn(cep), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return roundedFixed(value * mmPerInch / cepPerInch, 2);
}

// 297 mm is 168377.95 Cep and becomes "168378". Rounding to whole Cep moves a length by less than
// 0.001 mm, so a length typed with two decimals comes back unchanged through convertCepToMm.
QString PrintOptionConverter::convertMmToCep(const QString &mm)
{
    return roundedFixed(numberIn(mm) * cepPerInch / mmPerInch, 0);
}

// True means the keyword is absent, and convertToInternalPpdKeyword chooses the full paper join on
// true. Turning the answer round to suit the name would need that choice turned round as well. An
// empty value counts as present.
bool PrintOptionConverter::mediaTypeWeightValueExist(const PrintOptions &options)
{
    return !options.contains(QStringLiteral("MediaTypeWeightValue"));
}
