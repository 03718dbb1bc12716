/*
 * Runs the print option converter both ways, from the internal form of the settings to the
 * canonical one and back, and compares keywords and values with hand-written results. Single rules
 * come from a table whose rows pair an operation with an input and the outcome it must give, and
 * one parameterized test copies, converts and checks a row at a time. Crease refusal, the paper
 * size table, a full settings dictionary and the job passwords have tests of their own. The
 * preferred language, the console sink and the loaded encryption library are state of the whole
 * process, so scope objects and SetUp/TearDown set them before a conversion and clear them
 * afterwards. Tests sharing a process must therefore run one after another.
 */
#include "PrintOptionConverter.h"

#include "EncDecBridge.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Console.h"
#include "PropertyList.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

using Converter = PrintOptionConverter;

// Names every keyword whose value differs, is missing or is extra, instead of one verdict.
void expectSameOptions(const PrintOptions &actual, const PrintOptions &expected)
{
    // The comparison takes two passes, because walking the expected keywords alone would not
    // notice extra ones. EXPECT is used instead of ASSERT so that one mismatch does not hide the
    // rest.
    for (const QString &keyword : expected.keywords()) {
        EXPECT_TRUE(actual.contains(keyword)) << "missing: " << keyword.toStdString();
        // A missing keyword is reported once, as missing, and not a second time as a differing
        // value.
        if (actual.contains(keyword)) {
            EXPECT_EQ(actual.value(keyword), expected.value(keyword)) << "keyword: " << keyword.toStdString();
        }
    }
    // The pass in the other direction looks for extras only, since values present on both sides
    // were compared above.
    for (const QString &keyword : actual.keywords())
        EXPECT_TRUE(expected.contains(keyword)) << "unexpected: " << keyword.toStdString() << " = "
                                                << actual.value(keyword).toStdString();
}

// ASSERT macros need a function returning void, so a file that can't be read is recorded with
// EXPECT and the caller goes on with empty options. The mismatches that follow then come from the
// read failure reported first.
PrintOptions readFixture(const char *name)
{
    // The directory macro is joined to "/options/" at compile time, so it has to expand to a plain
    // string literal.
    const Result<PlistDictionary> dictionary = PropertyList::readDictionaryFile(QStringLiteral(CORE_FIXTURE_DIR "/options/") + QLatin1String(name));
    EXPECT_TRUE(dictionary.ok()) << dictionary.error().toStdString();
    // The result is tested before it is dereferenced, as a failed read holds no dictionary.
    return dictionary ? PrintOptions::fromDictionary(*dictionary) : PrintOptions();
}

// The user's first preferred language for as long as it lives.
class PreferredLanguageScope {
public:
    // The default is set to a list with this one language, so no second preference can take part.
    // The setting applies to the whole process and not just to the test that owns the scope.
    explicit PreferredLanguageScope(const char *language)
    {
        UserDefaults::standard().setObject(QStringLiteral("AppleLanguages"), PlistArray{PlistValue(QString::fromLatin1(language))});
    }
    // The key is removed, not put back to an earlier value, so two scopes must not overlap: the
    // end of the inner one would leave the outer one without its language.
    ~PreferredLanguageScope() { UserDefaults::standard().removeObjectForKey(QStringLiteral("AppleLanguages")); }
};

// Collects the console lines of a case.
class ConsoleLines {
public:
    // The sink captures this object's address. The object must therefore stay in place until its
    // destructor clears the sink, and a second collector alive at the same time would compete for
    // the same sink.
    ConsoleLines() { Console::setSink([this](const QString &line) { lines_.append(line); }); }
    // The destructor body runs before lines_ is destroyed, so the sink is gone before the list it
    // appends to.
    ~ConsoleLines() { Console::setSink(nullptr); }
    // Matches a complete line, whereas anyContains finds text anywhere inside one.
    bool has(const QString &line) const { return lines_.contains(line); }
    bool anyContains(const QString &text) const
    {
        return std::any_of(lines_.begin(), lines_.end(), [&](const QString &l) { return l.contains(text); });
    }

private:
    QStringList lines_;
};

// Looks through the values of all keywords, so a password is also found when a rule has moved it
// under another name or joined it into a longer value.
bool anyValueContains(const PrintOptions &options, const QString &text)
{
    // The list is fetched once because begin and end must belong to the same container.
    const QStringList keywords = options.keywords();
    return std::any_of(keywords.begin(), keywords.end(), [&](const QString &k) { return options.value(k).contains(text); });
}

// ---- The rules one by one: the edge cases that matter, and numbers no integer can hold ----

using Operation = void (*)(PrintOptions &);

// A unit conversion applied to the value "v".
template <QString (*Convert)(const QString &)>
void onValue(PrintOptions &options)
{
    // The converter is a template argument, so every instance is a plain function that fits
    // Operation, the same shape as the conversions that work on a whole option set. The text is
    // taken from "v" and the result written over it, which lets single values share the table with
    // whole dictionaries.
    options.set(QStringLiteral("v"), Convert(options.value(QStringLiteral("v"))));
}

// A failing ASSERT leaves only this helper, not the test that called it, so the row's expected
// values are still compared afterwards. The flag true turns on the handling that the last password
// test switches off.
void canonical(PrintOptions &options)
{
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
}

// Wraps the conversion so that its address fits Operation. No result is checked here, so a row has
// to show the outcome through its keywords.
void internal(PrintOptions &options) { Converter::convertToInternalPpdKeyword(options); }

// A row passes when its expected keywords have their values and its absent ones are gone. Keywords
// listed in neither place are not looked at, so a row can state just the part its rule decides,
// and a side effect that matters has to be written down.
struct RuleCase {
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters, digits or underscores.
    const char *name;
    // A plain function pointer: static converter functions, the wrappers above and lambdas without
    // captures fit, a lambda that captures does not.
    Operation operation;
    PrintOptions input;
    // May be empty when the rule is that nothing appears. OverlayNeedsBothSides does this and
    // shows its outcome through absent alone.
    PrintOptions expected;        // these keywords with these values...
    // The default lets most rows end early. A row that names a language still has to write {}
    // here, because the members are filled in order.
    QStringList absent = {};      // ...and these keywords gone
    // With "en" the decimal comma rules stay off: "1,5;2,5" comes through unchanged, while "de"
    // turns it into "1.5,2.5".
    const char *language = "en";  // the user's first preferred language
};

// GoogleTest finds this by argument type and prints the row's name in failure messages; without it
// the parameter would be shown as raw bytes.
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

// Lengths in the rows follow 14400 Cep to the inch: 210 mm / 25.4 * 14400 is 119055.12, written
// 119055. Text that is no finite number counts as zero, and results too large for 32 bits stop at
// the limit: 2147483647 Cep come back as 3787922.54 mm. For print-position magnification the zero
// is applied before 100 is taken off, so "inf" gives (0 - 100) * 10 = -1000 and not 0.
std::vector<RuleCase> ruleCases()
{
    using C = Converter;
    // N-up sizes divide the sheet by the repeats. A4LEF at 8up is 4 by 2, so the long side gives
    // 168378 / 4 = 42094 and the short side 119056 / 2 = 59528; at 32up, 8 by 4, they give 21047
    // and 29764. The booklet's creep of 1.50 mm becomes the BackMargin 850, as 1.5 / 25.4 * 14400
    // is 850.39, and on the way back 850 is written "1.50" again. Overlay flags add up as 48 for
    // photo, 12 for drawing and 3 for text, so photo with text is 51.
    return {
        // Millimetres and Cep. 210 mm is one Cep short of the table's A4 side; the table's side is 210.00 mm.
        {"MmToCepA4ShortSide", &onValue<&C::convertMmToCep>, {{"v", "210"}}, {{"v", "119055"}}},
        {"CepToMmA4ShortSide", &onValue<&C::convertCepToMm>, {{"v", "119056"}}, {{"v", "210.00"}}},
        // 2.49999998... is written "2.500000" and that decimal rounds up, away from zero.
        {"MmToCepRoundsTheWrittenDecimal", &onValue<&C::convertMmToCep>, {{"v", "0.0044097222"}}, {{"v", "3"}}},
        {"MmToCepHalfAwayFromZeroBelowZero", &onValue<&C::convertMmToCep>, {{"v", "-0.0044097222"}}, {{"v", "-3"}}},
        {"MmToCepNotANumberIsZero", &onValue<&C::convertMmToCep>, {{"v", "wide"}}, {{"v", "0"}}},
        {"MmToCep1e30Saturates", &onValue<&C::convertMmToCep>, {{"v", "1e30"}}, {{"v", "2147483647"}}},
        {"MmToCepMinus1e30Saturates", &onValue<&C::convertMmToCep>, {{"v", "-1e30"}}, {{"v", "-2147483648"}}},
        {"MmToCepInfIsNoNumber", &onValue<&C::convertMmToCep>, {{"v", "inf"}}, {{"v", "0"}}},
        {"MmToCepNanIsNoNumber", &onValue<&C::convertMmToCep>, {{"v", "nan"}}, {{"v", "0"}}},
        // 1800 Cep is 3.175 mm exactly: the half rounds away from zero.
        {"CepToMm1800IsAHalfRoundedUp", &onValue<&C::convertCepToMm>, {{"v", "1800"}}, {{"v", "3.18"}}},
        {"CepToMm1e30IsTheLargestCep", &onValue<&C::convertCepToMm>, {{"v", "1e30"}}, {{"v", "3787922.54"}}},
        {"CepToMmNanIsZero", &onValue<&C::convertCepToMm>, {{"v", "nan"}}, {{"v", "0.00"}}},

        // Print-position magnification: offsets in tenths of a percent from 100.
        {"MagToZOVA", &onValue<&C::convertMagToZOVA>, {{"v", "100.5"}}, {{"v", "5"}}},
        {"ZOVAToMag", &onValue<&C::convertZOVAToMag>, {{"v", "5"}}, {{"v", "100.5"}}},
        {"MagToZOVARoundsBeforeCutting", &onValue<&C::convertMagToZOVA>, {{"v", "100.6999999999"}}, {{"v", "7"}}},
        {"MagToZOVACutsTowardZero", &onValue<&C::convertMagToZOVA>, {{"v", "99.95"}}, {{"v", "0"}}},
        {"MagToZOVA1e30Saturates", &onValue<&C::convertMagToZOVA>, {{"v", "1e30"}}, {{"v", "2147483647"}}},
        {"MagToZOVAInfIsZeroPercent", &onValue<&C::convertMagToZOVA>, {{"v", "inf"}}, {{"v", "-1000"}}},
        {"ZOVAToMag1e30Saturates", &onValue<&C::convertZOVAToMag>, {{"v", "1e30"}}, {{"v", "214748464.7"}}},

        // Magnification, thousandths and hundredths, in single precision.
        {"MagnificationToTenths", &C::convertToCanonicalMagnification, {{"Magnification", "99.5"}}, {{"Magnification", "995"}}},
        {"MagnificationFromTenths", &C::convertToInternalMagnification, {{"Magnification", "995"}}, {{"Magnification", "99.5"}}},
        {"MagnificationHalvesAwayFromZero", &C::convertToCanonicalMagnification, {{"Magnification", "-0.25"}}, {{"Magnification", "-3"}}},
        {"Magnification1e30Saturates", &C::convertToCanonicalMagnification, {{"Magnification", "1e30"}}, {{"Magnification", "2147483647"}}},
        {"MagnificationNanIsZero", &C::convertToCanonicalMagnification, {{"Magnification", "nan"}}, {{"Magnification", "0"}}},
        {"HairLineToThousandths", &canonical, {{"HairLineWarningPoint", "0.25"}}, {{"HairLineWarningPoint", "250"}}},
        {"HairLineFromThousandthsFiveWide", &internal, {{"HairLineWarningPoint", "250"}}, {{"HairLineWarningPoint", "0.250"}}},
        // The x 1000 rule in single precision: 0.1255 is held as 0.12549999..., 0.5005 as 0.50050002...
        {"HairLineSinglePrecisionBelowTheHalf", &canonical, {{"HairLineWarningPoint", "0.1255"}}, {{"HairLineWarningPoint", "125"}}},
        {"HairLineSinglePrecisionAboveTheHalf", &canonical, {{"HairLineWarningPoint", "0.5005"}}, {{"HairLineWarningPoint", "501"}}},
        {"HairLineInfIsZero", &canonical, {{"HairLineWarningPoint", "inf"}}, {{"HairLineWarningPoint", "0"}}},
        {"MinimumLineWidth1e30Saturates", &canonical, {{"MinimumLineWidthValue", "1e30"}}, {{"MinimumLineWidthValue", "2147483647"}}},
        {"ColorReplaceToHundredths", &canonical, {{"SpTonerColorReplaceBlackBack", "1.99"}}, {{"SpTonerColorReplaceBlackBack", "199"}}},
        {"ColorReplaceFromHundredths", &internal, {{"SpTonerColorReplaceCyanFront", "5"}}, {{"SpTonerColorReplaceCyanFront", "0.05"}}},

        // Joins and splits.
        {"JoinStopsAtAnEmptyMember", [](PrintOptions &o) { C::joinKeyword(o, QStringLiteral("PaperType_MediaTypeTabbed")); },
         {{"PaperType", "Plain"}, {"MediaTypeTabbed", ""}}, {{"PaperType", "Plain"}, {"MediaTypeTabbed", ""}},
         {"PaperType_MediaTypeTabbed"}},
        {"JoinStopsAtAnAbsentMember", [](PrintOptions &o) { C::joinKeyword(o, QStringLiteral("PaperType_MediaTypeTabbed")); },
         {{"PaperType", "Plain"}}, {{"PaperType", "Plain"}}, {"PaperType_MediaTypeTabbed"}},
        {"JoinTakesTheMembersInNameOrder", [](PrintOptions &o) { C::joinKeyword(o, QStringLiteral("PaperType_MediaTypeTabbed")); },
         {{"MediaTypeTabbed", "True"}, {"PaperType", "Plain"}}, {{"PaperType_MediaTypeTabbed", "Plain_True"}},
         {"PaperType", "MediaTypeTabbed"}},
        {"SplitWithTooFewPartsKeepsTheJoined",
         [](PrintOptions &o) { C::splitKeyword(o, QStringLiteral("SpTonerSpecifyColorFront_SpTonerColorFront")); },
         {{"SpTonerSpecifyColorFront_SpTonerColorFront", "True"}}, {{"SpTonerSpecifyColorFront_SpTonerColorFront", "True"}},
         {"SpTonerSpecifyColorFront", "SpTonerColorFront"}},
        {"SplitWithTooManyPartsKeepsTheJoined",
         [](PrintOptions &o) { C::splitKeyword(o, QStringLiteral("SpTonerSpecifyColorFront_SpTonerColorFront")); },
         {{"SpTonerSpecifyColorFront_SpTonerColorFront", "True_Clear_Gloss"}},
         {{"SpTonerSpecifyColorFront_SpTonerColorFront", "True_Clear_Gloss"}}, {"SpTonerSpecifyColorFront"}},
        // Weight given: only the short paper-type join is made; the weight is no member.
        {"WeightValueJoinsTheShortPaperType", &internal,
         {{"MediaTypeWeightValue", "120"}, {"PaperType", "Plain"}, {"MediaTypeTabbed", "False"}, {"MediaTypeCoatingMaterial", "Gloss"}},
         {{"PaperType_MediaTypeTabbed", "Plain_False"}, {"MediaTypeCoatingMaterial", "Gloss"}, {"MediaTypeWeightValue", "120"}}},

        // Creases: renumbered from the other end, positions from the other edge.
        {"CreasesThreeFromTheOtherEdge", &C::swapCreaseKeyword,
         {{"CreaseNum", "3"}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "10"}, {"CreasePosition2", "20"},
          {"CreasePosition3", "30"}, {"CreaseDirection1", "Valley"}, {"CreaseDirection3", "Mountain"}},
         {{"CreasePosition1", "70"}, {"CreasePosition2", "80"}, {"CreasePosition3", "90"}, {"CreaseDirection1", "Mountain"},
          {"CreaseDirection3", "Valley"}}},
        {"CreasesFiveExchangeOneFiveAndTwoFour", &C::swapCreaseKeyword,
         {{"CreaseNum", "5"}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "10"}, {"CreasePosition2", "20"},
          {"CreasePosition3", "30"}, {"CreasePosition4", "40"}, {"CreasePosition5", "50"}, {"CreasePressureLevel2", "2"},
          {"CreasePressureLevel4", "4"}},
         {{"CreasePosition1", "50"}, {"CreasePosition2", "60"}, {"CreasePosition3", "70"}, {"CreasePosition4", "80"},
          {"CreasePosition5", "90"}, {"CreasePressureLevel2", "4"}, {"CreasePressureLevel4", "2"}}},
        {"CreasesFourExchangeOneFourAndTwoThree", &C::swapCreaseKeyword,
         {{"CreaseNum", "4"}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "10"}, {"CreasePosition2", "20"},
          {"CreasePosition3", "30"}, {"CreasePosition4", "40"}, {"CreaseDirection2", "Valley"}, {"CreaseDirection3", "Mountain"},
          {"CreasePressureLevel1", "1"}, {"CreasePressureLevel4", "4"}},
         {{"CreasePosition1", "60"}, {"CreasePosition2", "70"}, {"CreasePosition3", "80"}, {"CreasePosition4", "90"},
          {"CreaseDirection2", "Mountain"}, {"CreaseDirection3", "Valley"}, {"CreasePressureLevel1", "4"},
          {"CreasePressureLevel4", "1"}}},
        {"CreaseExchangeNeedsBothValues", &C::swapCreaseKeyword,
         {{"CreaseNum", "2"}, {"CreaseDirection1", "Valley"}}, {{"CreaseDirection1", "Valley"}}, {"CreaseDirection2"}},
        // A position off the sheet is kept on it, not wrapped round through 32 unsigned bits.
        {"CreasesOffTheSheetAreClamped", &C::swapCreaseKeyword,
         {{"CreaseNum", "1"}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "150"}, {"CreasePosition2", "-20"}},
         {{"CreasePosition1", "0"}, {"CreasePosition2", "100"}}},
        {"Crease1e30IsOffTheSheet", &C::swapCreaseKeyword,
         {{"CreaseNum", "1"}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "1e30"}}, {{"CreasePosition1", "0"}}},
        {"CreasesWithoutCountStay", &C::swapCreaseKeyword,
         {{"CreaseNum", ""}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "10"}}, {{"CreasePosition1", "10"}}},

        // Punch and page order.
        {"PunchMixSize", &canonical, {{"Punch_PunchHoles", "MixSizeHoles4"}}, {{"Punch", "MixSize"}, {"PunchHoles", "Holes4"}},
         {"Punch_PunchHoles"}},
        {"PunchUnknownIsNone", &canonical, {{"Punch_PunchHoles", "DiagonalHoles2"}}, {{"Punch", "None"}, {"PunchHoles", "None"}}},
        {"PunchBackMixSizeMultiIsNone", &internal, {{"Punch", "MixSize"}, {"PunchHoles", "HolesMulti"}},
         {{"Punch_PunchHoles", "None"}}, {"Punch", "PunchHoles"}},
        {"PunchBackRight", &internal, {{"Punch", "Right"}, {"PunchHoles", "HolesMulti"}}, {{"Punch_PunchHoles", "RightHolesMulti"}}},
        {"PageOrderUnknown", &canonical, {{"PageOrder_new", "Sideways"}}, {{"PageOrder", "Normal"}, {"OutputMode", "FaceUp"}},
         {"PageOrder_new"}},
        {"PageOrderBackUnknownPair", &internal, {{"PageOrder", "Reverse"}, {"OutputMode", "Sideways"}},
         {{"PageOrder_new", "FaceDown"}}, {"PageOrder", "OutputMode"}},
        {"PageOrderBackReverse", &internal, {{"PageOrder", "Reverse"}, {"OutputMode", "FaceDown"}},
         {{"PageOrder_new", "FaceDownReverse"}}},

        // Imposition.
        {"NupEightOnA4LEFPortrait", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "8up"}, {"ChgPrintPaperSizeType", "A4LEF"},
          {"DocumentOrientation", "Portrait"}},
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Nup"}, {"LayoutRepeatX", "4"}, {"LayoutRepeatY", "2"},
          {"SheetDirection", "Landscape"}, {"FinishedSizeHeight", "59528"}, {"FinishedSizeWidth", "42094"},
          {"FinishSheetDirection", "Portrait"}, {"FixedForm", "A4LEF"}, {"SheetSizeHeight", ""}, {"Fitting", "False"}},
         {"ImpositionMode_ImpositionCustomMode", "ImpositionNup_NumOfPages"}},
        // A4LEF: short side 119056 Cep, long side 168378 Cep; every halving drops the fraction.
        {"NupTwoOnA4LEF", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "2up"}, {"ChgPrintPaperSizeType", "A4LEF"},
          {"DocumentOrientation", "Portrait"}},
         {{"LayoutRepeatX", "2"}, {"LayoutRepeatY", "1"}, {"SheetDirection", "Landscape"}, {"FinishedSizeHeight", "119056"},
          {"FinishedSizeWidth", "84189"}}},
        {"NupSixteenOnA4LEF", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "16up"}, {"ChgPrintPaperSizeType", "A4LEF"},
          {"DocumentOrientation", "Portrait"}},
         {{"LayoutRepeatX", "4"}, {"LayoutRepeatY", "4"}, {"SheetDirection", "Portrait"}, {"FinishedSizeHeight", "42094"},
          {"FinishedSizeWidth", "29764"}}},
        {"NupThirtyTwoOnA4LEF", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "32up"}, {"ChgPrintPaperSizeType", "A4LEF"},
          {"DocumentOrientation", "Portrait"}},
         {{"LayoutRepeatX", "8"}, {"LayoutRepeatY", "4"}, {"SheetDirection", "Landscape"}, {"FinishedSizeHeight", "29764"},
          {"FinishedSizeWidth", "21047"}}},
        {"NupDirectionFromThePaper", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "8up"}, {"ChgPrintPaperSizeType", "A4LEF"},
          {"DocumentOrientation", "Auto"}},
         {{"LayoutRepeatX", "2"}, {"LayoutRepeatY", "4"}, {"SheetDirection", "Portrait"}, {"FinishSheetDirection", "Landscape"}}},
        {"NupUnknownPagesLeavesTheLayoutOut", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "3up"}, {"ChgPrintPaperSizeType", "NoChange"}},
         {{"LayoutBaseFile", "NUp-1side.json"}, {"RotationAngle", "Rotate0"}},
         {"LayoutRepeatX", "FinishedSizeHeight", "FixedForm"}},
        {"BookletOnA3", &C::convertToCanonicalImpositionKeyword,
         {{"ImpositionMode_ImpositionCustomMode", "Booklet"}, {"ImpositionBooklet_LayoutBaseFile", "Right"},
          {"ImpositionBooklet_CreepTotalOffset", "1.50"}, {"ImpositionBooklet_Fitting", "True"}, {"ChgPrintPaperSizeType", "A3"},
          {"DocumentOrientation", "Landscape"}},
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Booklet"}, {"Fitting", "True"},
          {"LayoutBaseFile", "SaddleStiching2x1(RightBinding).json"}, {"CreepSetting", "False"}, {"CreepTotalOffset", "0"},
          {"BackMargin", "850"}, {"FinishedSizeHeight", "168378"}, {"FinishedSizeWidth", "119055"}, {"RotationAngle", "Rotate90"},
          {"SheetDirection", "Landscape"}, {"ImpositionAutoDuplex", "True"}, {"NupLayout", "Z"}, {"LayoutRepeatX", "1"}},
         {"ImpositionBooklet_Fitting", "ImpositionBooklet_LayoutBaseFile", "ImpositionBooklet_CreepTotalOffset"}},
        {"BookletBack", &internal,
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Booklet"}, {"Fitting", "True"},
          {"LayoutBaseFile", "SaddleStiching2x1(RightBinding).json"}, {"BackMargin", "850"}, {"FinishedSizeHeight", "168378"}},
         {{"ImpositionMode_ImpositionCustomMode", "Booklet"}, {"ImpositionBooklet_LayoutBaseFile", "Right"},
          {"ImpositionBooklet_CreepTotalOffset", "1.50"}, {"ImpositionNup_NumOfPages", "2up"}, {"ImpositionBooklet_Fitting", "True"}},
         {"ImpositionMode", "ImpositionCustomMode", "LayoutBaseFile", "BackMargin", "FinishedSizeHeight"}},
        {"NoImpositionModeIsOnePage", &C::convertToCanonicalImpositionKeyword, {{"Copies", "1"}},
         {{"LayoutRepeatX", "1"}, {"LayoutBaseFile", "Normal-1side.json"}, {"BackMargin", "0"}, {"Fitting", "False"}},
         {"ImpositionMode"}},
        {"UnknownJobModeBackIsOff", &C::convertToInternalImpositionKeyword,
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Sideways"}},
         {{"ImpositionMode_ImpositionCustomMode", "Off"}, {"ImpositionNup_NumOfPages", "2up"}}},
        {"UnknownNupLayoutBackIsTwoUp", &C::convertToInternalImpositionKeyword,
         {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Nup"}, {"LayoutRepeatX", "3"}, {"LayoutRepeatY", "3"}},
         {{"ImpositionNup_NumOfPages", "2up"}, {"ImpositionBooklet_CreepTotalOffset", "0.00"}}},

        // Two-colour press simulation names in a language with a decimal comma.
        {"GermanSpotListToCanonical", &canonical,
         {{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}, {"TwoColorPressSimulationCSpotName", "0,5"}},
         {{"TwoColorPressSimulationSpotSpotName", "1.5,2.5"}, {"TwoColorPressSimulationCSpotName", "0.5"}}, {}, "de"},
        {"GermanSpotListBack", &internal,
         {{"TwoColorPressSimulationSpotSpotName", "1.5,2.5"}, {"TwoColorPressSimulationKSpotName", "0.5"}},
         {{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}, {"TwoColorPressSimulationKSpotName", "0,5"}}, {}, "de"},
        // Without "." the commas still separate the list, so it is saved back as it came.
        {"GermanListWithoutDecimalsBack", &internal, {{"TwoColorPressSimulationSpotSpotName", "1,2"}},
         {{"TwoColorPressSimulationSpotSpotName", "1;2"}}, {}, "de-CH"},
        {"EnglishSpotListStays", &canonical, {{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}},
         {{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}}, {}, "en"},
        // The language is told by its own code, not by "es" somewhere in its name.
        {"JapaneseSpotListStays", &canonical, {{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}},
         {{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}}, {}, "Japanese"},
        {"ProcessNamesNeedTheSpotList", &canonical, {{"TwoColorPressSimulationCSpotName", "0,5"}},
         {{"TwoColorPressSimulationCSpotName", "0,5"}}, {}, "fr"},

        // Overlay objects: bit sums and back.
        {"OverlaySixtyIsPhotoAndDrawing", &C::convertToInternalSpecifiedObject,
         {{"SpTonerOverlayObjectFront", "60"}, {"SpTonerOverlayObjectBack", "0"}},
         {{"SpTonerOverlayObjectFrontPhoto", "True"}, {"SpTonerOverlayObjectFrontText", "False"},
          {"SpTonerOverlayObjectFrontDrawing", "True"}, {"SpTonerOverlayObjectBackPhoto", "False"}}},
        // 16 is half of the photo mask: not every bit of it.
        {"OverlayPartOfAMaskIsNotSet", &C::convertToInternalSpecifiedObject,
         {{"SpTonerOverlayObjectFront", "16"}, {"SpTonerOverlayObjectBack", "1"}},
         {{"SpTonerOverlayObjectFrontPhoto", "False"}, {"SpTonerOverlayObjectBackText", "False"}}},
        {"OverlayNeedsBothSides", &C::convertToInternalSpecifiedObject,
         {{"SpTonerOverlayObjectFront", "60"}, {"SpTonerOverlayObjectBack", ""}}, {}, {"SpTonerOverlayObjectFrontPhoto"}},
        {"OverlaySums", &C::convertToCanonicalSpecifiedObject,
         {{"SpTonerOverlayObjectFrontPhoto", "True"}, {"SpTonerOverlayObjectFrontText", "True"},
          {"SpTonerOverlayObjectBackDrawing", "True"}},
         {{"SpTonerOverlayObjectFront", "51"}, {"SpTonerOverlayObjectBack", "12"}}},

        // Rendering profile, graphics treatment, trays, job user.
        {"RenderingProfileOffWithoutNameIsICC", &canonical,
         {{"RenderingProfile", "False"}, {"RenderingProfileType", "PrinterStandard"}}, {{"RenderingProfileType", "ICC"}},
         {"RenderingProfile"}},
        {"RenderingProfileOffWithNameKeepsType", &canonical,
         {{"RenderingProfile", "False"}, {"RenderingProfileName", "Proof"}, {"RenderingProfileType", "PrinterStandard"}},
         {{"RenderingProfileType", "PrinterStandard"}}},
        {"RenderingProfileMeasurementBack", &internal, {{"RenderingProfileType", "Measurement"}}, {{"RenderingProfile", "False"}}},
        {"GraphicsTreatmentUnknownIsSystem", &canonical, {{"GraphicsTreatmentEx", "Photo"}},
         {{"GraphicsTreatmentBase", "System"}, {"GraphicsTreatmentMode", "Image"}}},
        {"GraphicsTreatmentBackJobImage", &internal, {{"GraphicsTreatmentBase", "Job"}, {"GraphicsTreatmentMode", "Photo"}},
         {{"GraphicsTreatmentEx", "JobImage"}}},
        {"EmptyTrayIsReadByProperty", &canonical, {{"CoverPageTray", ""}}, {{"CoverPageStkType", "Property"}}},
        {"JobUserNotFromLogin", &canonical, {{"AuthJobUserIdType", "Input"}, {"AuthJobUserId", "guest"}},
         {{"AuthJobUserId", "guest"}}, {"AuthJobUserIdType"}},
    };
}

// Holds no state of its own; it gives the test access to its row through GetParam.
class OptionRules : public ::testing::TestWithParam<RuleCase> {};

// One body serves all rows, so a new rule needs a row and no new test. The order is fixed:
// language, copy, operation, then the checks.
TEST_P(OptionRules, FollowTheirTables)
{
    const RuleCase &c = GetParam();
    // Has to exist before the operation runs, since the spot name rules depend on the preferred
    // language. It lasts to the end of the test, so the next row starts without it.
    const PreferredLanguageScope language(c.language);
    // The operation changes its argument in place while the row is const, so it works on a copy.
    PrintOptions options = c.input;
    // For the row with three creases on a length of 100, the swap puts crease 3 first: 100 - 30 =
    // 70 becomes CreasePosition1, 100 - 20 = 80 stays number 2, and 100 - 10 = 90 becomes
    // CreasePosition3. The directions of creases 1 and 3 change places with them. A position of
    // 150 would give -50 and is held at 0, and one of -20 would give 120 and is held at 100.
    c.operation(options);
    for (const QString &keyword : c.expected.keywords()) {
        // Presence is checked apart from the value, so a row that expects an empty text, such as
        // SheetSizeHeight in the 8up row, still demands that the keyword exists.
        EXPECT_TRUE(options.contains(keyword)) << "missing: " << keyword.toStdString();
        EXPECT_EQ(options.value(keyword), c.expected.value(keyword)) << "keyword: " << keyword.toStdString();
    }
    // Joined and split keywords replace one another. Once Punch_PunchHoles has been split into
    // Punch and PunchHoles, for example, the joined name must be gone, or the options would
    // describe the same thing twice.
    for (const QString &keyword : c.absent)
        EXPECT_FALSE(options.contains(keyword)) << "still there: " << keyword.toStdString();
}

// The row's name replaces the running number, giving names such as
// All/OptionRules.FollowTheirTables/PunchMixSize that can be filtered and don't shift when rows
// are inserted. Two rows with one name are rejected by GoogleTest.
INSTANTIATE_TEST_SUITE_P(All, OptionRules, ::testing::ValuesIn(ruleCases()),
                         [](const ::testing::TestParamInfo<RuleCase> &row) { return std::string(row.param.name); });

// A crease in use beyond the sheet fails the conversion with a message naming it; on the sheet's
// edge, or a crease not in use, it goes through. Lengths are millimetres here (internal form).
struct CreaseCase {
    // Used as the test name, under the same limits as in the rule table.
    const char *name;
    // Decides which creases are in use: with "1" the second position is ignored, however large it
    // is.
    const char *count;
    // The one position that varies; the first crease stays at 10 in all rows.
    const char *position2;
    const char *refused;   // the keyword the message names, or nullptr
};
// Keeps failure messages to the row's name, as for the rule rows.
void PrintTo(const CreaseCase &c, std::ostream *os) { *os << c.name; }
class CreaseOnTheSheet : public ::testing::TestWithParam<CreaseCase> {};

// Goes through the whole conversion because the refusal belongs there. swapCreaseKeyword called on
// its own does not refuse a crease beyond the sheet but clamps it, as the rule table shows.
TEST_P(CreaseOnTheSheet, BeyondItIsRefused)
{
    // With a length of 100 the first crease at 10 always fits, so a refusal can only come from the
    // second one.
    PrintOptions options{{"CreaseNum", GetParam().count}, {"ChgPrintPaperSizeLength", "100"}, {"CreasePosition1", "10"},
                         {"CreasePosition2", GetParam().position2}};
    // The limit includes the edge: 100 on a length of 100 is accepted, 120 is refused when two
    // creases are in use and accepted when the count is 1.
    const Result<void> converted = Converter::convertToCanonicalPpdKeyword(options, true);
    // A row without a keyword expects success and is finished here; the checks below are for
    // refusals.
    if (!GetParam().refused) {
        EXPECT_TRUE(converted.ok()) << converted.error().toStdString();
        return;
    }
    // Stops the test if the conversion went through, as there would be no error text to compare.
    ASSERT_FALSE(converted.ok());
    // The expected text is built from the same localized key and the crease's keyword, so the
    // check does not depend on the wording or language of the message, yet still fails if the
    // wrong crease is named.
    EXPECT_EQ(converted.error(), fillPlaceholders(RLLocalizedString(Converter::creaseBeyondSheetKey), {QLatin1String(GetParam().refused)}));
}

// The three rows enclose the rule: beyond the sheet, exactly on its edge, and beyond it but not
// counted.
INSTANTIATE_TEST_SUITE_P(Positions, CreaseOnTheSheet,
                         ::testing::Values(CreaseCase{"BeyondTheLength", "2", "120", "CreasePosition2"},
                                           CreaseCase{"OnTheFarEdge", "2", "100", nullptr},
                                           CreaseCase{"BeyondButNotInUse", "1", "120", nullptr}),
                         [](const auto &row) { return std::string(row.param.name); });

// The lookup returns something that may be empty, so the ASSERTs come before the fields are read.
TEST(PaperSizeTable, KnowsTheFixedTypesOnly)
{
    const auto a4 = Converter::getCepSizeFromPaperSizeType(QStringLiteral("A4LEF"));
    ASSERT_TRUE(a4);
    EXPECT_EQ(a4->typeNum, 2);
    EXPECT_EQ(a4->height, 119056);
    // For this LEF type the width is the long side: 297 mm / 25.4 * 14400 is 168377.95, rounded to
    // 168378. The N-up rows of the rule table divide these same two sides.
    EXPECT_EQ(a4->width, 168378);
    const auto last = Converter::getCepSizeFromPaperSizeType(QStringLiteral("Envchou2SEF"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->typeNum, 134);
    // Names without a fixed size, the empty name and a name in the wrong case all have to come
    // back empty. The match is exact, so "a4lef" does not find A4LEF.
    for (const char *type : {"Custom", "NoChange", "", "a4lef"})
        EXPECT_FALSE(Converter::getCepSizeFromPaperSizeType(QLatin1String(type))) << type;
    // The same envelope gives opposite directions, so the ending LEF or SEF decides and not the
    // paper's name alone.
    EXPECT_EQ(Converter::getImpositionFinishedSheetDirection(QStringLiteral("Envkaku3LEF")), u"Landscape");
    EXPECT_EQ(Converter::getImpositionFinishedSheetDirection(QStringLiteral("Envkaku3SEF")), u"Portrait");
}

// ---- The whole way: a settings dictionary that touches every rule ----

class OptionRoundTrip : public ::testing::Test {
protected:
    // Runs after the members are built, so the German language and the console collector are
    // already in place when the library is loaded.
    void SetUp() override
    {
        // The library stays loaded for the process, so one left over from an earlier test is
        // dropped before the load is checked.
        EncDecBridge::unloadEncDec();
        // Zero means loaded. A failing ASSERT in SetUp makes GoogleTest skip the test body, so no
        // conversion runs without the library.
        ASSERT_EQ(EncDecBridge::loadEncDec(QStringLiteral(ENCRYPTION_STAND_IN_DIR)), 0);
    }
    // Runs while console_ still exists, as the members are destroyed only after TearDown.
    void TearDown() override
    {
        EncDecBridge::unloadEncDec();
        // Checked after unloading, so lines written while the library is unloaded are covered too.
        EXPECT_FALSE(console_.anyContains(QStringLiteral("1234")));
    }

    // A language with a region has to select the decimal comma rules just as plain "de" does.
    const PreferredLanguageScope language_{"de-DE"};
    // Collects from construction on, so it also sees what loading the library writes.
    const ConsoleLines console_;
};

// Compares the complete option set, so unlike a rule row it also fails on a keyword that nobody
// expected.
TEST_F(OptionRoundTrip, CanonicalFormIsTheHandWrittenOne)
{
    PrintOptions options = readFixture("settings.plist");
    // A failed conversion would leave the options half converted, so the test stops here and
    // spares the reader a long list of differences.
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    PrintOptions expected = readFixture("canonical.plist");
    // The login name of whoever runs the test.
    expected.set(QStringLiteral("AuthJobUserId"), SystemInfo::instance().userName());
    expectSameOptions(options, expected);
}

// The differences between the settings and what comes back are spelled out one by one below.
// Anything not listed has to return unchanged, so a rule that starts losing a value fails here.
TEST_F(OptionRoundTrip, ComesBackExceptWhatTheRulesChangeOnPurpose)
{
    const PrintOptions settings = readFixture("settings.plist");
    // The conversions change their argument in place, so the settings are kept aside as the base
    // for the expected result.
    PrintOptions options = settings;
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    // Works on the very object the first conversion left, so canonical keywords that the way back
    // does not remove are still in it.
    Converter::convertToInternalPpdKeyword(options);

    PrintOptions expected = settings;
    // Canonical keywords that have no internal counterpart to fold back into.
    expected.set(QStringLiteral("GraphicsTreatmentBase"), QStringLiteral("Job"));
    expected.set(QStringLiteral("GraphicsTreatmentMode"), QStringLiteral("Text"));
    // The sums stay beside the separate flags they were built from: 60 is photo 48 plus drawing
    // 12, and 3 is text alone.
    expected.set(QStringLiteral("SpTonerOverlayObjectFront"), QStringLiteral("60"));
    expected.set(QStringLiteral("SpTonerOverlayObjectBack"), QStringLiteral("3"));
    for (const char *stackType : {"StkType", "SeparatorsStkType"})
        expected.set(QLatin1String(stackType), QStringLiteral("Name"));
    // Property is what an empty tray leads to; the rule table shows it for CoverPageTray.
    for (const char *stackType : {"BlankPapersFrontStkType", "BlankPapersBackStkType", "Imposition1stStkType", "CoverPageStkType"})
        expected.set(QLatin1String(stackType), QStringLiteral("Property"));
    // Values collapsed to what the printer is told: a standard spot profile, no rendering
    // profile without a name.
    expected.set(QStringLiteral("SpotColorCorrectionProfileType"), QStringLiteral("PrinterStandard"));
    expected.set(QStringLiteral("RenderingProfileType"), QStringLiteral("ICC"));
    // The user id comes from the login; how it was chosen is not kept.
    expected.remove(QStringLiteral("AuthJobUserIdType"));
    expected.set(QStringLiteral("AuthJobUserId"), SystemInfo::instance().userName());
    // Only the fitting of the chosen mode is kept, as "Fitting"; the N-up mode's fixed values
    // stay behind.
    expected.remove(QStringLiteral("ImpositionBooklet_Fitting"));
    expected.set(QStringLiteral("Fitting"), QStringLiteral("True"));
    expected.set(QStringLiteral("ImpositionAutoDuplex"), QStringLiteral("False"));
    expected.set(QStringLiteral("FascicleMode"), QStringLiteral("None"));
    expected.set(QStringLiteral("NumberOfFascicle"), QStringLiteral("16"));
    expected.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate0"));
    expectSameOptions(options, expected);
}

// ---- Job passwords ----

const QString plainPassword = QStringLiteral("s3cret-Pw");

// Starts every test without the encryption library, so the tests of a failed encoding need no
// preparation and the others load it themselves.
class PasswordConversion : public ::testing::Test {
protected:
    void SetUp() override { EncDecBridge::unloadEncDec(); }
    void TearDown() override
    {
        EncDecBridge::unloadEncDec();
        // Looked for after unloading and while console_ is still alive. The longer passwords of
        // the tests begin with this text, so one search covers them as well.
        EXPECT_FALSE(console_.anyContains(plainPassword)) << "a password reached the console";
    }
    // The three passwords differ in their ending, so a value put under the wrong keyword shows up,
    // yet they share the beginning that the searches look for. The punch setting has nothing to do
    // with passwords and shows whether the other rules still run when encoding fails.
    static PrintOptions withPasswords()
    {
        return {{"SecPrintPassword", plainPassword}, {"RscPassword", plainPassword + "2"}, {"AuthJobPassword", plainPassword + "3"},
                {"Punch_PunchHoles", "TopHoles2"}};
    }
    // A failing ASSERT returns from this helper only; the test calling it continues and then fails
    // at its own checks.
    void loadStandIn() { ASSERT_EQ(EncDecBridge::loadEncDec(QStringLiteral(ENCRYPTION_STAND_IN_DIR)), 0); }

    const ConsoleLines console_;
};

// Both directions need the library, so it stays loaded until TearDown.
TEST_F(PasswordConversion, EncodedOnTheWayOutDecodedOnTheWayBack)
{
    loadStandIn();
    PrintOptions options = withPasswords();
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    // Checked before the way back, while the options should hold encoded text only.
    EXPECT_FALSE(anyValueContains(options, plainPassword));
    // "V1:" at the start marks an encoded value. The test relies on that mark and not on the
    // encoded text itself.
    for (const char *keyword : {"SecPrintPassword", "RscPassword", "AuthJobPassword"})
        EXPECT_TRUE(options.value(QLatin1String(keyword)).startsWith(u"V1:")) << keyword;

    // Decoding has to give back exactly what was typed, including the different endings.
    Converter::convertToInternalPpdKeyword(options);
    EXPECT_EQ(options.value(QStringLiteral("SecPrintPassword")), plainPassword);
    EXPECT_EQ(options.value(QStringLiteral("RscPassword")), plainPassword + "2");
    EXPECT_EQ(options.value(QStringLiteral("AuthJobPassword")), plainPassword + "3");
}

// SetUp has unloaded the library and this test does not load it, so encoding can't succeed.
TEST_F(PasswordConversion, WithoutLibraryPrintingFailsAndNoPasswordIsLeft)
{
    PrintOptions options = withPasswords();
    // Leaves out the third argument and so gets the default handling, in which a password that
    // can't be encoded makes the conversion fail.
    const Result<void> result = Converter::convertToCanonicalPpdKeyword(options, true);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), RLLocalizedString(Converter::passwordEncodeFailureKey));
    // The caller still holds the options after a failure, so the plain text must be gone from them
    // even though the result already reports the error.
    EXPECT_FALSE(anyValueContains(options, plainPassword));
    // The keyword is removed altogether and not merely emptied.
    EXPECT_FALSE(options.contains(QStringLiteral("SecPrintPassword")));
    // "TopHoles2" still splits into Top and Holes2, so a failed password does not end the
    // conversion early.
    EXPECT_EQ(options.value(QStringLiteral("Punch")), u"Top") << "the other rules still ran";
    EXPECT_TRUE(console_.has(QStringLiteral("###### encode error")));
}

// Starts from the same state as the test before, without the library, but LeaveOut turns the
// failure into a success with the passwords dropped. Callers that only compare options then still
// get a usable set.
TEST_F(PasswordConversion, WithoutLibraryComparingLeavesThePasswordOut)
{
    PrintOptions options = withPasswords();
    EXPECT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true, Converter::PasswordFailure::LeaveOut).ok());
    EXPECT_FALSE(anyValueContains(options, plainPassword));
    EXPECT_FALSE(options.contains(QStringLiteral("RscPassword")));
}

// The plain password has 609 characters and would fit into 1023 bytes by itself, so it is the
// encoded length that has to be checked.
TEST_F(PasswordConversion, TooLongForTheBufferFails)
{
    loadStandIn();
    const QString longPassword = plainPassword + QString(600, u'x');  // encodes to more than 1023 bytes
    // The short second password shows that the passwords are handled independently of each other.
    PrintOptions options{{"SecPrintPassword", longPassword}, {"RscPassword", plainPassword}};
    // One password that fails is enough to fail the whole conversion, although the other one is
    // encoded.
    ASSERT_FALSE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    EXPECT_FALSE(options.contains(QStringLiteral("SecPrintPassword")));
    EXPECT_TRUE(options.value(QStringLiteral("RscPassword")).startsWith(u"V1:")) << "the others are still encoded";
}

// The way back reports no error to its caller: a value that can't be decoded disappears, and the
// console line is the trace it leaves.
TEST_F(PasswordConversion, UndecodableOnRestoreIsLeftOut)
{
    loadStandIn();
    // A plain text without the "V1:" mark stands where an encoded one belongs, next to an empty
    // value.
    PrintOptions options{{"SecPrintPassword", plainPassword}, {"AuthJobPassword", ""}};
    Converter::convertToInternalPpdKeyword(options);
    // The text must not be passed on as if it were the decoded password.
    EXPECT_FALSE(options.contains(QStringLiteral("SecPrintPassword")));
    EXPECT_EQ(options.value(QStringLiteral("AuthJobPassword")), u"") << "an empty password is no encoded one";
    // Compared as a whole line, so the console text can't carry the value that failed.
    EXPECT_TRUE(console_.has(QStringLiteral("###### decode error")));
}

// The library is not loaded here, yet the conversion succeeds: with the flag false no encoding is
// attempted, so nothing can fail and the text stays as it was.
TEST_F(PasswordConversion, WithoutCustomFlagStayAsTyped)
{
    PrintOptions options{{"SecPrintPassword", plainPassword}};
    EXPECT_TRUE(Converter::convertToCanonicalPpdKeyword(options, false).ok());
    EXPECT_EQ(options.value(QStringLiteral("SecPrintPassword")), plainPassword);
}

} // namespace
