/*
 * Texts become doubles through PlistValue, and each result is clamped to the int range before it
 * is cast or printed. Both writers round halves away from zero, one on decimal text and the other
 * in float arithmetic.
 */
#include "OptionValueNumbers.h"

#include "DecimalNumber.h"

#include "PlistValue.h"

#include <cmath>
#include <limits>
#include <optional>

namespace OptionValueNumbers {

namespace {

constexpr double lowest = std::numeric_limits<int>::min();
constexpr double highest = std::numeric_limits<int>::max();

double saturated(double value)
{
    // NaN needs its own answer, since clamping would let it through to an undefined integer cast.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, lowest, highest);
}

// The decimal with exactly PLACES fraction digits; it has no more than that already.
QString fixedText(const DecimalNumber &number, int places)
{
    QString text = number.toString();
    if (places == 0)
        return text;
    qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        point = text.size();
        text += u'.';
    }
    // Pads with the missing zeros: 2 with one place becomes "2." and then "2.0".
    const qsizetype fraction = text.size() - point - 1;
    return text + QString(places - fraction, u'0');
}

}

double numberIn(const QString &text)
{
    return PlistValue(text).doubleValue();
}

int saturatedInt(double value)
{
    return int(std::trunc(saturated(value)));
}

int integerIn(const QString &text)
{
    return saturatedInt(numberIn(text));
}

QString roundedFixed(double value, int places)
{
    // Going through six-decimal text removes binary noise before the rounding: 1.005 is stored
    // slightly low, yet prints as "1.005000" and gives "1.01" for two places.
    const std::optional<DecimalNumber> exact = DecimalNumber::fromText(QString::asprintf("%f", saturated(value)));
    const DecimalNumber rounded = exact ? exact->rounded(places, DecimalNumber::Rounding::HalfAwayFromZero) : DecimalNumber();
    return fixedText(rounded, places);
}

QString scaledInteger(const QString &text, float scale)
{
    const float scaled = float(numberIn(text)) * scale;
    return QString::number(saturatedInt(double(std::round(scaled))));
}

}
