// The canonical and internal option values: the two whole-dictionary conversions, the unit
// conversions, joined keywords, creases, bit sets and the job passwords.
#include "PrintOptionConverter.h"

#include "DecimalNumber.h"
#include "EncDecBridge.h"

#include "Console.h"
#include "PreferredLanguage.h"
#include "RLLocalizedString.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// The bounds are doubles so that a value can be clamped before it is cast. An int holds at most 31
// value bits and a double has a 53-bit significand, so both limits are represented exactly.
constexpr double integerMinimum = std::numeric_limits<int>::min();
constexpr double integerMaximum = std::numeric_limits<int>::max();

// A value read as the platform reads a number in the C locale (a text that is not a number is
// 0), kept inside the integer range so that no conversion to an integer overflows.
double saturated(double value)
{
    // NaN has to be caught first: it compares false with both limits, so clamp would hand it
    // through unchanged and the later integer cast would be undefined. Infinities are handled by
    // the clamp itself.
    return std::isnan(value) ? 0.0 : std::clamp(value, integerMinimum, integerMaximum);
}

// Entry point for option texts that may hold a fraction. Conversions that expect whole numbers
// call intValue or longLongValue directly instead.
double numberOf(const QString &text)
{
    return saturated(PlistValue(text).doubleValue());
}

// The double written with "%f" and taken as an exact decimal, rounded halves away from zero.
DecimalNumber roundedAsWritten(double value, int fractionDigits)
{
    // Six written decimals hide the binary error of the double, so a tie is decided on the decimal
    // text. The double nearest 1.005 lies slightly below it, yet it is written "1.005000" and
    // rounds to 1.01 at two places. Clamping first also keeps "inf" and "nan" out of the text.
    const std::optional<DecimalNumber> exact = DecimalNumber::fromText(QString::number(saturated(value), 'f', 6));
    return exact ? exact->rounded(fractionDigits, DecimalNumber::Rounding::HalfAwayFromZero) : DecimalNumber();
}

// An exact decimal already rounded to that many places, written with all of them ("%.Nf").
QString withFractionDigits(const DecimalNumber &number, int fractionDigits)
{
    // The number is not rounded here; the text is only padded. With two places "10.5" becomes
    // "10.50" and "10" becomes "10.00". A text that already has more places would stay as long as
    // it is, so callers round first.
    QString text = number.toString();
    if (fractionDigits == 0)
        return text;
    // Without a decimal point the end of the text serves as its position, and a point is appended
    // there before the zeros are added.
    qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        point = text.size();
        text += u'.';
    }
    return text.leftJustified(point + 1 + fractionDigits, u'0');
}

// Single precision, as the three scaled conversions are specified: value x factor rounded to an
// integer, halves away from zero.
QString scaledUp(const QString &text, float factor)
{
    // std::round takes halves away from zero, and the arithmetic stays in float throughout. "0.25"
    // with factor 1000 gives 250.
    const float scaled = std::round(float(numberOf(text)) * factor);
    // The clamp is done in double because a float cannot hold 2147483647 and rounds it up to
    // 2147483648. An oversized product therefore ends as "2147483647".
    return QString::number(qint64(saturated(double(scaled))));
}

// Reverse of scaledUp: the whole number in the text is divided and written with a fixed count of
// decimals. With divisor 1000 and three decimals, "250" gives "0.250". The width is a minimum
// length that counts the sign and the point.
QString scaledDown(const QString &text, float divisor, int fractionDigits, int width = 0)
{
    const float value = float(PlistValue(text).intValue()) / divisor;
    QString written = QString::number(double(value), 'f', fractionDigits);
    // Padding zeros go in after a minus sign, not before it, so that the text remains a readable
    // number.
    const qsizetype digitsStart = written.startsWith(u'-') ? 1 : 0;
    while (written.size() < width)
        written.insert(digitsStart, u'0');
    return written;
}

// An option that is present but empty counts as not set. Conversions guarded by this test leave
// such an option empty instead of turning it into a zero.
bool isSet(const PrintOptions &options, const QString &keyword)
{
    return options.contains(keyword) && !options.value(keyword).isEmpty();
}

// Applies the conversion to each of the keywords that is set (present and not empty).
void convertEach(PrintOptions &options, const QStringList &keywords, QString (*conversion)(const QString &))
{
    for (const QString &keyword : keywords) {
        if (isSet(options, keyword))
            options.set(keyword, conversion(options.value(keyword)));
    }
}

// These four wrappers fix the factor and the decimals, giving convertEach the plain one-argument
// function pointer it takes. Each pair must keep the same factor: "0.25" becomes "250" in
// thousandths and returns as "0.250".
QString thousandths(const QString &text) { return scaledUp(text, 1000.0f); }
QString fromThousandths(const QString &text) { return scaledDown(text, 1000.0f, 3, 5); }
QString hundredths(const QString &text) { return scaledUp(text, 100.0f); }
QString fromHundredths(const QString &text) { return scaledDown(text, 100.0f, 2); }

// Canonical values are whole thousandths, internal ones have three decimals.
const QStringList lineWidthKeywords{QStringLiteral("HairLineWarningPoint"), QStringLiteral("MinimumLineWidthValue")};
// Canonical values are whole hundredths, internal ones have two decimals: "0.5" becomes "50" and
// comes back as "0.50".
const QStringList colorReplaceKeywords{
    QStringLiteral("SpTonerColorReplaceCyanFront"), QStringLiteral("SpTonerColorReplaceMagentaFront"),
    QStringLiteral("SpTonerColorReplaceYellowFront"), QStringLiteral("SpTonerColorReplaceBlackFront"),
    QStringLiteral("SpTonerColorReplaceCyanBack"), QStringLiteral("SpTonerColorReplaceMagentaBack"),
    QStringLiteral("SpTonerColorReplaceYellowBack"), QStringLiteral("SpTonerColorReplaceBlackBack"),
};
// The length in this list is also what swapCreaseKeyword measures crease positions against, so it
// has to be in the same unit as those positions when that method runs.
const QStringList paperSizeKeywords{QStringLiteral("ChgPrintPaperSizeLength"), QStringLiteral("ChgPrintPaperSizeWidth")};
const QStringList formPositionKeywords{QStringLiteral("ImpositionFormPositionWidth"), QStringLiteral("ImpositionFormPositionLength"),
                                       QStringLiteral("FormPositionWidth"), QStringLiteral("FormPositionLength")};
// Unlike the paper size, form position and print position lists, this one is converted to
// canonical units whatever convertCustomFlg says.
const QStringList finishingLengthKeywords{
    QStringLiteral("CreasePosition1"), QStringLiteral("CreasePosition2"), QStringLiteral("CreasePosition3"),
    QStringLiteral("CreasePosition4"), QStringLiteral("CreasePosition5"), QStringLiteral("TopAndTailTrimFinishSize"),
    QStringLiteral("TopAndTailTrimRearCutSize"), QStringLiteral("TopAndTailTrimFrontCutSize"),
    QStringLiteral("TrimmerFinishedSize"), QStringLiteral("TrimmerCutSize"),
};
const QStringList printPositionKeywords{QStringLiteral("PrintPositionFrontWidth"), QStringLiteral("PrintPositionFrontLength"),
                                        QStringLiteral("PrintPositionBackWidth"), QStringLiteral("PrintPositionBackLength")};
// These are percentages internally and tenths of a percent away from 100 canonically, so they take
// the magnification conversions and not the length ones.
const QStringList printPositionMagKeywords{QStringLiteral("PrintPositionFrontWidthMag"), QStringLiteral("PrintPositionFrontLengthMag"),
                                           QStringLiteral("PrintPositionBackWidthMag"), QStringLiteral("PrintPositionBackLengthMag")};
// Each entry is both the option's name and, cut at the underscores, the ordered list of its
// members. Reordering the parts of a name would assign values to the wrong members. The conversion
// to internal values picks entries by index, so the order of the list matters too.
const QStringList paperTypeJoins{
    QStringLiteral("PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber"),
    QStringLiteral("PaperType_MediaTypeTabbed"),
    QStringLiteral("PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass_"
                   "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass"),
};
const QStringList specifyColorJoins{QStringLiteral("SpTonerSpecifyColorFront_SpTonerColorFront"),
                                    QStringLiteral("SpTonerSpecifyColorBack_SpTonerColorBack")};
const QStringList passwordKeywords{QStringLiteral("SecPrintPassword"), QStringLiteral("RscPassword"),
                                   QStringLiteral("AuthJobPassword")};

// The punch position and hole count of each internal "Punch_PunchHoles" value.
const QStringList punchPositions{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Top"),
                                 QStringLiteral("Bottom"), QStringLiteral("MixSize")};
// An internal punch value is a position directly followed by one of these, without a separator,
// for example "LeftHoles2".
const QStringList punchHoles{QStringLiteral("Holes2"), QStringLiteral("Holes3"), QStringLiteral("Holes4"),
                             QStringLiteral("HolesMulti")};

// Both directions use this one test, so they accept the same pairs: any listed position with any
// listed hole count, except MixSize with HolesMulti.
bool isPunchPair(const QString &position, const QString &holes)
{
    return punchPositions.contains(position) && punchHoles.contains(holes)
        && !(position == QLatin1String("MixSize") && holes == QLatin1String("HolesMulti"));
}

// Takes the joined value apart by trying each position as a prefix and checking the remainder.
// "TopHoles3" gives Top and Holes3. A value that forms no accepted pair, including "None" and
// "MixSizeHolesMulti", gives None for both parts.
std::pair<QString, QString> canonicalPunch(const QString &joined)
{
    for (const QString &position : punchPositions) {
        const QString holes = joined.mid(position.size());
        if (joined.startsWith(position) && isPunchPair(position, holes))
            return {position, holes};
    }
    return {QStringLiteral("None"), QStringLiteral("None")};
}

// "PageOrder_new" values and their "PageOrder" and "OutputMode".
struct PageOrderRow {
    const char *internal;
    const char *pageOrder;
    const char *outputMode;
};
// Each internal name and each pair of page order and output mode occurs once, so a lookup from
// either side has at most one match. A new row must keep that, or the first match would hide the
// other.
constexpr std::array<PageOrderRow, 4> pageOrders{{{"FaceDown", "Normal", "FaceDown"},
                                                   {"FaceUp", "Normal", "FaceUp"},
                                                   {"FaceUpReverse", "Reverse", "FaceUp"},
                                                   {"FaceDownReverse", "Reverse", "FaceDown"}}};

// Tray keywords and the stack-type keyword each one sets.
const std::array<std::pair<const char *, const char *>, 6> trayStackTypes{{
    {"VQInputSlot", "StkType"},
    {"BlankPapersFrontTray", "BlankPapersFrontStkType"},
    {"BlankPapersBackTray", "BlankPapersBackStkType"},
    {"SeparatorsTray", "SeparatorsStkType"},
    {"Imposition1stTray", "Imposition1stStkType"},
    {"CoverPageTray", "CoverPageStkType"},
}};

// Overlay-object check boxes of one side and their bits in the side's overlay number.
const std::array<std::pair<const char *, int>, 3> overlayObjects{{{"Photo", 48}, {"Text", 3}, {"Drawing", 12}}};

// This keyword also acts as a switch: when it is absent, swapDecimalSeparators leaves the four
// process names alone as well.
const QString spotSpotName = QStringLiteral("TwoColorPressSimulationSpotSpotName");
const QStringList processSpotNames{QStringLiteral("TwoColorPressSimulationCSpotName"), QStringLiteral("TwoColorPressSimulationMSpotName"),
                                   QStringLiteral("TwoColorPressSimulationYSpotName"), QStringLiteral("TwoColorPressSimulationKSpotName")};

// Languages whose numbers are written with a decimal comma (and lists with ";").
bool firstLanguageUsesDecimalComma()
{
    static const std::array<const char *, 4> decimalCommaLanguages{"es", "de", "it", "fr"};
    const QString language = PreferredLanguage::first();
    return std::any_of(decimalCommaLanguages.begin(), decimalCommaLanguages.end(),
                       [&language](const char *code) { return language.contains(QLatin1String(code)); });
}

// The two-colour press simulation's decimal numbers between the canonical form ("1.5,2.5") and
// the language's own ("1,5;2,5"). Both separators are exchanged together, in both directions,
// so that each direction undoes the other: a canonical list without a decimal point ("1,2")
// becomes "1;2" and comes back as it went.
void swapDecimalSeparators(PrintOptions &options, bool toCanonical)
{
    if (!options.contains(spotSpotName) || !firstLanguageUsesDecimalComma())
        return;
    for (const QString &keyword : QStringList{spotSpotName} + processSpotNames) {
        if (!options.contains(keyword))
            continue;
        QString value = options.value(keyword);
        // The order of the two replacements matters. Towards canonical, "1,5;2,5" first becomes
        // "1.5;2.5" and then "1.5,2.5"; exchanging the semicolon first would produce commas that
        // the next step turns into points. The other direction frees the comma first for the same
        // reason.
        if (toCanonical)
            value.replace(u',', u'.').replace(u';', u',');
        else
            value.replace(u',', u';').replace(u'.', u',');
        options.set(keyword, value);
    }
}

// Gives the account name of the process's real user, or an empty string when the lookup fails or
// the user has no entry. The caller must handle the empty case.
QString loginName()
{
    // sysconf returns -1 when the system states no size, and 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // A return of 0 is not enough: getpwuid_r also returns 0 when no entry matches, and then
    // leaves the result pointer null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    // pw_name points into the local buffer, so the name is converted to a string of its own before
    // the buffer goes away.
    return QString::fromLocal8Bit(found->pw_name);
}

using BridgeCall = int (*)(const QByteArray &, char *, std::size_t);

// Every set job password through the encode library bridge. One that fails is taken out of the
// options, so that neither an empty nor a plain password is left behind; the answer says whether
// all went through. Nothing of a password is written anywhere.
bool convertPasswords(PrintOptions &options, BridgeCall call, const QString &failureLine)
{
    bool allConverted = true;
    for (const QString &keyword : passwordKeywords) {
        if (!isSet(options, keyword))
            continue;
        // A fresh zeroed buffer for each keyword keeps one password's bytes out of the next
        // result, which is read up to its terminating zero.
        char buffer[1024] = {};
        if (call(options.value(keyword).toUtf8(), buffer, sizeof buffer) == 0) {
            options.set(keyword, QString::fromUtf8(buffer));
        } else {
            Console::line(failureLine);
            options.remove(keyword);
            // The loop goes on after a failure, so the remaining passwords are still converted and
            // the caller gets one combined answer.
            allConverted = false;
        }
    }
    return allConverted;
}

// Folds the RenderingProfile flag into RenderingProfileType and then drops it. A true flag forces
// PrinterStandard. Otherwise a type of PrinterStandard with no profile name set becomes ICC, and
// any other combination keeps its type.
void canonicalRenderingProfile(PrintOptions &options)
{
    if (!options.contains(QStringLiteral("RenderingProfile")))
        return;
    const QString type = QStringLiteral("RenderingProfileType");
    if (options.value(QStringLiteral("RenderingProfile")) == PrintOptions::trueValue)
        options.set(type, QStringLiteral("PrinterStandard"));
    else if (!isSet(options, QStringLiteral("RenderingProfileName")) && options.value(type) == QLatin1String("PrinterStandard"))
        options.set(type, QStringLiteral("ICC"));
    options.remove(QStringLiteral("RenderingProfile"));
}

// Rebuilds the flag from the type: false for ICC and Measurement, true for any other type. Without
// a type no flag is written, and the type itself stays in the options.
void internalRenderingProfile(PrintOptions &options)
{
    const QString type = options.value(QStringLiteral("RenderingProfileType"));
    if (options.contains(QStringLiteral("RenderingProfileType")))
        options.setBool(QStringLiteral("RenderingProfile"), type != QLatin1String("ICC") && type != QLatin1String("Measurement"));
}

// For each tray keyword present, the value TrayStk sets its stack type to Name and any other value
// sets it to Property. The tray keyword keeps its value.
void canonicalTrayStackTypes(PrintOptions &options)
{
    for (const auto &[tray, stackType] : trayStackTypes) {
        if (options.contains(QLatin1String(tray)))
            options.set(QLatin1String(stackType),
                        options.value(QLatin1String(tray)) == QLatin1String("TrayStk") ? QStringLiteral("Name")
                                                                                       : QStringLiteral("Property"));
    }
}

// Splits each of the two combined internal options into its pair of canonical ones and removes the
// combined one, so that both forms never remain together after this step.
void canonicalPunchAndPageOrder(PrintOptions &options)
{
    const QString punch = QStringLiteral("Punch_PunchHoles");
    if (options.contains(punch)) {
        const auto [position, holes] = canonicalPunch(options.value(punch));
        options.set(QStringLiteral("Punch"), position);
        options.set(QStringLiteral("PunchHoles"), holes);
        options.remove(punch);
    }
    const QString pageOrder = QStringLiteral("PageOrder_new");
    if (options.contains(pageOrder)) {
        const QString value = options.value(pageOrder);
        const auto row = std::find_if(pageOrders.begin(), pageOrders.end(),
                                      [&value](const PageOrderRow &r) { return value == QLatin1String(r.internal); });
        // A value outside the table falls back to Normal and FaceUp.
        options.set(QStringLiteral("PageOrder"), QLatin1String(row != pageOrders.end() ? row->pageOrder : "Normal"));
        options.set(QStringLiteral("OutputMode"), QLatin1String(row != pageOrders.end() ? row->outputMode : "FaceUp"));
        options.remove(pageOrder);
    }
}

// Joins each pair back into its combined option. Both halves must be present; a lone half is left
// as it is. The halves are removed once the combined value is written.
void internalPunchAndPageOrder(PrintOptions &options)
{
    if (options.contains(QStringLiteral("Punch")) && options.contains(QStringLiteral("PunchHoles"))) {
        const QString position = options.value(QStringLiteral("Punch"));
        const QString holes = options.value(QStringLiteral("PunchHoles"));
        // A pair that isPunchPair refuses, such as None with None, is stored as the single value
        // "None".
        options.set(QStringLiteral("Punch_PunchHoles"), isPunchPair(position, holes) ? position + holes : QStringLiteral("None"));
        options.remove(QStringLiteral("Punch"));
        options.remove(QStringLiteral("PunchHoles"));
    }
    if (options.contains(QStringLiteral("PageOrder")) && options.contains(QStringLiteral("OutputMode"))) {
        const QString order = options.value(QStringLiteral("PageOrder"));
        const QString output = options.value(QStringLiteral("OutputMode"));
        const auto row = std::find_if(pageOrders.begin(), pageOrders.end(), [&](const PageOrderRow &r) {
            return order == QLatin1String(r.pageOrder) && output == QLatin1String(r.outputMode);
        });
        // A pair that matches no row is stored as FaceDown.
        options.set(QStringLiteral("PageOrder_new"), QLatin1String(row != pageOrders.end() ? row->internal : "FaceDown"));
        options.remove(QStringLiteral("PageOrder"));
        options.remove(QStringLiteral("OutputMode"));
    }
}

Result<void> passwordFailure(const char *messageKey)
{
    return Result<void>::failure(RLLocalizedString(QString::fromLatin1(messageKey)));
}

}

// One inch is 25.4 mm and 14400 units, so "25.4" gives "14400" and "210" gives 119055.118, rounded
// to "119055".
QString PrintOptionConverter::convertMmToCep(const QString &mm)
{
    return roundedAsWritten(numberOf(mm) * 14400.0 / 25.4, 0).toString();
}

// The two decimals absorb the rounding of convertMmToCep: "119055" is 209.9998 mm and is written
// "210.00". One unit is about 0.0018 mm, far finer than the hundredth shown.
QString PrintOptionConverter::convertCepToMm(const QString &cep)
{
    return withFractionDigits(roundedAsWritten(numberOf(cep) * 25.4 / 14400.0, 2), 2);
}

// Gives the distance from 100 percent in tenths of a percent: "100.5" becomes "5" and "99" becomes
// "-10".
QString PrintOptionConverter::convertMagToZOVA(const QString &percent)
{
    // Rounding to one decimal comes before the fraction is cut off. For "100.3" the double result
    // lies just under 3, and cutting it directly would give 2. A real remainder is still dropped
    // towards zero: "101.27" gives 12.7 and then "12".
    const QString rounded = roundedAsWritten((numberOf(percent) - 100.0) * 10.0, 1).toString();
    return QString::number(rounded.section(u'.', 0, 0).toLongLong());
}

// The offset is read as a whole number and the result has one decimal: "5" gives "100.5" and "-10"
// gives "99.0".
QString PrintOptionConverter::convertZOVAToMag(const QString &offset)
{
    return withFractionDigits(roundedAsWritten(PlistValue(offset).intValue() / 10.0 + 100.0, 1), 1);
}

// Answers true when the options hold no MediaTypeWeightValue. convertToInternalPpdKeyword then
// joins the six-part paper type, and the two-part one otherwise.
bool PrintOptionConverter::mediaTypeWeightValueExist(const PrintOptions &options)
{
    return !options.contains(QStringLiteral("MediaTypeWeightValue"));
}

// Needs both keywords; if either is absent nothing changes, so a value is never moved onto a
// keyword that did not exist.
void PrintOptionConverter::swapKeywordValue(PrintOptions &options, const QString &key1, const QString &key2)
{
    if (!options.contains(key1) || !options.contains(key2))
        return;
    const QString first = options.value(key1);
    options.set(key1, options.value(key2));
    options.set(key2, first);
}

// All members are checked and collected before anything is changed. One missing or empty member
// therefore leaves the options untouched instead of half joined.
void PrintOptionConverter::joinKeyword(PrintOptions &options, const QString &joinedMainKeyword)
{
    const QStringList members = joinedMainKeyword.split(u'_');
    QStringList values;
    for (const QString &member : members) {
        if (!isSet(options, member))
            return;
        values.append(options.value(member));
    }
    for (const QString &member : members)
        options.remove(member);
    options.set(joinedMainKeyword, values.join(u'_'));
}

// Values are matched to members by position, so the counts must agree. A value with too many or
// too few parts, for instance one containing an underscore of its own, stays joined and unchanged.
void PrintOptionConverter::splitKeyword(PrintOptions &options, const QString &joinedMainKeyword)
{
    if (!isSet(options, joinedMainKeyword))
        return;
    const QStringList members = joinedMainKeyword.split(u'_');
    const QStringList values = options.value(joinedMainKeyword).split(u'_');
    if (members.size() != values.size())
        return;
    options.remove(joinedMainKeyword);
    for (qsizetype i = 0; i < members.size(); ++i)
        options.set(members[i], values[i]);
}

// Measures the creases from the opposite edge, and is used in both directions. With two creases at
// 200 and 700 on a length of 1000, the exchange gives 700 and 200 and the subtraction 300 and 800,
// so the order stays ascending. A second run restores 200 and 700, provided the positions lie
// within the length.
void PrintOptionConverter::swapCreaseKeyword(PrintOptions &options)
{
    if (!isSet(options, QStringLiteral("CreaseNum")))
        return;
    // Indexed by the number of creases: the first and last change places, then the next pair
    // inwards, and the middle one of an odd number stays. Counts of 0 and 1 exchange nothing, and
    // counts outside the table are skipped.
    static const std::array<std::vector<std::pair<int, int>>, 6> exchanges{{{}, {}, {{1, 2}}, {{1, 3}}, {{1, 4}, {2, 3}}, {{1, 5}, {2, 4}}}};
    const int count = PlistValue(options.value(QStringLiteral("CreaseNum"))).intValue();
    if (count >= 0 && count < int(exchanges.size())) {
        for (const auto &[a, b] : exchanges[size_t(count)]) {
            for (const char *name : {"CreasePosition", "CreaseDirection", "CreasePressureLevel"})
                swapKeywordValue(options, QLatin1String(name) + QString::number(a), QLatin1String(name) + QString::number(b));
        }
    }
    // Without a paper length the positions cannot be mirrored, so the exchange above is all that
    // happens.
    if (!isSet(options, QStringLiteral("ChgPrintPaperSizeLength")))
        return;
    // In 64 bits and kept on the sheet: a position beyond the length is measured as the length,
    // never wrapped to a huge unsigned number.
    const qint64 length = std::max<qint64>(0, PlistValue(options.value(QStringLiteral("ChgPrintPaperSizeLength"))).longLongValue());
    // All five positions are mirrored if set, whatever the crease count is.
    for (int i = 1; i <= 5; ++i) {
        const QString keyword = QStringLiteral("CreasePosition%1").arg(i);
        if (isSet(options, keyword)) {
            const qint64 position = std::clamp<qint64>(PlistValue(options.value(keyword)).longLongValue(), 0, length);
            options.set(keyword, QString::number(length - position));
        }
    }
}

// Adds up the masks of the ticked objects for each side: Photo and Text give 48 + 3 = 51. The
// masks share no bits, so the sum can be taken apart again. Both side numbers are written even
// when nothing is ticked, as "0".
void PrintOptionConverter::convertToCanonicalSpecifiedObject(PrintOptions &options)
{
    for (const char *side : {"Front", "Back"}) {
        int sum = 0;
        for (const auto &[object, mask] : overlayObjects) {
            if (options.value(QStringLiteral("SpTonerOverlayObject%1%2").arg(QLatin1String(side), QLatin1String(object))) == PrintOptions::trueValue)
                sum += mask;
        }
        options.set(QStringLiteral("SpTonerOverlayObject%1").arg(QLatin1String(side)), QString::number(sum));
    }
}

// Needs both side numbers, otherwise no check box is written. An object is ticked when all bits of
// its mask are present: 51 ticks Photo and Text but not Drawing, and 49 ticks Photo alone.
void PrintOptionConverter::convertToInternalSpecifiedObject(PrintOptions &options)
{
    if (!isSet(options, QStringLiteral("SpTonerOverlayObjectFront")) || !isSet(options, QStringLiteral("SpTonerOverlayObjectBack")))
        return;
    for (const char *side : {"Front", "Back"}) {
        const int bits = PlistValue(options.value(QStringLiteral("SpTonerOverlayObject%1").arg(QLatin1String(side)))).intValue();
        for (const auto &[object, mask] : overlayObjects)
            options.setBool(QStringLiteral("SpTonerOverlayObject%1%2").arg(QLatin1String(side), QLatin1String(object)), (bits & mask) == mask);
    }
}

// Stored canonically in tenths: "115.5" becomes "1155". The test is for presence alone, so an
// empty value is converted too and becomes "0".
void PrintOptionConverter::convertToCanonicalMagnification(PrintOptions &options)
{
    if (options.contains(QStringLiteral("Magnification")))
        options.set(QStringLiteral("Magnification"), scaledUp(options.value(QStringLiteral("Magnification")), 10.0f));
}

void PrintOptionConverter::convertToInternalMagnification(PrintOptions &options)
{
    if (options.contains(QStringLiteral("Magnification")))
        options.set(QStringLiteral("Magnification"), scaledDown(options.value(QStringLiteral("Magnification")), 10.0f, 1));
}

// JobImage gives Job and Image, JobText gives Job and Text, and any other value gives System and
// Image. The combined keyword stays in the options.
void PrintOptionConverter::convertToCanonicalGraphicsTreatmentEx(PrintOptions &options)
{
    if (!options.contains(QStringLiteral("GraphicsTreatmentEx")))
        return;
    const QString treatment = options.value(QStringLiteral("GraphicsTreatmentEx"));
    const bool job = treatment == QLatin1String("JobImage") || treatment == QLatin1String("JobText");
    options.set(QStringLiteral("GraphicsTreatmentBase"), job ? QStringLiteral("Job") : QStringLiteral("System"));
    options.set(QStringLiteral("GraphicsTreatmentMode"), treatment == QLatin1String("JobText") ? QStringLiteral("Text") : QStringLiteral("Image"));
}

// System as the base decides alone, whatever the mode says. For any other base, the mode Text
// gives JobText and everything else JobImage.
void PrintOptionConverter::convertToInternalGraphicsTreatmentEx(PrintOptions &options)
{
    if (!options.contains(QStringLiteral("GraphicsTreatmentBase")) || !options.contains(QStringLiteral("GraphicsTreatmentMode")))
        return;
    QString treatment = QStringLiteral("JobImage");
    if (options.value(QStringLiteral("GraphicsTreatmentBase")) == QLatin1String("System"))
        treatment = QStringLiteral("System");
    else if (options.value(QStringLiteral("GraphicsTreatmentMode")) == QLatin1String("Text"))
        treatment = QStringLiteral("JobText");
    options.set(QStringLiteral("GraphicsTreatmentEx"), treatment);
}

// Changes the options in place, step by step. With convertCustomFlg off, the passwords, paper
// size, form positions and print positions are left as they are. A password failure does not stop
// the work: the remaining steps still run and the failure is returned at the end.
Result<void> PrintOptionConverter::convertToCanonicalPpdKeyword(PrintOptions &options, bool convertCustomFlg)
{
    // The fitting choice is taken once, here: the imposition rules below find the mode's own
    // fitting keywords already gone and must not reset it.
    saveScaleToFitValue(options);
    convertToCanonicalGraphicsTreatmentEx(options);
    convertToCanonicalMagnification(options);
    convertToCanonicalSpecifiedObject(options);
    const QString spotProfile = options.value(QStringLiteral("SpotColorCorrectionProfile"));
    if (spotProfile == QLatin1String("Standard") || spotProfile == QLatin1String("UseOther"))
        options.set(QStringLiteral("SpotColorCorrectionProfileType"), QStringLiteral("PrinterStandard"));
    canonicalRenderingProfile(options);
    swapDecimalSeparators(options, true);
    canonicalTrayStackTypes(options);
    canonicalPunchAndPageOrder(options);
    const bool passwordsEncoded = !convertCustomFlg || convertPasswords(options, EncDecBridge::encode, QStringLiteral("###### encode error"));
    for (const QString &joined : paperTypeJoins)
        splitKeyword(options, joined);
    // The type is a request that is used up here: Login replaces the job's user with the account
    // name, any other type keeps the user already given, and the keyword is removed in each case.
    if (options.contains(QStringLiteral("AuthJobUserIdType"))) {
        if (options.value(QStringLiteral("AuthJobUserIdType")) == QLatin1String("Login")) {
            const QString login = loginName();
            if (login.isEmpty())
                Console::line(QStringLiteral("### the login name of the user is unknown; the job's user is left as typed"));
            else
                options.set(QStringLiteral("AuthJobUserId"), login);
        }
        options.remove(QStringLiteral("AuthJobUserIdType"));
    }
    for (const QString &joined : specifyColorJoins)
        splitKeyword(options, joined);
    if (convertCustomFlg)
        convertEach(options, paperSizeKeywords + formPositionKeywords, convertMmToCep);
    convertEach(options, finishingLengthKeywords, convertMmToCep);
    if (convertCustomFlg) {
        convertEach(options, printPositionKeywords, convertMmToCep);
        convertEach(options, printPositionMagKeywords, convertMagToZOVA);
    }
    convertEach(options, lineWidthKeywords, thousandths);
    convertEach(options, colorReplaceKeywords, hundredths);
    convertToCanonicalImpositionKeyword(options);
    // Runs after the lengths are converted, because it subtracts the crease positions from the
    // paper length as whole numbers in one unit.
    swapCreaseKeyword(options);
    return passwordsEncoded ? Result<void>() : passwordFailure("msgPasswordEncodeError");
}

// Turns canonical options back into internal ones, in place. As in the other direction, a password
// failure is remembered while the other steps finish, so the caller receives converted options
// along with the error.
Result<void> PrintOptionConverter::convertToInternalPpdKeyword(PrintOptions &options)
{
    // Comes before the unit conversions, while the positions and the paper length are still
    // canonical units. Afterwards they would be millimetre texts with decimals, which the
    // whole-number reading is not meant for.
    swapCreaseKeyword(options);
    internalRenderingProfile(options);
    swapDecimalSeparators(options, false);
    internalPunchAndPageOrder(options);
    const bool passwordsDecoded = convertPasswords(options, EncDecBridge::decode, QStringLiteral("###### decode error"));
    // The two joins share PaperType and MediaTypeTabbed, and joining removes the members, so one
    // of them has to be chosen.
    joinKeyword(options, mediaTypeWeightValueExist(options) ? paperTypeJoins[0] : paperTypeJoins[1]);
    joinKeyword(options, paperTypeJoins[2]);
    convertEach(options, paperSizeKeywords, convertCepToMm);
    for (const QString &joined : specifyColorJoins)
        joinKeyword(options, joined);
    convertEach(options, formPositionKeywords + finishingLengthKeywords + printPositionKeywords, convertCepToMm);
    convertEach(options, printPositionMagKeywords, convertZOVAToMag);
    convertEach(options, lineWidthKeywords, fromThousandths);
    convertEach(options, colorReplaceKeywords, fromHundredths);
    convertToInternalImpositionKeyword(options);
    setupScaleToFitValue(options);
    convertToInternalGraphicsTreatmentEx(options);
    convertToInternalMagnification(options);
    convertToInternalSpecifiedObject(options);
    return passwordsDecoded ? Result<void>() : passwordFailure("msgPasswordDecodeError");
}
