// PrintOptionConverter: imposition between the settings keywords (one joined mode, pages per
// sheet, binding, creep) and the canonical layout, finished-sheet and sheet-size keywords, with
// the paper-size and N-up tables they need.

#include "PrintOptionConverter.h"

#include "OptionValueNumbers.h"

#include <algorithm>
#include <array>
#include <optional>

using OptionValueNumbers::integerIn;

namespace {

// Holds the joined mode: Off, Template, Nup or Booklet. It exists on the settings side only, where
// it replaces the canonical pair ImpositionMode and ImpositionCustomMode; joinedMode builds it and
// canonicalModes splits it again.
const QString impositionModeKeyword = QStringLiteral("ImpositionMode_ImpositionCustomMode");
const QString numOfPagesKeyword = QStringLiteral("ImpositionNup_NumOfPages");
const QString bindingKeyword = QStringLiteral("ImpositionBooklet_LayoutBaseFile");
const QString creepKeyword = QStringLiteral("ImpositionBooklet_CreepTotalOffset");
const QString nupFittingKeyword = QStringLiteral("ImpositionNup_Fitting");
const QString bookletFittingKeyword = QStringLiteral("ImpositionBooklet_Fitting");
const QString paperTypeKeyword = QStringLiteral("ChgPrintPaperSizeType");
const QString orientationKeyword = QStringLiteral("DocumentOrientation");
// Written when going to canonical keywords and compared when coming back, so both directions must
// use exactly this text, spelling included. A different string would make a right-bound booklet
// return as left-bound.
const QString rightBindingFile = QStringLiteral("SaddleStiching2x1(RightBinding).json");
// The creep reported for every mode but Booklet. It is text in millimetres, unlike BackMargin,
// which carries the same quantity in Cep.
const QString noCreepInMm = QStringLiteral("0.00");

// One named paper type with its number and measurements. Rows are found by exact name, so a name
// must match the keyword's value character for character.
struct PaperRow {
    const char *name;
    int typeNum;
    // Height and width follow the way the sheet is fed, so height can be the smaller one: A4LEF is
    // 119056 by 168378, A4SEF the reverse. Code that needs the short or long side goes through
    // paperSides instead.
    int height;
    int width;
};

// Every paper type of "ChgPrintPaperSizeType" with a fixed size, in Cep.
constexpr std::array<PaperRow, 65> paperSizes{{
    {"A3", 1, 238111, 168378},
    {"A4LEF", 2, 119056, 168378},
    {"A4SEF", 3, 168378, 119056},
    {"A5", 4, 119056, 83906},
    {"B4", 5, 206363, 145701},
    {"B5LEF", 6, 103182, 145701},
    {"B5SEF", 7, 145701, 103182},
    {"B6", 8, 103182, 72567},
    {"80x100LEF", 10, 115201, 144001},
    {"80x100SEF", 11, 144001, 115201},
    {"85x110LEF", 12, 122401, 158401},
    {"85x110SEF", 13, 158401, 122401},
    {"85x130", 14, 187201, 122401},
    {"85x140", 15, 201601, 122401},
    {"110x170", 16, 244801, 158401},
    {"120x180", 17, 259201, 172801},
    {"126x177", 18, 255119, 181418},
    {"Hagaki", 19, 83906, 56693},
    {"DoublePostcardSEF", 22, 113386, 83906},
    {"A2LEF", 30, 238111, 336756},
    {"B3LEF", 38, 206363, 291969},
    {"A4Booklet", 49, 119056, 168378},
    {"B5Booklet", 50, 103182, 145701},
    {"A5Booklet", 51, 83906, 119056},
    {"85x110Booklet", 52, 122401, 158401},
    {"A5LEF", 53, 83906, 119056},
    {"130x180", 57, 259201, 187201},
    {"A6", 62, 83906, 59528},
    {"126x192", 65, 276332, 181418},
    {"260x180", 66, 259201, 374401},
    {"130x190", 67, 273601, 187201},
    {"Envchou3SEF", 68, 133229, 68032},
    {"A6Booklet", 71, 59528, 83906},
    {"B6Booklet", 72, 72567, 103182},
    {"8Kai", 76, 219969, 151371},
    {"16KaiLEF", 77, 109985, 151371},
    {"Envkaku2SEF", 78, 188221, 136063},
    {"16Kai", 79, 151371, 109985},
    {"8KaiC", 82, 221103, 153071},
    {"16KaiC", 83, 153071, 110552},
    {"16KaiLEFC", 84, 110552, 153071},
    {"Envkaku20", 88, 183686, 129827},
    {"Envkaku6", 89, 129827, 91843},
    {"260x190", 104, 273601, 374401},
    {"Kikuban16LEF", 106, 90142, 132662},
    {"Kikuban16SEF", 107, 132662, 90142},
    {"Kikuban8LEF", 108, 132662, 180284},
    {"Kikuban8SEF", 109, 180284, 132662},
    {"Kikuban4SEF", 110, 265890, 180284},
    {"Shirokuban16LEF", 111, 111686, 154205},
    {"Shirokuban16SEF", 112, 154205, 111686},
    {"Shirokuban8SEF", 113, 223371, 154205},
    {"Envkaku1SEF", 114, 216567, 153071},
    {"Envkaku3LEF", 115, 122457, 157040},
    {"Envkaku3SEF", 116, 157040, 122457},
    {"Envyou2SEF", 117, 91843, 64630},
    {"Envyou3SEF", 118, 83906, 55560},
    {"Envyou4SEF", 119, 133229, 59528},
    {"Envyouchou3LEF", 120, 68032, 133229},
    {"Envyouchou3SEF", 121, 133229, 68032},
    {"Envkaku7SEF", 129, 116221, 80504},
    {"Envkaku8SEF", 130, 111686, 67465},
    {"Envyou6SEF", 131, 107717, 55560},
    {"Envchou1SEF", 133, 188221, 80504},
    {"Envchou2SEF", 134, 157040, 67465},
}};

// The paper types whose finished sheet lies on its long side.
const QStringList landscapeFinishedSheets{
    QStringLiteral("A4LEF"),        QStringLiteral("B5LEF"),        QStringLiteral("80x100LEF"),
    QStringLiteral("85x110LEF"),    QStringLiteral("A2LEF"),        QStringLiteral("B3LEF"),
    QStringLiteral("A4Booklet"),    QStringLiteral("B5Booklet"),    QStringLiteral("A5Booklet"),
    QStringLiteral("85x110Booklet"), QStringLiteral("A5LEF"),       QStringLiteral("260x180"),
    QStringLiteral("A6Booklet"),    QStringLiteral("B6Booklet"),    QStringLiteral("16KaiLEF"),
    QStringLiteral("260x190"),      QStringLiteral("Kikuban16LEF"), QStringLiteral("Kikuban8LEF"),
    QStringLiteral("Shirokuban16LEF"), QStringLiteral("Envkaku3LEF"),
};

// The pages of an N-up sheet: the layout ("across_down_sheet direction") for each direction of
// the finished sheet, and the finished size from the paper's short and long sides.
struct NupRow {
    // Value of the pages keyword, such as "4up"; it is the lookup key towards canonical and the
    // result on the way back.
    const char *pages;
    // Must keep exactly three parts joined by underscores, because canonicalNup splits the text
    // and reads parts 0, 1 and 2 without checking the count.
    const char *portraitLayout;
    const char *landscapeLayout;
    // When true, the height is cut from the long side and the width from the short side; when
    // false, the reverse. It is true for 4up and 16up, whose grids have as many pages across as
    // down.
    bool heightFromLongSide;  // the width then comes from the other side
    // Both divisors are applied with integer division and must not be zero. On A4SEF, with sides
    // 119056 and 168378, 2up gives height 119056 / 1 = 119056 and width 168378 / 2 = 84189, while
    // 4up gives 168378 / 2 = 84189 by 119056 / 2 = 59528.
    int heightDivisor;
    int widthDivisor;
};

// No layout text may occur twice here: pagesForLayout takes the first row that matches either
// text, so a duplicate would make the way back ambiguous.
constexpr std::array<NupRow, 5> nupLayouts{{
    {"2up", "2_1_Landscape", "1_2_Portrait", false, 1, 2},
    {"4up", "2_2_Portrait", "2_2_Landscape", true, 2, 2},
    {"8up", "4_2_Landscape", "2_4_Portrait", false, 2, 4},
    {"16up", "4_4_Portrait", "4_4_Landscape", true, 4, 4},
    {"32up", "8_4_Landscape", "4_8_Portrait", false, 4, 8},
}};

// Returns null for a page count without a row. The pointer refers to the constant table, so it
// stays valid and must not be freed.
const NupRow *nupRowForPages(const QString &pages)
{
    const auto row = std::find_if(nupLayouts.begin(), nupLayouts.end(), [&](const NupRow &r) { return pages == QLatin1String(r.pages); });
    return row != nupLayouts.end() ? &*row : nullptr;
}

// Reverse lookup from the joined repeat and direction texts. Either direction identifies the row,
// so "2_1_Landscape" and "1_2_Portrait" both give "2up"; a layout not in the table, including one
// with empty parts, also falls back to "2up".
QString pagesForLayout(const QString &layout)
{
    const auto row = std::find_if(nupLayouts.begin(), nupLayouts.end(), [&](const NupRow &r) {
        return layout == QLatin1String(r.portraitLayout) || layout == QLatin1String(r.landscapeLayout);
    });
    return row != nupLayouts.end() ? QLatin1String(row->pages) : QStringLiteral("2up");
}

// The short and the long side of the paper, in Cep: the custom size's, the table's, or 0.
struct PaperSides {
    qint64 shortSide = 0;
    qint64 longSide = 0;
};

// Sorting the two measurements removes the feed direction, so A4LEF and A4SEF yield the same
// sides. A type that is neither Custom nor in the table, such as NoChange, leaves both at 0, and
// the finished size computed from them is then 0 too.
PaperSides paperSides(const PrintOptions &options)
{
    const QString type = options.value(paperTypeKeyword);
    qint64 height = 0;
    qint64 width = 0;
    if (type == u"Custom") {
        // A custom size is read as whole numbers straight from its keywords, with no unit
        // conversion, and is used alongside table values in Cep.
        height = integerIn(options.value(QStringLiteral("ChgPrintPaperSizeLength")));
        width = integerIn(options.value(QStringLiteral("ChgPrintPaperSizeWidth")));
    } else if (const std::optional<PrintOptionConverter::PaperSize> size = PrintOptionConverter::getCepSizeFromPaperSizeType(type)) {
        height = size->height;
        width = size->width;
    }
    return {std::min(height, width), std::max(height, width)};
}

void setFinishedSize(PrintOptions &options, qint64 height, qint64 width)
{
    options.set(QStringLiteral("FinishedSizeHeight"), QString::number(height));
    options.set(QStringLiteral("FinishedSizeWidth"), QString::number(width));
}

// The finished sheet is described as a custom size of its own, never by a paper name.
void setCustomFinishedSheet(PrintOptions &options, const QString &direction)
{
    options.set(QStringLiteral("FinishSheetDirection"), direction);
    options.set(QStringLiteral("FinishFixedForm"), QStringLiteral("Custom"));
    options.set(QStringLiteral("FinishedSizeName"), QString());
}

// The fitting keyword of the joined mode M when it is set, else "False".
QString fittingOfMode(const PrintOptions &options, const QString &mode)
{
    // A mode's own keyword counts only while that mode is selected, so a fitting value left over
    // from Nup does not leak into Booklet or into Off.
    if (mode == u"Nup" && options.contains(nupFittingKeyword))
        return options.value(nupFittingKeyword);
    if (mode == u"Booklet" && options.contains(bookletFittingKeyword))
        return options.value(bookletFittingKeyword);
    return PrintOptions::falseValue;
}

// Turns the page count into repeats, sheet direction and finished size. The paper sides are passed
// in already sorted, since the row alone decides which side becomes the height.
void canonicalNup(PrintOptions &options, const PaperSides &paper)
{
    // An explicit Portrait or Landscape wins; with another value the direction comes from the
    // paper type, which gives Landscape only for types in landscapeFinishedSheets.
    const QString orientation = options.value(orientationKeyword);
    const QString direction = orientation == u"Portrait" || orientation == u"Landscape"
        ? orientation
        : PrintOptionConverter::getImpositionFinishedSheetDirection(options.value(paperTypeKeyword));
    // With an unknown page count the repeats, sheet direction and finished size keep whatever they
    // held; the keywords set after this block are still written.
    if (const NupRow *row = nupRowForPages(options.value(numOfPagesKeyword))) {
        // The direction here is that of the finished page, while the third part is that of the
        // whole sheet, and they can differ: 2up with Portrait pages gives "2_1_Landscape", so two
        // pages across, one down, on a Landscape sheet.
        const QStringList layout =
            QString::fromLatin1(direction == u"Portrait" ? row->portraitLayout : row->landscapeLayout).split(u'_');
        options.set(QStringLiteral("LayoutRepeatX"), layout[0]);
        options.set(QStringLiteral("LayoutRepeatY"), layout[1]);
        options.set(QStringLiteral("SheetDirection"), layout[2]);
        const qint64 heightSide = row->heightFromLongSide ? paper.longSide : paper.shortSide;
        const qint64 widthSide = row->heightFromLongSide ? paper.shortSide : paper.longSide;
        setFinishedSize(options, heightSide / row->heightDivisor, widthSide / row->widthDivisor);
    }
    setCustomFinishedSheet(options, direction);
    options.set(QStringLiteral("LayoutBaseFile"), QStringLiteral("NUp-1side.json"));
    options.set(QStringLiteral("ImpositionAutoDuplex"), PrintOptions::falseValue);
}

// Builds the keywords for a folded sheet with two pages side by side. LayoutRepeatX and
// LayoutRepeatY are not set here but by restoreDefaultSettigImposition, which the caller runs
// afterwards.
void canonicalBooklet(PrintOptions &options, const PaperSides &paper)
{
    // Any binding other than "Right" selects the left-bound layout.
    options.set(QStringLiteral("LayoutBaseFile"), options.value(bindingKeyword) == u"Right"
                                                      ? rightBindingFile
                                                      : QStringLiteral("SaddleStiching2x1(LeftBinding).json"));
    // Only an empty creep skips this block and leaves the four keywords as they were. The default
    // "0.00" is not empty, so it passes through and overwrites an earlier back margin.
    if (!options.value(creepKeyword).isEmpty()) {
        // The creep is carried by the back margin; the server's own creep stays off.
        options.set(QStringLiteral("CreepSetting"), PrintOptions::falseValue);
        options.set(QStringLiteral("CreepTotalOffset"), QStringLiteral("0"));
        options.set(QStringLiteral("CreepInitialOffsetX"), QStringLiteral("0"));
        options.set(QStringLiteral("BackMargin"), PrintOptionConverter::convertMmToCep(options.value(creepKeyword)));
    }
    // The fold halves the long side, with integer division dropping the remainder: A3 has sides
    // 168378 and 238111, so the finished page is 168378 high and 238111 / 2 = 119055 wide.
    setFinishedSize(options, paper.shortSide, paper.longSide / 2);
    const QString orientation = options.value(orientationKeyword);
    // Another orientation value leaves RotationAngle unchanged.
    if (orientation == u"Portrait")
        options.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate0"));
    else if (orientation == u"Landscape")
        options.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate90"));
    setCustomFinishedSheet(options, QStringLiteral("Portrait"));
    options.set(QStringLiteral("SheetDirection"), QStringLiteral("Landscape"));
}

// Used for each mode other than Nup and Booklet. It resets layout, creep and back margin, but does
// not touch the finished-sheet or sheet-size keywords.
void canonicalSinglePage(PrintOptions &options)
{
    options.set(QStringLiteral("LayoutRepeatX"), QStringLiteral("1"));
    options.set(QStringLiteral("LayoutRepeatY"), QStringLiteral("1"));
    options.set(QStringLiteral("LayoutBaseFile"), QStringLiteral("Normal-1side.json"));
    options.set(QStringLiteral("SheetDirection"), QStringLiteral("Landscape"));
    options.set(QStringLiteral("CreepTotalOffset"), QStringLiteral("0"));
    options.set(QStringLiteral("BackMargin"), QStringLiteral("0"));
}

// The canonical mode pair of a joined mode; nothing for a mode that has none.
std::optional<std::pair<QString, QString>> canonicalModes(const QString &mode)
{
    if (mode == u"Off")
        return std::pair(QStringLiteral("Off"), QStringLiteral("Advanced"));
    if (mode == u"Template")
        return std::pair(QStringLiteral("Template"), QStringLiteral("Advanced"));
    // Both modes share "Job" as the first half, so only the second half tells them apart.
    if (mode == u"Nup" || mode == u"Booklet")
        return std::pair(QStringLiteral("Job"), mode);
    return std::nullopt;
}

// Template wins whatever the custom mode says. Job counts only together with Nup or Booklet; every
// other combination, such as Job with Advanced, becomes Off.
QString joinedMode(const QString &mode, const QString &customMode)
{
    if (mode == u"Template")
        return mode;
    if (mode == u"Job" && (customMode == u"Nup" || customMode == u"Booklet"))
        return customMode;
    return QStringLiteral("Off");
}

} // namespace

// Copies the shared Fitting value into the keyword of the current mode. It needs the joined mode,
// so on canonical options it must run after convertToInternalImpositionKeyword, which does not
// handle Fitting itself.
void PrintOptionConverter::setupScaleToFitValue(PrintOptions &options)
{
    const QString fitting = QStringLiteral("Fitting");
    if (!options.contains(impositionModeKeyword) || !options.contains(fitting))
        return;
    const QString mode = options.value(impositionModeKeyword);
    if (mode == u"Nup")
        options.set(nupFittingKeyword, options.value(fitting));
    else if (mode == u"Booklet")
        options.set(bookletFittingKeyword, options.value(fitting));
}

// The reverse of setupScaleToFitValue. Fitting is always written, and becomes "False" when the
// mode is neither Nup nor Booklet or its own keyword is absent. The mode's keyword stays in the
// options.
void PrintOptionConverter::saveScaleToFitValue(PrintOptions &options)
{
    options.set(QStringLiteral("Fitting"), fittingOfMode(options, options.value(impositionModeKeyword)));
}

// Describes the printed sheet, as opposed to the finished one, from the chosen paper type. A
// missing type or NoChange leaves the existing sheet keywords alone.
void PrintOptionConverter::convertImpositionSheetSize(PrintOptions &options)
{
    if (!options.contains(paperTypeKeyword))
        return;
    const QString type = options.value(paperTypeKeyword);
    if (type == u"NoChange")
        return;
    const bool custom = type == u"Custom";
    options.set(QStringLiteral("FixedForm"), type);
    options.set(QStringLiteral("SheetSizeName"), QString());
    // A named paper is identified by FixedForm alone, so its measurements are blanked to keep an
    // earlier custom size from lingering. Custom passes its length and width on as the text they
    // were entered with.
    options.set(QStringLiteral("SheetSizeHeight"), custom ? options.value(QStringLiteral("ChgPrintPaperSizeLength")) : QString());
    options.set(QStringLiteral("SheetSizeWidth"), custom ? options.value(QStringLiteral("ChgPrintPaperSizeWidth")) : QString());
}

// Matches the whole name, case included. Custom and NoChange have no row and give nullopt, so
// callers must handle an empty result.
std::optional<PrintOptionConverter::PaperSize> PrintOptionConverter::getCepSizeFromPaperSizeType(const QString &paperSizeType)
{
    const auto row = std::find_if(paperSizes.begin(), paperSizes.end(),
                                  [&](const PaperRow &r) { return paperSizeType == QLatin1String(r.name); });
    if (row == paperSizes.end())
        return std::nullopt;
    return PaperSize{row->typeNum, row->height, row->width};
}

// Resets keywords the chosen mode does not use itself. Nup must not reset the repeats, because
// canonicalNup has just computed them; Booklet must not reset RotationAngle, which
// canonicalBooklet may have set. Other modes change nothing.
void PrintOptionConverter::restoreDefaultSettigImposition(PrintOptions &options, const QString &impositionMode)
{
    if (impositionMode == u"Nup") {
        options.set(QStringLiteral("FascicleMode"), QStringLiteral("None"));
        options.set(QStringLiteral("NumberOfFascicle"), QStringLiteral("16"));
        options.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate0"));
    } else if (impositionMode == u"Booklet") {
        options.set(QStringLiteral("ImpositionAutoDuplex"), PrintOptions::trueValue);
        options.set(QStringLiteral("NupLayout"), QStringLiteral("Z"));
        options.set(QStringLiteral("LayoutRepeatX"), QStringLiteral("1"));
        options.set(QStringLiteral("LayoutRepeatY"), QStringLiteral("1"));
    }
}

QString PrintOptionConverter::getImpositionFinishedSheetDirection(const QString &paperSizeType)
{
    return landscapeFinishedSheets.contains(paperSizeType) ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

// Reads the canonical layout back into mode, pages, binding and creep, then drops the canonical
// keywords. Options without entries are returned untouched rather than filled with defaults.
void PrintOptionConverter::convertToInternalImpositionKeyword(PrintOptions &options)
{
    if (options.isEmpty())
        return;
    const QString modeKeyword = QStringLiteral("ImpositionMode");
    const QString customModeKeyword = QStringLiteral("ImpositionCustomMode");
    QString mode = QStringLiteral("Off");
    // The pair is replaced only when both halves are present. With one missing, no joined mode is
    // written, the remaining half stays, and the code below treats the job as Off.
    if (options.contains(modeKeyword) && options.contains(customModeKeyword)) {
        mode = joinedMode(options.value(modeKeyword), options.value(customModeKeyword));
        options.set(impositionModeKeyword, mode);
        options.remove(modeKeyword);
        options.remove(customModeKeyword);
    }
    QString pages = QStringLiteral("2up");
    QString binding = QStringLiteral("Left");
    QString creep = noCreepInMm;
    // The three parts must be joined in the order of the table texts: repeats 2 and 1 with
    // Landscape make "2_1_Landscape", which is found as "2up".
    if (mode == u"Nup") {
        pages = pagesForLayout(QStringList{options.value(QStringLiteral("LayoutRepeatX")), options.value(QStringLiteral("LayoutRepeatY")),
                                           options.value(QStringLiteral("SheetDirection"))}
                                   .join(u'_'));
    } else if (mode == u"Booklet") {
        if (options.value(QStringLiteral("LayoutBaseFile")) == rightBindingFile)
            binding = QStringLiteral("Right");
        // canonicalBooklet stored the creep in BackMargin, so it is recovered from there and not
        // from CreepTotalOffset, which was set to 0. Passing it through integerIn gives the
        // conversion a plain whole number.
        creep = convertCepToMm(QString::number(integerIn(options.value(QStringLiteral("BackMargin")))));
    }
    // All three are set whatever the mode, so the settings side finds a value even for options
    // that are unused at the moment.
    options.set(numOfPagesKeyword, pages);
    options.set(bindingKeyword, binding);
    options.set(creepKeyword, creep);
    // This must come last, since the pages, binding and creep above are read from keywords in this
    // list. FixedForm and the sheet sizes are dropped without being read back; the paper type
    // keyword is not touched.
    for (const char *keyword : {"LayoutRepeatX", "LayoutRepeatY", "LayoutBaseFile", "CreepSetting", "BackMargin",
                                "CreepTotalOffset", "CreepInitialOffsetX", "FinishSheetDirection", "FinishFixedForm",
                                "FinishedSizeName", "FinishedSizeHeight", "FinishedSizeWidth", "SheetDirection", "FixedForm",
                                "SheetSizeName", "SheetSizeHeight", "SheetSizeWidth"})
        options.remove(QLatin1String(keyword));
}

// Rebuilds the canonical keywords from the settings ones. The mode is copied first because its
// keyword is removed early, while fitting, layout and defaults still depend on it.
void PrintOptionConverter::convertToCanonicalImpositionKeyword(PrintOptions &options)
{
    const QString mode = options.value(impositionModeKeyword);
    if (options.contains(impositionModeKeyword)) {
        // An unrecognised mode leaves any existing canonical pair as it is, yet the joined keyword
        // is removed all the same.
        if (const auto modes = canonicalModes(mode)) {
            options.set(QStringLiteral("ImpositionMode"), modes->first);
            options.set(QStringLiteral("ImpositionCustomMode"), modes->second);
        }
        options.remove(impositionModeKeyword);
    }
    // Must precede the two removals, as it reads those keywords. For Off and Template it
    // overwrites an existing Fitting with "False".
    options.set(QStringLiteral("Fitting"), fittingOfMode(options, mode));
    options.remove(nupFittingKeyword);
    options.remove(bookletFittingKeyword);

    const PaperSides paper = paperSides(options);
    if (mode == u"Nup" || mode == u"Booklet") {
        if (mode == u"Nup")
            canonicalNup(options, paper);
        else
            canonicalBooklet(options, paper);
        // The sheet size is converted for Nup and Booklet only; in other modes the sheet keywords
        // keep their values.
        convertImpositionSheetSize(options);
        restoreDefaultSettigImposition(options, mode);
    } else {
        canonicalSinglePage(options);
    }
    // Removed only now because canonicalNup reads the page count and canonicalBooklet the binding
    // and creep. Removing them earlier would lose the layout and turn right binding into left.
    options.remove(numOfPagesKeyword);
    options.remove(bindingKeyword);
    options.remove(creepKeyword);
}
