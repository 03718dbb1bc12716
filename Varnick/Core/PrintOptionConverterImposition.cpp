// The imposition rules of the canonical and internal option values: the paper-size table, the
// finished-sheet direction, N-up layouts and booklets.
#include "PrintOptionConverter.h"

#include <QHash>

#include <array>

namespace {

using CepPaperSize = PrintOptionConverter::CepPaperSize;

const QHash<QString, CepPaperSize> &paperSizes()
{
    static const QHash<QString, CepPaperSize> table{
    {QStringLiteral("A3"), {1, 238111, 168378}},
    {QStringLiteral("A4LEF"), {2, 119056, 168378}},
    {QStringLiteral("A4SEF"), {3, 168378, 119056}},
    {QStringLiteral("A5"), {4, 119056, 83906}},
    {QStringLiteral("B4"), {5, 206363, 145701}},
    {QStringLiteral("B5LEF"), {6, 103182, 145701}},
    {QStringLiteral("B5SEF"), {7, 145701, 103182}},
    {QStringLiteral("B6"), {8, 103182, 72567}},
    {QStringLiteral("80x100LEF"), {10, 115201, 144001}},
    {QStringLiteral("80x100SEF"), {11, 144001, 115201}},
    {QStringLiteral("85x110LEF"), {12, 122401, 158401}},
    {QStringLiteral("85x110SEF"), {13, 158401, 122401}},
    {QStringLiteral("85x130"), {14, 187201, 122401}},
    {QStringLiteral("85x140"), {15, 201601, 122401}},
    {QStringLiteral("110x170"), {16, 244801, 158401}},
    {QStringLiteral("120x180"), {17, 259201, 172801}},
    {QStringLiteral("126x177"), {18, 255119, 181418}},
    {QStringLiteral("Hagaki"), {19, 83906, 56693}},
    {QStringLiteral("DoublePostcardSEF"), {22, 113386, 83906}},
    {QStringLiteral("A2LEF"), {30, 238111, 336756}},
    {QStringLiteral("B3LEF"), {38, 206363, 291969}},
    {QStringLiteral("A4Booklet"), {49, 119056, 168378}},
    {QStringLiteral("B5Booklet"), {50, 103182, 145701}},
    {QStringLiteral("A5Booklet"), {51, 83906, 119056}},
    {QStringLiteral("85x110Booklet"), {52, 122401, 158401}},
    {QStringLiteral("A5LEF"), {53, 83906, 119056}},
    {QStringLiteral("130x180"), {57, 259201, 187201}},
    {QStringLiteral("A6"), {62, 83906, 59528}},
    {QStringLiteral("126x192"), {65, 276332, 181418}},
    {QStringLiteral("260x180"), {66, 259201, 374401}},
    {QStringLiteral("130x190"), {67, 273601, 187201}},
    {QStringLiteral("Envchou3SEF"), {68, 133229, 68032}},
    {QStringLiteral("A6Booklet"), {71, 59528, 83906}},
    {QStringLiteral("B6Booklet"), {72, 72567, 103182}},
    {QStringLiteral("8Kai"), {76, 219969, 151371}},
    {QStringLiteral("16KaiLEF"), {77, 109985, 151371}},
    {QStringLiteral("Envkaku2SEF"), {78, 188221, 136063}},
    {QStringLiteral("16Kai"), {79, 151371, 109985}},
    {QStringLiteral("8KaiC"), {82, 221103, 153071}},
    {QStringLiteral("16KaiC"), {83, 153071, 110552}},
    {QStringLiteral("16KaiLEFC"), {84, 110552, 153071}},
    {QStringLiteral("Envkaku20"), {88, 183686, 129827}},
    {QStringLiteral("Envkaku6"), {89, 129827, 91843}},
    {QStringLiteral("260x190"), {104, 273601, 374401}},
    {QStringLiteral("Kikuban16LEF"), {106, 90142, 132662}},
    {QStringLiteral("Kikuban16SEF"), {107, 132662, 90142}},
    {QStringLiteral("Kikuban8LEF"), {108, 132662, 180284}},
    {QStringLiteral("Kikuban8SEF"), {109, 180284, 132662}},
    {QStringLiteral("Kikuban4SEF"), {110, 265890, 180284}},
    {QStringLiteral("Shirokuban16LEF"), {111, 111686, 154205}},
    {QStringLiteral("Shirokuban16SEF"), {112, 154205, 111686}},
    {QStringLiteral("Shirokuban8SEF"), {113, 223371, 154205}},
    {QStringLiteral("Envkaku1SEF"), {114, 216567, 153071}},
    {QStringLiteral("Envkaku3LEF"), {115, 122457, 157040}},
    {QStringLiteral("Envkaku3SEF"), {116, 157040, 122457}},
    {QStringLiteral("Envyou2SEF"), {117, 91843, 64630}},
    {QStringLiteral("Envyou3SEF"), {118, 83906, 55560}},
    {QStringLiteral("Envyou4SEF"), {119, 133229, 59528}},
    {QStringLiteral("Envyouchou3LEF"), {120, 68032, 133229}},
    {QStringLiteral("Envyouchou3SEF"), {121, 133229, 68032}},
    {QStringLiteral("Envkaku7SEF"), {129, 116221, 80504}},
    {QStringLiteral("Envkaku8SEF"), {130, 111686, 67465}},
    {QStringLiteral("Envyou6SEF"), {131, 107717, 55560}},
    {QStringLiteral("Envchou1SEF"), {133, 188221, 80504}},
    {QStringLiteral("Envchou2SEF"), {134, 157040, 67465}},
    };
    return table;
}

const QStringList landscapeFinishedSheets{
    QStringLiteral("A4LEF"),         QStringLiteral("B5LEF"),         QStringLiteral("80x100LEF"),
    QStringLiteral("85x110LEF"),     QStringLiteral("A2LEF"),         QStringLiteral("B3LEF"),
    QStringLiteral("A4Booklet"),     QStringLiteral("B5Booklet"),     QStringLiteral("A5Booklet"),
    QStringLiteral("85x110Booklet"), QStringLiteral("A5LEF"),         QStringLiteral("260x180"),
    QStringLiteral("A6Booklet"),     QStringLiteral("B6Booklet"),     QStringLiteral("16KaiLEF"),
    QStringLiteral("260x190"),       QStringLiteral("Kikuban16LEF"),  QStringLiteral("Kikuban8LEF"),
    QStringLiteral("Shirokuban16LEF"), QStringLiteral("Envkaku3LEF"),
};

const QString portrait = QStringLiteral("Portrait");
const QString landscape = QStringLiteral("Landscape");
const QString modeKeyword = QStringLiteral("ImpositionMode_ImpositionCustomMode");
const QString nupFitting = QStringLiteral("ImpositionNup_Fitting");
const QString bookletFitting = QStringLiteral("ImpositionBooklet_Fitting");
const QString numOfPages = QStringLiteral("ImpositionNup_NumOfPages");
const QString bookletBaseFile = QStringLiteral("ImpositionBooklet_LayoutBaseFile");
const QString bookletCreep = QStringLiteral("ImpositionBooklet_CreepTotalOffset");
const QString rightBindingFile = QStringLiteral("SaddleStiching2x1(RightBinding).json");
const QString leftBindingFile = QStringLiteral("SaddleStiching2x1(LeftBinding).json");

// One N-up page count: its layout ("across_down_sheetDirection") for each finished-sheet
// direction, and the finished size from the paper's short side S and long side L.
struct NupLayout {
    const char *pages;
    const char *portraitLayout;
    const char *landscapeLayout;
    qint64 (*height)(qint64 s, qint64 l);
    qint64 (*width)(qint64 s, qint64 l);
};

const std::array<NupLayout, 5> nupLayouts{{
    {"2up", "2_1_Landscape", "1_2_Portrait", [](qint64 s, qint64) { return s; }, [](qint64, qint64 l) { return l / 2; }},
    {"4up", "2_2_Portrait", "2_2_Landscape", [](qint64, qint64 l) { return l / 2; }, [](qint64 s, qint64) { return s / 2; }},
    {"8up", "4_2_Landscape", "2_4_Portrait", [](qint64 s, qint64) { return s / 2; }, [](qint64, qint64 l) { return l / 4; }},
    {"16up", "4_4_Portrait", "4_4_Landscape", [](qint64, qint64 l) { return l / 4; }, [](qint64 s, qint64) { return s / 4; }},
    {"32up", "8_4_Landscape", "4_8_Portrait", [](qint64 s, qint64) { return s / 4; }, [](qint64, qint64 l) { return l / 8; }},
}};

const NupLayout *nupLayoutOf(const QString &pages)
{
    for (const NupLayout &layout : nupLayouts) {
        if (pages == QLatin1String(layout.pages))
            return &layout;
    }
    return nullptr;
}

bool isSet(const PrintOptions &options, const QString &keyword)
{
    return options.contains(keyword) && !options.value(keyword).isEmpty();
}

qint64 integerOf(const QString &text)
{
    return PlistValue(text).longLongValue();
}

// The paper's short and long side in Cep: the custom size, or the table's (0 for a type that is
// not in it).
std::pair<qint64, qint64> paperSides(const PrintOptions &options)
{
    qint64 height = 0, width = 0;
    const QString type = options.value(QStringLiteral("ChgPrintPaperSizeType"));
    if (type == QLatin1String("Custom")) {
        height = integerOf(options.value(QStringLiteral("ChgPrintPaperSizeLength")));
        width = integerOf(options.value(QStringLiteral("ChgPrintPaperSizeWidth")));
    } else if (const auto size = PrintOptionConverter::getCepSizeFromPaperSizeType(type)) {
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

void setCustomFinish(PrintOptions &options, const QString &direction)
{
    options.set(QStringLiteral("FinishSheetDirection"), direction);
    options.set(QStringLiteral("FinishFixedForm"), QStringLiteral("Custom"));
    options.set(QStringLiteral("FinishedSizeName"), QString());
}

void canonicalNup(PrintOptions &options)
{
    const QString orientation = options.value(QStringLiteral("DocumentOrientation"));
    const QString direction = orientation == portrait || orientation == landscape
        ? orientation
        : PrintOptionConverter::getImpositionFinishedSheetDirection(options.value(QStringLiteral("ChgPrintPaperSizeType")));
    if (const NupLayout *layout = nupLayoutOf(options.value(numOfPages))) {
        const QStringList parts =
            QString::fromLatin1(direction == portrait ? layout->portraitLayout : layout->landscapeLayout).split(u'_');
        options.set(QStringLiteral("LayoutRepeatX"), parts[0]);
        options.set(QStringLiteral("LayoutRepeatY"), parts[1]);
        options.set(QStringLiteral("SheetDirection"), parts[2]);
        const auto [s, l] = paperSides(options);
        setFinishedSize(options, layout->height(s, l), layout->width(s, l));
    }
    setCustomFinish(options, direction);
    options.set(QStringLiteral("LayoutBaseFile"), QStringLiteral("NUp-1side.json"));
    options.set(QStringLiteral("ImpositionAutoDuplex"), PrintOptions::falseValue);
    PrintOptionConverter::convertImpositionSheetSize(options);
    PrintOptionConverter::restoreDefaultSettigImposition(options, QStringLiteral("Nup"));
}

void canonicalBooklet(PrintOptions &options)
{
    options.set(QStringLiteral("LayoutBaseFile"),
                options.value(bookletBaseFile) == QLatin1String("Right") ? rightBindingFile : leftBindingFile);
    if (isSet(options, bookletCreep)) {
        options.set(QStringLiteral("CreepSetting"), PrintOptions::falseValue);
        options.set(QStringLiteral("CreepTotalOffset"), QStringLiteral("0"));
        options.set(QStringLiteral("CreepInitialOffsetX"), QStringLiteral("0"));
        options.set(QStringLiteral("BackMargin"), PrintOptionConverter::convertMmToCep(options.value(bookletCreep)));
    }
    const auto [s, l] = paperSides(options);
    setFinishedSize(options, s, l / 2);
    const QString orientation = options.value(QStringLiteral("DocumentOrientation"));
    if (orientation == portrait)
        options.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate0"));
    else if (orientation == landscape)
        options.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate90"));
    setCustomFinish(options, portrait);
    options.set(QStringLiteral("SheetDirection"), landscape);
    PrintOptionConverter::convertImpositionSheetSize(options);
    PrintOptionConverter::restoreDefaultSettigImposition(options, QStringLiteral("Booklet"));
}

void canonicalWithoutImposition(PrintOptions &options)
{
    options.set(QStringLiteral("LayoutRepeatX"), QStringLiteral("1"));
    options.set(QStringLiteral("LayoutRepeatY"), QStringLiteral("1"));
    options.set(QStringLiteral("LayoutBaseFile"), QStringLiteral("Normal-1side.json"));
    options.set(QStringLiteral("SheetDirection"), landscape);
    options.set(QStringLiteral("CreepTotalOffset"), QStringLiteral("0"));
    options.set(QStringLiteral("BackMargin"), QStringLiteral("0"));
}

// The joined imposition mode of the two canonical keywords; "Off" for any other pair.
QString internalMode(const QString &mode, const QString &customMode)
{
    if (mode == QLatin1String("Template"))
        return mode;
    if (mode == QLatin1String("Job") && (customMode == QLatin1String("Nup") || customMode == QLatin1String("Booklet")))
        return customMode;
    return QStringLiteral("Off");
}

QString pagesOfLayout(const QString &layout)
{
    for (const NupLayout &nup : nupLayouts) {
        if (layout == QLatin1String(nup.portraitLayout) || layout == QLatin1String(nup.landscapeLayout))
            return QString::fromLatin1(nup.pages);
    }
    return QStringLiteral("2up");
}

const QStringList canonicalOnlyImpositionKeywords{
    QStringLiteral("LayoutRepeatX"),        QStringLiteral("LayoutRepeatY"),      QStringLiteral("LayoutBaseFile"),
    QStringLiteral("CreepSetting"),         QStringLiteral("BackMargin"),         QStringLiteral("CreepTotalOffset"),
    QStringLiteral("CreepInitialOffsetX"),  QStringLiteral("FinishSheetDirection"), QStringLiteral("FinishFixedForm"),
    QStringLiteral("FinishedSizeName"),     QStringLiteral("FinishedSizeHeight"), QStringLiteral("FinishedSizeWidth"),
    QStringLiteral("SheetDirection"),       QStringLiteral("FixedForm"),          QStringLiteral("SheetSizeName"),
    QStringLiteral("SheetSizeHeight"),      QStringLiteral("SheetSizeWidth"),
};

}

std::optional<PrintOptionConverter::CepPaperSize> PrintOptionConverter::getCepSizeFromPaperSizeType(const QString &paperSizeType)
{
    const auto found = paperSizes().constFind(paperSizeType);
    if (found == paperSizes().constEnd())
        return std::nullopt;
    return *found;
}

QString PrintOptionConverter::getImpositionFinishedSheetDirection(const QString &paperSizeType)
{
    return landscapeFinishedSheets.contains(paperSizeType) ? landscape : portrait;
}

void PrintOptionConverter::setupScaleToFitValue(PrintOptions &options)
{
    if (!options.contains(modeKeyword) || !options.contains(QStringLiteral("Fitting")))
        return;
    const QString mode = options.value(modeKeyword);
    const QString fitting = options.value(QStringLiteral("Fitting"));
    if (mode == QLatin1String("Nup"))
        options.set(nupFitting, fitting);
    else if (mode == QLatin1String("Booklet"))
        options.set(bookletFitting, fitting);
}

void PrintOptionConverter::saveScaleToFitValue(PrintOptions &options)
{
    const QString mode = options.value(modeKeyword);
    QString fitting = PrintOptions::falseValue;
    if (mode == QLatin1String("Nup") && options.contains(nupFitting))
        fitting = options.value(nupFitting);
    else if (mode == QLatin1String("Booklet") && options.contains(bookletFitting))
        fitting = options.value(bookletFitting);
    options.set(QStringLiteral("Fitting"), fitting);
    options.remove(nupFitting);
    options.remove(bookletFitting);
}

void PrintOptionConverter::convertImpositionSheetSize(PrintOptions &options)
{
    const QString type = options.value(QStringLiteral("ChgPrintPaperSizeType"));
    if (!options.contains(QStringLiteral("ChgPrintPaperSizeType")) || type == QLatin1String("NoChange"))
        return;
    const bool custom = type == QLatin1String("Custom");
    options.set(QStringLiteral("FixedForm"), type);
    options.set(QStringLiteral("SheetSizeName"), QString());
    options.set(QStringLiteral("SheetSizeHeight"), custom ? options.value(QStringLiteral("ChgPrintPaperSizeLength")) : QString());
    options.set(QStringLiteral("SheetSizeWidth"), custom ? options.value(QStringLiteral("ChgPrintPaperSizeWidth")) : QString());
}

void PrintOptionConverter::restoreDefaultSettigImposition(PrintOptions &options, const QString &impositionMode)
{
    if (impositionMode == QLatin1String("Nup")) {
        options.set(QStringLiteral("FascicleMode"), QStringLiteral("None"));
        options.set(QStringLiteral("NumberOfFascicle"), QStringLiteral("16"));
        options.set(QStringLiteral("RotationAngle"), QStringLiteral("Rotate0"));
    } else if (impositionMode == QLatin1String("Booklet")) {
        options.set(QStringLiteral("ImpositionAutoDuplex"), PrintOptions::trueValue);
        options.set(QStringLiteral("NupLayout"), QStringLiteral("Z"));
        options.set(QStringLiteral("LayoutRepeatX"), QStringLiteral("1"));
        options.set(QStringLiteral("LayoutRepeatY"), QStringLiteral("1"));
    }
}

void PrintOptionConverter::convertToCanonicalImpositionKeyword(PrintOptions &options)
{
    const QString mode = options.value(modeKeyword);
    if (options.contains(modeKeyword)) {
        static const QHash<QString, std::pair<const char *, const char *>> canonicalModes{
            {QStringLiteral("Off"), {"Off", "Advanced"}},
            {QStringLiteral("Template"), {"Template", "Advanced"}},
            {QStringLiteral("Nup"), {"Job", "Nup"}},
            {QStringLiteral("Booklet"), {"Job", "Booklet"}},
        };
        if (const auto found = canonicalModes.constFind(mode); found != canonicalModes.constEnd()) {
            options.set(QStringLiteral("ImpositionMode"), QString::fromLatin1(found->first));
            options.set(QStringLiteral("ImpositionCustomMode"), QString::fromLatin1(found->second));
        }
        options.remove(modeKeyword);
    }
    if (mode == QLatin1String("Nup"))
        canonicalNup(options);
    else if (mode == QLatin1String("Booklet"))
        canonicalBooklet(options);
    else
        canonicalWithoutImposition(options);
    options.remove(numOfPages);
    options.remove(bookletBaseFile);
    options.remove(bookletCreep);
}

void PrintOptionConverter::convertToInternalImpositionKeyword(PrintOptions &options)
{
    if (options.isEmpty())
        return;
    QString mode = QStringLiteral("Off");
    if (options.contains(QStringLiteral("ImpositionMode")) && options.contains(QStringLiteral("ImpositionCustomMode"))) {
        mode = internalMode(options.value(QStringLiteral("ImpositionMode")), options.value(QStringLiteral("ImpositionCustomMode")));
        options.set(modeKeyword, mode);
        options.remove(QStringLiteral("ImpositionMode"));
        options.remove(QStringLiteral("ImpositionCustomMode"));
    }
    QString pages = QStringLiteral("2up"), baseFile = QStringLiteral("Left"), creep = QStringLiteral("0.00");
    if (mode == QLatin1String("Nup")) {
        pages = pagesOfLayout(QStringList{options.value(QStringLiteral("LayoutRepeatX")), options.value(QStringLiteral("LayoutRepeatY")),
                                          options.value(QStringLiteral("SheetDirection"))}
                                  .join(u'_'));
    } else if (mode == QLatin1String("Booklet")) {
        if (options.value(QStringLiteral("LayoutBaseFile")) == rightBindingFile)
            baseFile = QStringLiteral("Right");
        creep = convertCepToMm(QString::number(integerOf(options.value(QStringLiteral("BackMargin")))));
    }
    options.set(numOfPages, pages);
    options.set(bookletBaseFile, baseFile);
    options.set(bookletCreep, creep);
    for (const QString &keyword : canonicalOnlyImpositionKeywords)
        options.remove(keyword);
}
