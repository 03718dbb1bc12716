/*
 * Parsing walks the pattern once through four phases that only move forward, and counts places
 * into the fields that formatting later reads. Formatting rounds first, then works on the digits
 * as text: it pads, groups and joins them with the literals. Because a format can only come from a
 * successful parse, it has at least one digit place and a usable group size.
 */
#include "NumberFormat.h"

namespace {

enum class Phase { Prefix, Integer, Fraction, Suffix };

// Characters that mean something in a platform number pattern; outside quotes, those this
// class does not implement make the pattern unusable rather than silently misread.
bool isReservedOutsideNumber(QChar c)
{
    return (c >= u'0' && c <= u'9') || QStringView(u"#,.;%\u2030\u00A4*").contains(c);
}

} // namespace

std::optional<NumberFormat> NumberFormat::fromPattern(QStringView pattern)
{
    NumberFormat f;
    Phase phase = Phase::Prefix;
    int optionalIntegerPlaces = 0;
    int placesSinceGrouping = -1;  // -1: no grouping mark seen
    int optionalFractionPlaces = 0;

    const auto addLiteral = [&](QStringView text) {
        if (phase == Phase::Prefix) {
            f.prefix_ += text;
        } else {
            // A literal after the number has begun ends it for good. In "0 0" the blank moves to
            // Suffix, so the second 0 reaches the reserved check and the pattern is refused.
            phase = Phase::Suffix;
            f.suffix_ += text;
        }
    };

    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const bool inInteger = phase == Phase::Prefix || phase == Phase::Integer;
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                addLiteral(u"'");
                ++i;
                continue;
            }
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            addLiteral(pattern.mid(i + 1, end - i - 1));
            i = end;
        } else if (inInteger && (c == u'#' || c == u'0')) {
            phase = Phase::Integer;
            if (c == u'#') {
                if (f.minimumIntegerDigits_ > 0)
                    return std::nullopt;  // "0#": optional places must lead
                ++optionalIntegerPlaces;
            } else {
                ++f.minimumIntegerDigits_;
            }
            if (placesSinceGrouping >= 0)
                ++placesSinceGrouping;
        } else if (inInteger && c == u',') {
            phase = Phase::Integer;
            // Each comma restarts the count, so only the last one sets the group size: "#,##0"
            // ends with 3.
            placesSinceGrouping = 0;
        } else if (inInteger && c == u'.') {
            phase = Phase::Fraction;
        } else if (phase == Phase::Fraction && (c == u'0' || c == u'#')) {
            if (c == u'0') {
                if (optionalFractionPlaces > 0)
                    return std::nullopt;  // "#0": required places must lead
                ++f.minimumFractionDigits_;
            } else {
                ++optionalFractionPlaces;
            }
        } else if (isReservedOutsideNumber(c)) {
            return std::nullopt;
        } else {
            addLiteral(QStringView(&c, 1));
        }
    }
    const int integerPlaces = optionalIntegerPlaces + f.minimumIntegerDigits_;
    // Refuses a pattern without any digit place ("mm") and one whose last comma has no integer
    // place after it ("#,.0").
    if (integerPlaces + f.minimumFractionDigits_ + optionalFractionPlaces == 0 || placesSinceGrouping == 0)
        return std::nullopt;
    f.maximumFractionDigits_ = f.minimumFractionDigits_ + optionalFractionPlaces;
    f.groupingSize_ = std::max(placesSinceGrouping, 0);
    return f;
}

QString NumberFormat::format(const DecimalNumber &number) const
{
    // Rounding comes before any layout because a carry can add a digit to group: with "#,##0.00",
    // 999.995 becomes 1000.00 and then "1,000.00".
    const DecimalNumber value = number.rounded(maximumFractionDigits_, DecimalNumber::Rounding::HalfEven);
    QString text = value.toString();
    if (value.isNegative())
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);

    // A lone zero is dropped here and comes back only through the padding below: 0.5 gives ".50"
    // with "#.00" but "0.50" with "0.00".
    if (integer == u"0")
        integer.clear();
    if (integer.size() < minimumIntegerDigits_)
        integer.prepend(QString(minimumIntegerDigits_ - integer.size(), u'0'));
    if (groupingSize_ > 0) {
        // Working from the right keeps the positions still to come valid: 1234567 in threes gets
        // commas at 4 and then 1. Stopping at 0 avoids a leading comma in "123". Padding zeros are
        // already in place, so they are grouped too.
        for (qsizetype at = integer.size() - groupingSize_; at > 0; at -= groupingSize_)
            integer.insert(at, u',');
    }
    if (fraction.size() < minimumFractionDigits_)
        fraction.append(QString(minimumFractionDigits_ - fraction.size(), u'0'));
    // With only optional places, as in "#.##", a zero would otherwise leave no digits at all.
    if (integer.isEmpty() && fraction.isEmpty())
        integer = QStringLiteral("0");

    // The sign goes before the literal prefix, not next to the digits.
    QString result = value.isNegative() ? QStringLiteral("-") : QString();
    result += prefix_ + integer;
    if (!fraction.isEmpty())
        result += u'.' + fraction;
    return result + suffix_;
}
