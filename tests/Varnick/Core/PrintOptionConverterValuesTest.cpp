// The canonical and internal option values of the print-option converter.
#include "PrintOptionConverter.h"

#include "Bundle.h"
#include "Console.h"
#include "EncDecBridge.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using Converter = PrintOptionConverter;

// One value through one unit conversion.
struct UnitCase {
    // Becomes the last part of the test's name, for which GoogleTest takes only letters, digits
    // and underscores and which must be unique within the suite.
    const char *name;
    // A function pointer lets one test body run all four conversions, which share the same
    // text-to-text signature.
    QString (*conversion)(const QString &);
    const char *input;
    const char *expected;
};
void PrintTo(const UnitCase &c, std::ostream *os) { *os << c.name; }
class UnitConversion : public ::testing::TestWithParam<UnitCase> {};
TEST_P(UnitConversion, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(GetParam().conversion(QString::fromLatin1(GetParam().input)), QString::fromLatin1(GetParam().expected));
}
// There are 14400 Cep to the inch, so -0.1 mm is -0.1 / 25.4 * 14400 = -56.69, rounded to -57. The
// magnification offset is (value - 100) * 10 and is cut instead of rounded: 98.75 gives -12.5 and
// then "-12", and 99.95 gives -0.5 and then "0". Input that is not a finite number counts as 0,
// which makes the offset (0 - 100) * 10 = -1000. Results beyond 32 bits stop at the limits. Cep
// input is limited before it is converted: 2147483647 Cep is 3787922.54 mm.
INSTANTIATE_TEST_SUITE_P(
    All, UnitConversion,
    ::testing::Values(
        // 210 mm is 119055.118 Cep: one less than the table's A4 short side, which reads 210.00 mm.
        UnitCase{"Mm210", Converter::convertMmToCep, "210", "119055"},
        UnitCase{"CepOfA4ShortSide", Converter::convertCepToMm, "119056", "210.00"},
        UnitCase{"CepWholeMillimetres", Converter::convertCepToMm, "0", "0.00"},
        UnitCase{"MmNegative", Converter::convertMmToCep, "-0.1", "-57"},
        UnitCase{"MagOffset", Converter::convertMagToZOVA, "100.5", "5"},
        UnitCase{"MagOffsetCutToInteger", Converter::convertMagToZOVA, "98.75", "-12"},
        UnitCase{"MagOffsetSmallNegative", Converter::convertMagToZOVA, "99.95", "0"},
        UnitCase{"OffsetToMag", Converter::convertZOVAToMag, "5", "100.5"},
        UnitCase{"OffsetToMagNegative", Converter::convertZOVAToMag, "-12", "98.8"},
        UnitCase{"MmNotANumber", Converter::convertMmToCep, "abc", "0"},
        UnitCase{"MmHuge", Converter::convertMmToCep, "1e30", "2147483647"},
        UnitCase{"MmHugeNegative", Converter::convertMmToCep, "-1e30", "-2147483648"},
        UnitCase{"MmInfinity", Converter::convertMmToCep, "inf", "0"},
        UnitCase{"MmNan", Converter::convertMmToCep, "nan", "0"},
        UnitCase{"CepHuge", Converter::convertCepToMm, "1e30", "3787922.54"},
        UnitCase{"MagHuge", Converter::convertMagToZOVA, "1e30", "2147483647"},
        UnitCase{"MagNan", Converter::convertMagToZOVA, "nan", "-1000"}),
    [](const auto &row) { return std::string(row.param.name); });

// One keyword through the canonical conversion and back.
struct ScaledCase {
    // One keyword with its value in each form. The internal value is what the user sees, such as
    // millimetres or percent, and the canonical one is a whole number in a finer unit.
    const char *name;
    const char *keyword;
    const char *internal;
    const char *canonical;
    const char *internalAgain;  // nullptr: not checked
};
void PrintTo(const ScaledCase &c, std::ostream *os) { *os << c.name; }
class ScaledKeyword : public ::testing::TestWithParam<ScaledCase> {};
// Both conversions edit the options in place, so the second one works on what the first one left.
TEST_P(ScaledKeyword, GoesToCanonicalAndBack)
{
    const ScaledCase &c = GetParam();
    PrintOptions options{{c.keyword, c.internal}};
    // The flag asks for passwords to be encoded. These options hold none, so the call succeeds
    // without the encode library.
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    EXPECT_EQ(options.value(c.keyword), QString::fromLatin1(c.canonical));
    if (!c.internalAgain)
        return;
    Converter::convertToInternalPpdKeyword(options);
    EXPECT_EQ(options.value(c.keyword), QString::fromLatin1(c.internalAgain));
}
// The keyword decides the factor: 10 for Magnification, 1000 for line widths, 100 for toner
// colours, and the Cep or offset conversions for sizes and positions. The way back writes a fixed
// number of decimals, so "0.25" returns as "0.250". It can't restore what rounding took: 12.345 *
// 100 = 1234.5 becomes 1235 and returns as "12.35". 210 mm survives although it is cut to 119055
// Cep, because that still reads 210.00. Values out of range stop at the 32-bit limits, and
// infinity or NaN becomes 0.
INSTANTIATE_TEST_SUITE_P(
    All, ScaledKeyword,
    ::testing::Values(ScaledCase{"Magnification", "Magnification", "99.5", "995", "99.5"},
                      ScaledCase{"HairLineFiveCharacters", "HairLineWarningPoint", "0.25", "250", "0.250"},
                      ScaledCase{"MinimumLineWidth", "MinimumLineWidthValue", "1.5", "1500", "1.500"},
                      ScaledCase{"ColorReplaceHalfUp", "SpTonerColorReplaceCyanFront", "12.345", "1235", "12.35"},
                      ScaledCase{"ColorReplaceBack", "SpTonerColorReplaceBlackBack", "100", "10000", "100.00"},
                      ScaledCase{"PrintPositionMag", "PrintPositionFrontWidthMag", "100.5", "5", "100.5"},
                      ScaledCase{"PrintPosition", "PrintPositionBackLength", "210", "119055", "210.00"},
                      ScaledCase{"PaperSize", "ChgPrintPaperSizeWidth", "297", "168378", "297.00"},
                      ScaledCase{"EmptyLengthStays", "TrimmerCutSize", "", "", ""},
                      ScaledCase{"MagnificationHuge", "Magnification", "1e30", "2147483647", nullptr},
                      ScaledCase{"MagnificationInfinity", "Magnification", "inf", "0", "0.0"},
                      ScaledCase{"HairLineNan", "HairLineWarningPoint", "nan", "0", "0.000"},
                      ScaledCase{"ColorReplaceHugeNegative", "SpTonerColorReplaceYellowFront", "-1e30", "-2147483648", nullptr}),
    [](const auto &row) { return std::string(row.param.name); });

// One rule through the canonical conversion: the keywords given must read as expected after it.
struct RuleCase {
    // A row checks only the keywords it names. Others that the conversion adds or leaves behind do
    // not make it fail.
    const char *name;
    PrintOptions input;
    PrintOptions expected;           // these keywords with these values
    QStringList absent;              // and these gone
    // The default lets rows for the canonical direction stop after the absent list.
    bool toInternal = false;         // the internal conversion instead
};
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }
class ConversionRule : public ::testing::TestWithParam<RuleCase> {};
// The internal form joins related settings into one keyword, with underscores in the name and
// often in the value, and the canonical form has one keyword for each. Going to canonical splits
// them, so "Plain_Off" becomes PaperType "Plain" and MediaTypeTabbed "Off". Going back joins them
// and removes the parts. A joined value with too few parts is left as it was. Unknown values fall
// back to a default pair, as the page order "Sideways" becomes "Normal" with "FaceUp".
TEST_P(ConversionRule, Applies)
{
    const RuleCase &c = GetParam();
    // Works on a copy, since the parameter is const and the conversions change their argument.
    PrintOptions options = c.input;
    if (c.toInternal)
        Converter::convertToInternalPpdKeyword(options);
    else
        Converter::convertToCanonicalPpdKeyword(options, true);
    for (const QString &keyword : c.expected.keywords())
        EXPECT_EQ(options.value(keyword), c.expected.value(keyword)) << keyword.toStdString();
    for (const QString &keyword : c.absent)
        EXPECT_FALSE(options.contains(keyword)) << keyword.toStdString();
}
// The overlay sums give photo 48, drawing 12 and text 3: photo with drawing is 60, and 51 back is
// photo with text. For 8-up on A4LEF in portrait, the sheet of 119056 by 168378 Cep is divided by
// 2 rows and 4 columns, giving 59528 by 42094 with the half cut off. The booklet creep of 1.5 mm
// becomes 850 Cep. Punching on mixed sizes with "HolesMulti" is not a valid pair and turns into
// "None" in both directions.
INSTANTIATE_TEST_SUITE_P(
    All, ConversionRule,
    ::testing::Values(
        RuleCase{"PunchMixSize", {{"Punch_PunchHoles", "MixSizeHoles4"}}, {{"Punch", "MixSize"}, {"PunchHoles", "Holes4"}}, {"Punch_PunchHoles"}},
        RuleCase{"PunchLeftMulti", {{"Punch_PunchHoles", "LeftHolesMulti"}}, {{"Punch", "Left"}, {"PunchHoles", "HolesMulti"}}, {}},
        RuleCase{"PunchMixSizeMultiIsNone", {{"Punch_PunchHoles", "MixSizeHolesMulti"}}, {{"Punch", "None"}, {"PunchHoles", "None"}}, {}},
        RuleCase{"PunchBackMixSizeMulti", {{"Punch", "MixSize"}, {"PunchHoles", "HolesMulti"}}, {{"Punch_PunchHoles", "None"}},
                 {"Punch", "PunchHoles"}, true},
        RuleCase{"PunchBackTop3", {{"Punch", "Top"}, {"PunchHoles", "Holes3"}}, {{"Punch_PunchHoles", "TopHoles3"}}, {}, true},
        RuleCase{"PageOrderUnknown", {{"PageOrder_new", "Sideways"}}, {{"PageOrder", "Normal"}, {"OutputMode", "FaceUp"}}, {"PageOrder_new"}},
        RuleCase{"PageOrderFaceDownReverse", {{"PageOrder_new", "FaceDownReverse"}},
                 {{"PageOrder", "Reverse"}, {"OutputMode", "FaceDown"}}, {}},
        RuleCase{"PageOrderBackUnknownPair", {{"PageOrder", "Reverse"}, {"OutputMode", "Sideways"}}, {{"PageOrder_new", "FaceDown"}},
                 {"PageOrder", "OutputMode"}, true},
        RuleCase{"TrayStackTypes", {{"VQInputSlot", "TrayStk"}, {"CoverPageTray", "Tray2"}},
                 {{"StkType", "Name"}, {"CoverPageStkType", "Property"}}, {"BlankPapersFrontStkType"}},
        RuleCase{"GraphicsTreatment", {{"GraphicsTreatmentEx", "JobText"}},
                 {{"GraphicsTreatmentBase", "Job"}, {"GraphicsTreatmentMode", "Text"}}, {}},
        RuleCase{"GraphicsTreatmentOther", {{"GraphicsTreatmentEx", "Whatever"}},
                 {{"GraphicsTreatmentBase", "System"}, {"GraphicsTreatmentMode", "Image"}}, {}},
        RuleCase{"RenderingProfileOffWithoutName", {{"RenderingProfile", "False"}, {"RenderingProfileType", "PrinterStandard"}},
                 {{"RenderingProfileType", "ICC"}}, {"RenderingProfile"}},
        RuleCase{"RenderingProfileBack", {{"RenderingProfileType", "Measurement"}}, {{"RenderingProfile", "False"}}, {}, true},
        RuleCase{"SpotColorProfile", {{"SpotColorCorrectionProfile", "UseOther"}}, {{"SpotColorCorrectionProfileType", "PrinterStandard"}}, {}},
        RuleCase{"OverlayBitSums",
                 {{"SpTonerOverlayObjectFrontPhoto", "True"}, {"SpTonerOverlayObjectFrontDrawing", "True"},
                  {"SpTonerOverlayObjectBackText", "True"}, {"SpTonerOverlayObjectBackPhoto", "False"}},
                 {{"SpTonerOverlayObjectFront", "60"}, {"SpTonerOverlayObjectBack", "3"}, {"SpTonerOverlayObjectFrontPhoto", "True"}}, {}},
        RuleCase{"OverlaySixty", {{"SpTonerOverlayObjectFront", "60"}, {"SpTonerOverlayObjectBack", "51"}},
                 {{"SpTonerOverlayObjectFrontPhoto", "True"}, {"SpTonerOverlayObjectFrontText", "False"},
                  {"SpTonerOverlayObjectFrontDrawing", "True"}, {"SpTonerOverlayObjectBackPhoto", "True"},
                  {"SpTonerOverlayObjectBackText", "True"}, {"SpTonerOverlayObjectBackDrawing", "False"}},
                 {}, true},
        RuleCase{"OverlayNeedsBothSides", {{"SpTonerOverlayObjectFront", "60"}}, {}, {"SpTonerOverlayObjectFrontPhoto"}, true},
        RuleCase{"SplitPaperType", {{"PaperType_MediaTypeTabbed", "Plain_Off"}}, {{"PaperType", "Plain"}, {"MediaTypeTabbed", "Off"}},
                 {"PaperType_MediaTypeTabbed"}},
        RuleCase{"SplitWithTooFewPartsKeepsTheJoined", {{"SpTonerSpecifyColorFront_SpTonerColorFront", "On"}},
                 {{"SpTonerSpecifyColorFront_SpTonerColorFront", "On"}}, {"SpTonerSpecifyColorFront"}},
        RuleCase{"JoinStopsOnAnEmptyMember", {{"PaperType", "Plain"}, {"MediaTypeTabbed", ""}, {"MediaTypeWeightValue", "80"}},
                 {{"PaperType", "Plain"}, {"MediaTypeTabbed", ""}}, {"PaperType_MediaTypeTabbed"}, true},
        RuleCase{"JoinWithWeightValue", {{"PaperType", "Plain"}, {"MediaTypeTabbed", "Off"}, {"MediaTypeWeightValue", "80"}},
                 {{"PaperType_MediaTypeTabbed", "Plain_Off"}}, {"PaperType", "MediaTypeTabbed"}, true},
        RuleCase{"NupEightOnA4LefPortrait",
                 {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "8up"},
                  {"ChgPrintPaperSizeType", "A4LEF"}, {"DocumentOrientation", "Portrait"}, {"ImpositionNup_Fitting", "True"}},
                 {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Nup"}, {"LayoutRepeatX", "4"}, {"LayoutRepeatY", "2"},
                  {"SheetDirection", "Landscape"}, {"FinishedSizeHeight", "59528"}, {"FinishedSizeWidth", "42094"},
                  {"FinishSheetDirection", "Portrait"}, {"LayoutBaseFile", "NUp-1side.json"}, {"FixedForm", "A4LEF"},
                  {"RotationAngle", "Rotate0"}, {"Fitting", "True"}},
                 {"ImpositionMode_ImpositionCustomMode", "ImpositionNup_NumOfPages", "ImpositionNup_Fitting"}},
        RuleCase{"NupBackFromLayout",
                 {{"ImpositionMode", "Job"}, {"ImpositionCustomMode", "Nup"}, {"LayoutRepeatX", "2"}, {"LayoutRepeatY", "4"},
                  {"SheetDirection", "Portrait"}},
                 {{"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_NumOfPages", "8up"}},
                 {"ImpositionMode", "LayoutRepeatX", "SheetDirection"}, true},
        RuleCase{"BookletCreepInCep",
                 {{"ImpositionMode_ImpositionCustomMode", "Booklet"}, {"ImpositionBooklet_LayoutBaseFile", "Right"},
                  {"ImpositionBooklet_CreepTotalOffset", "1.5"}, {"ChgPrintPaperSizeType", "A3"}, {"DocumentOrientation", "Landscape"}},
                 {{"LayoutBaseFile", "SaddleStiching2x1(RightBinding).json"}, {"BackMargin", "850"},
                  {"FinishedSizeHeight", "168378"}, {"FinishedSizeWidth", "119055"}, {"RotationAngle", "Rotate90"},
                  {"NupLayout", "Z"}, {"ImpositionAutoDuplex", "True"}},
                 {}},
        RuleCase{"NoImposition", {{"ChgPrintPaperSizeType", "Custom"}},
                 {{"LayoutRepeatX", "1"}, {"LayoutBaseFile", "Normal-1side.json"}, {"BackMargin", "0"}, {"Fitting", "False"}},
                 {"FixedForm"}}),
    [](const auto &row) { return std::string(row.param.name); });

// Seen from the other edge, the last crease comes first: new position i is the length minus old
// position (count + 1 - i). With a length of 100, crease 3 at 30 becomes crease 1 at 70, and
// crease 1 at 10 becomes crease 3 at 90. The directions move along with the numbers but keep their
// values.
TEST(Creases, RenumberedAndMeasuredFromTheOtherEdge)
{
    PrintOptions options{{"CreaseNum", "3"},         {"CreasePosition1", "10"}, {"CreasePosition2", "20"},
                         {"CreasePosition3", "30"},  {"CreaseDirection1", "In"}, {"CreaseDirection3", "Out"},
                         {"ChgPrintPaperSizeLength", "100"}};
    const PrintOptions original = options;
    Converter::swapCreaseKeyword(options);
    EXPECT_EQ(options.value("CreasePosition1"), "70");
    EXPECT_EQ(options.value("CreasePosition2"), "80");
    EXPECT_EQ(options.value("CreasePosition3"), "90");
    EXPECT_EQ(options.value("CreaseDirection1"), "Out");
    // The swap is its own inverse: 100 - 70 = 30 goes back to crease 3. The comparison covers the
    // whole set, so the swap must not leave helper keywords behind or change how the numbers are
    // written.
    Converter::swapCreaseKeyword(options);
    EXPECT_EQ(options, original);
}

TEST(Creases, PositionBeyondTheLengthStaysOnTheSheet)
{
    // 100 - 150 = -50 lies before the sheet and 100 - (-5) = 105 lies past it, so the two
    // positions test one end of the range each.
    PrintOptions options{{"CreaseNum", "1"}, {"CreasePosition1", "150"}, {"CreasePosition2", "-5"},
                         {"ChgPrintPaperSizeLength", "100"}};
    Converter::swapCreaseKeyword(options);
    // Not 4294967246 and 105: the positions are clamped to the sheet.
    EXPECT_EQ(options.value("CreasePosition1"), "0");
    // With a CreaseNum of 1 this position takes no part in the renumbering, yet it is still
    // measured from the other edge and clamped.
    EXPECT_EQ(options.value("CreasePosition2"), "100");
}

TEST(PaperSizes, TableAndDirections)
{
    const auto a4 = Converter::getCepSizeFromPaperSizeType("A4LEF");
    // Stops the test when the name isn't found, because the lines below read through the optional.
    ASSERT_TRUE(a4);
    EXPECT_EQ(a4->typeNum, 2);
    // For LEF the short side of A4 is the height and the long side the width. The table's 119056
    // is one more than convertMmToCep("210") gives, so sizes from the table and sizes from typed
    // millimetres can differ by one Cep.
    EXPECT_EQ(a4->height, 119056);
    EXPECT_EQ(a4->width, 168378);
    EXPECT_EQ(Converter::getCepSizeFromPaperSizeType("Envchou2SEF")->typeNum, 134);
    // "Custom" and "NoChange" can be chosen as paper size types but have no fixed size, so a
    // caller has to handle an empty result.
    EXPECT_FALSE(Converter::getCepSizeFromPaperSizeType("Custom"));
    EXPECT_FALSE(Converter::getCepSizeFromPaperSizeType("NoChange"));
    // The direction follows the LEF or SEF ending: here LEF gives "Landscape" and SEF gives
    // "Portrait".
    EXPECT_EQ(Converter::getImpositionFinishedSheetDirection("Envkaku3LEF"), "Landscape");
    EXPECT_EQ(Converter::getImpositionFinishedSheetDirection("A4SEF"), "Portrait");
    // The answer is true when the options have no MediaTypeWeightValue and false when it holds
    // "80". Go by these two lines, not by the name, when calling it.
    EXPECT_TRUE(Converter::mediaTypeWeightValueExist(PrintOptions{}));
    EXPECT_FALSE(Converter::mediaTypeWeightValueExist(PrintOptions{{"MediaTypeWeightValue", "80"}}));
}

// Runs its tests under German, where a comma marks the decimals. The language is a setting shared
// by the whole process, so TearDown() has to remove it or later tests would convert with it too.
class DecimalCommaLanguage : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({"de-DE"})); }
    void TearDown() override { UserDefaults::standard().removeObjectForKey("AppleLanguages"); }
};

TEST_F(DecimalCommaLanguage, SpotSpotListGoesToPointsAndBack)
{
    // With the comma taken by the decimals, the internal list separates its items with semicolons.
    // Canonically the point marks decimals and the comma separates, so "1,5;2,5" becomes
    // "1.5,2.5". Both characters change their role, so the order of replacement matters: commas
    // have to become points before semicolons become commas.
    PrintOptions options{{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}, {"TwoColorPressSimulationCSpotName", "0,5"}};
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    EXPECT_EQ(options.value("TwoColorPressSimulationSpotSpotName"), "1.5,2.5");
    EXPECT_EQ(options.value("TwoColorPressSimulationCSpotName"), "0.5");
    Converter::convertToInternalPpdKeyword(options);
    EXPECT_EQ(options.value("TwoColorPressSimulationSpotSpotName"), "1,5;2,5");
    EXPECT_EQ(options.value("TwoColorPressSimulationCSpotName"), "0,5");
}

TEST_F(DecimalCommaLanguage, CanonicalListWithoutPointComesBackAsItWent)
{
    // Read as canonical, "1,2" is a list of two whole numbers, but in the internal form the same
    // text would be the single number 1.2. Only the result of both conversions is checked here,
    // not the form in between.
    PrintOptions options{{"TwoColorPressSimulationSpotSpotName", "1,2"}};
    Converter::convertToInternalPpdKeyword(options);
    Converter::convertToCanonicalPpdKeyword(options, true);
    EXPECT_EQ(options.value("TwoColorPressSimulationSpotSpotName"), "1,2");
}

TEST(DecimalPointLanguage, LeavesTheListAlone)
{
    // Japanese writes decimals with a point, so the list is not rewritten and even its semicolon
    // stays.
    UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({"ja"}));
    PrintOptions options{{"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}};
    Converter::convertToCanonicalPpdKeyword(options, true);
    EXPECT_EQ(options.value("TwoColorPressSimulationSpotSpotName"), "1,5;2,5");
    // This test has no fixture to clean up after it. The check above is an EXPECT, so this line is
    // reached even when that check fails.
    UserDefaults::standard().removeObjectForKey("AppleLanguages");
}

TEST(LoginUser, FillsTheAuthenticationUser)
{
    const passwd *user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // "Login" puts the account name of the running process in place of the typed user. The
    // selector keyword is used up in the conversion and must not remain in the canonical form.
    PrintOptions options{{"AuthJobUserIdType", "Login"}, {"AuthJobUserId", "typed"}};
    Converter::convertToCanonicalPpdKeyword(options, true);
    EXPECT_EQ(options.value("AuthJobUserId"), QString::fromLocal8Bit(user->pw_name));
    EXPECT_FALSE(options.contains("AuthJobUserIdType"));
    // With "Input" the typed name stands.
    PrintOptions typed{{"AuthJobUserIdType", "Input"}, {"AuthJobUserId", "typed"}};
    Converter::convertToCanonicalPpdKeyword(typed, true);
    EXPECT_EQ(typed.value("AuthJobUserId"), "typed");
}

// Job passwords through the encode library: the stand-in, or none.
class JobPasswords : public ::testing::Test {
protected:
    // Unloading first means that each test starts without the encode library, whatever ran before
    // it, and has to load it itself if it wants one. The console lines are collected so that a
    // test can look for messages in them.
    void SetUp() override
    {
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));  // the messages
        EncDecBridge::unloadEncDec();
        Console::setSink([this](const QString &line) { lines_.append(line); });
    }
    void TearDown() override
    {
        EncDecBridge::unloadEncDec();
        // The sink captures this fixture by pointer, so it has to be taken out before the fixture
        // is destroyed.
        Console::setSink(nullptr);
        // Applies to every test of this fixture: the plain password must not show up in a console
        // line, whether encoding worked or failed.
        for (const QString &line : lines_)
            EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
    }
    static bool holdsPassword(const PrintOptions &options)
    {
        return std::any_of(options.keywords().begin(), options.keywords().end(),
                           [&options](const QString &k) { return options.value(k).contains("s3cret"); });
    }

    // Filled by the console sink and read again in TearDown(), so a test should not clear it.
    QStringList lines_;
};

TEST_F(JobPasswords, EncodedOnTheWayOutAndDecodedOnTheWayBack)
{
    // A return of 0 means loaded. Without the library the conversion below would fail, so there is
    // no point in going on.
    ASSERT_EQ(EncDecBridge::loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);
    PrintOptions options{{"SecPrintPassword", "s3cret"}, {"RscPassword", ""}, {"AuthJobPassword", "s3cret-2"}};
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    EXPECT_FALSE(holdsPassword(options));
    // Together with the check above it, this shows that the password was replaced by an encoded
    // one and not simply dropped.
    EXPECT_FALSE(options.value("SecPrintPassword").isEmpty());
    EXPECT_EQ(options.value("RscPassword"), "");
    Converter::convertToInternalPpdKeyword(options);
    // The way back decodes with the same library, which must therefore stay loaded until here.
    EXPECT_EQ(options.value("SecPrintPassword"), "s3cret");
    EXPECT_EQ(options.value("AuthJobPassword"), "s3cret-2");
}

TEST_F(JobPasswords, WithoutTheLibraryPrintingFailsAndNothingIsLeft)
{
    PrintOptions options{{"SecPrintPassword", "s3cret"}, {"Copies", "2"}};
    // SetUp() has unloaded the library, so there is nothing to encode with.
    const Result<void> result = Converter::convertToCanonicalPpdKeyword(options, true);
    ASSERT_FALSE(result.ok());
    // The first 46 characters are the fixed part of the message, up to and including the space
    // after "for the". The rest isn't compared.
    EXPECT_EQ(result.error().left(46), "The job password could not be encoded for the ");
    // A password that can't be encoded is removed, so a caller that overlooks the error still
    // doesn't pass it on in plain text. The other options stay, as "Copies" shows.
    EXPECT_FALSE(options.contains("SecPrintPassword"));
    EXPECT_FALSE(holdsPassword(options));
    EXPECT_EQ(options.value("Copies"), "2");
    EXPECT_TRUE(lines_.contains("###### encode error"));

    // The conversion to internal returns no result. A password that can't be decoded shows only in
    // the absent keyword and the console line.
    PrintOptions stored{{"RscPassword", "s3cret"}};
    Converter::convertToInternalPpdKeyword(stored);
    EXPECT_FALSE(stored.contains("RscPassword"));
    EXPECT_TRUE(lines_.contains("###### decode error"));
}

TEST_F(JobPasswords, WithoutTheFlagPasswordsAreLeftAlone)
{
    PrintOptions options{{"SecPrintPassword", "plain"}};
    // With false the password keywords are skipped, so the call succeeds although no library is
    // loaded, and the value stays readable in the options.
    EXPECT_TRUE(Converter::convertToCanonicalPpdKeyword(options, false).ok());
    EXPECT_EQ(options.value("SecPrintPassword"), "plain");
}

}

namespace {

// Settings as the window gathers them, touching every rule of the two conversions.
PrintOptions internalFixture()
{
    // The numbers are spelled as the way back writes them, for example "420.00", "0.250" and
    // "12.50". A new entry should follow that, since "0.25" would return as "0.250" and be counted
    // as a difference in the round trip. In the joined paper keywords, the value needs as many
    // parts as the name, six in each case here.
    return PrintOptions{
        {"ImpositionMode_ImpositionCustomMode", "Nup"}, {"ImpositionNup_Fitting", "True"}, {"ImpositionNup_NumOfPages", "4up"},
        {"DocumentOrientation", "Landscape"}, {"ChgPrintPaperSizeType", "Custom"}, {"ChgPrintPaperSizeLength", "420.00"},
        {"ChgPrintPaperSizeWidth", "297.00"}, {"GraphicsTreatmentEx", "JobText"}, {"Magnification", "99.5"},
        {"SpTonerOverlayObjectFrontPhoto", "True"}, {"SpTonerOverlayObjectFrontText", "False"},
        {"SpTonerOverlayObjectFrontDrawing", "True"}, {"SpTonerOverlayObjectBackPhoto", "False"},
        {"SpTonerOverlayObjectBackText", "True"}, {"SpTonerOverlayObjectBackDrawing", "False"},
        {"SpotColorCorrectionProfile", "Standard"}, {"RenderingProfile", "True"}, {"RenderingProfileName", ""},
        {"TwoColorPressSimulationSpotSpotName", "1,5;2,5"}, {"TwoColorPressSimulationCSpotName", "0,5"},
        {"VQInputSlot", "TrayStk"}, {"CoverPageTray", "Tray2"}, {"Punch_PunchHoles", "RightHoles3"},
        {"PageOrder_new", "FaceUpReverse"}, {"SecPrintPassword", "s3cret"},
        {"PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber",
         "Plain_Off_Off_Off_Off_0"},
        {"PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
         "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass",
         "Coated_On_Gloss_Off_Off_3"},
        {"AuthJobUserIdType", "Login"}, {"AuthJobUserId", "typed"},
        {"SpTonerSpecifyColorFront_SpTonerColorFront", "On_Clear"}, {"SpTonerSpecifyColorBack_SpTonerColorBack", "Off_Clear"},
        {"ImpositionFormPositionWidth", "10.00"}, {"FormPositionLength", "20.00"}, {"CreaseNum", "2"},
        {"CreasePosition1", "100.00"}, {"CreasePosition2", "200.00"}, {"CreaseDirection1", "Mountain"},
        {"CreaseDirection2", "Valley"}, {"TrimmerCutSize", "5.00"}, {"PrintPositionFrontWidth", "1.50"},
        {"PrintPositionFrontWidthMag", "100.5"}, {"HairLineWarningPoint", "0.250"}, {"SpTonerColorReplaceCyanFront", "12.50"},
    };
}

// Reads one option per line, with a tab between keyword and value, and skips blank lines and those
// starting with "#".
PrintOptions readGolden(const QString &path, const QString &login)
{
    QFile file(path);
    // ASSERT can't be used in a function that returns a value. If the file can't be opened, the
    // result is empty and the caller's comparison then lists the keywords it misses.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    PrintOptions options;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString keyword = line.section(u'\t', 0, 0);
        // Takes everything after the first tab, so a value may contain tabs itself. A line without
        // a tab gives its keyword an empty value.
        const QString value = line.section(u'\t', 1);
        // The login name differs from one account to the next, so the golden file holds a marker
        // that is replaced here.
        options.set(keyword, value == QLatin1String("@LOGIN@") ? login : value);
    }
    return options;
}

// Goes through the keywords of both sides, so one that exists on a single side is found whichever
// side it is. The result is sorted to make it comparable with a fixed list.
QStringList differingKeywords(const PrintOptions &a, const PrintOptions &b)
{
    QStringList keywords;
    for (const QString &k : a.keywords() + b.keywords()) {
        // Presence is compared apart from the value, because a missing keyword could otherwise
        // pass for one with an empty value. The first test keeps a keyword that both sides hold
        // from being listed twice.
        if (!keywords.contains(k) && (a.contains(k) != b.contains(k) || a.value(k) != b.value(k)))
            keywords.append(k);
    }
    keywords.sort();
    return keywords;
}

}

TEST_F(DecimalCommaLanguage, RoundTripThroughTheCanonicalForm)
{
    // The fixture holds a password, so both conversions need the library. The golden comparison
    // includes the encoded password, which means the library has to give the same output on each
    // run.
    ASSERT_EQ(EncDecBridge::loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);
    const QString login = QString::fromLocal8Bit(getpwuid(getuid())->pw_name);
    PrintOptions options = internalFixture();
    ASSERT_TRUE(Converter::convertToCanonicalPpdKeyword(options, true).ok());
    const PrintOptions golden = readGolden(QStringLiteral(CANONICAL_GOLDEN), login);
    EXPECT_EQ(differingKeywords(options, golden), QStringList()) << "canonical form against the golden file";

    Converter::convertToInternalPpdKeyword(options);
    // Comes after the conversion back, which still has to decode the password.
    // DecimalCommaLanguage doesn't unload the library in its TearDown(), so it is done here.
    EncDecBridge::unloadEncDec();
    // What the rules change on purpose: canonical keywords that stay (they have no internal
    // counterpart to fold into), the fitting and booklet defaults, the type that replaces the
    // rendering-profile switch's selector, and the login name in place of the typed user.
    QStringList expected{"AuthJobUserId", "AuthJobUserIdType", "CoverPageStkType", "FascicleMode", "Fitting",
                         "GraphicsTreatmentBase", "GraphicsTreatmentMode", "ImpositionAutoDuplex",
                         "ImpositionBooklet_CreepTotalOffset", "ImpositionBooklet_LayoutBaseFile", "NumberOfFascicle",
                         "RenderingProfileType", "RotationAngle", "SpTonerOverlayObjectBack", "SpTonerOverlayObjectFront",
                         "SpotColorCorrectionProfileType", "StkType"};
    // differingKeywords() returns its list sorted, and list equality depends on order.
    expected.sort();
    const PrintOptions original = internalFixture();
    // An exact comparison works both ways: a keyword that newly fails to survive the round trip
    // breaks it, and so does one that starts to survive. A changed conversion rule may need this
    // list and the golden file updated together.
    EXPECT_EQ(differingKeywords(options, original), expected);
    EXPECT_EQ(options.value("AuthJobUserId"), login);
    EXPECT_FALSE(options.contains("AuthJobUserIdType"));
    // The two values below are not in the fixture. The canonical conversion set the first from
    // ImpositionNup_Fitting and it stays, while the second is a booklet setting that appears
    // although the job is an "Nup" one.
    EXPECT_EQ(options.value("Fitting"), "True");
    EXPECT_EQ(options.value("ImpositionBooklet_CreepTotalOffset"), "0.00");
}
