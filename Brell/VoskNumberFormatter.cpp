/*
 * Limits a field to number characters while the user types and checks the complete number when
 * editing ends. The typing test looks at single characters only, so unfinished input such as "-"
 * can stand; syntax and range are left to read, which both getObjectValue and the end-of-editing
 * check rely on. Going the other way, formatted writes a number with the decimals that the
 * constructor took from the format.
 */
#include "VoskNumberFormatter.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Presenter.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// An empty text passes this test too, which is why read deals with it first.
bool onlySignsAndPoints(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'-' || c == u'.'; });
}

} // namespace

VoskNumberFormatter::VoskNumberFormatter(QLineEdit *field, const QString &format, double minimum, double maximum,
                                         bool allowsFloats)
    : FieldFormatter(field), minimum_(minimum), maximum_(maximum), allowsFloats_(allowsFloats)
{
    const qsizetype point = format.indexOf(u'.');
    if (point >= 0) {
        const QString decimals = format.mid(point + 1);
        // Each "0" after the point is a decimal always shown, each "#" one shown only when needed:
        // "0.0##" gives a minimum of 1 and a maximum of 3.
        minimumDecimals_ = int(decimals.count(u'0'));
        maximumDecimals_ = minimumDecimals_ + int(decimals.count(u'#'));
    }
    guardEndOfEditing();
}

VoskNumberFormatter *VoskNumberFormatter::attachFloatFormatter(QLineEdit *field, const QString &format, double minimum,
                                                               double maximum)
{
    // A null field gives a null formatter, so the caller must check before using the result.
    return field ? new VoskNumberFormatter(field, format, minimum, maximum, true) : nullptr;
}

VoskNumberFormatter *VoskNumberFormatter::attachFloatFormatter(QLineEdit *field, double minimum, double maximum)
{
    return attachFloatFormatter(field, QStringLiteral("###0.0"), minimum, maximum);
}

VoskNumberFormatter *VoskNumberFormatter::attachIntFormatter(QLineEdit *field, qint64 minimum, qint64 maximum)
{
    return field ? new VoskNumberFormatter(field, QStringLiteral("0"), double(minimum), double(maximum), false) : nullptr;
}

QString VoskNumberFormatter::allowedCharacters() const
{
    if (!allowsFloats_)
        return QStringLiteral("0123456789");
    // The minus sign can be typed only when one of the limits is negative.
    return minimum_ < 0 || maximum_ < 0 ? QStringLiteral("-.0123456789") : QStringLiteral(".0123456789");
}

bool VoskNumberFormatter::isPartialStringValid(const QString &text) const
{
    const QString allowed = allowedCharacters();
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
}

VoskNumberFormatter::Reading VoskNumberFormatter::read(const QString &text) const
{
    // An empty text has neither a value nor an error, and controlTextShouldEndEditing uses this to
    // tell it from a wrong number.
    if (text.isEmpty())
        return {};
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    // Digits may be missing on one side of the point but not on both: "5." and ".5" pass, "." does
    // not.
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString invalid = RLLocalizedString(QStringLiteral("Invalid number"));
    if (onlySignsAndPoints(text) || !(allowsFloats_ ? decimal : integer).match(text).hasMatch())
        return {std::nullopt, invalid};
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A string of digits too long for a double is far outside every range.
    if (!ok || !std::isfinite(value) || value < minimum_ || value > maximum_)
        return {std::nullopt, RLLocalizedString(QStringLiteral("Number out of range"))};
    return {value, QString()};
}

QString VoskNumberFormatter::getObjectValue(const QString &text) const
{
    const Reading reading = read(text);
    // The shortest form that reads back as the same double, so 0.1 stays "0.1".
    return reading.value ? QString::number(*reading.value, 'g', QLocale::FloatingPointShortest) : QString();
}

QString VoskNumberFormatter::stringForObjectValue(const QString &value) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? formatted(number) : value;
}

QString VoskNumberFormatter::formatted(double value) const
{
    QString text = QString::number(value, 'f', maximumDecimals_);
    if (maximumDecimals_ > minimumDecimals_) {
        const qsizetype point = text.indexOf(u'.');
        qsizetype keep = text.size();
        // With 1 to 3 decimals, "2.500" is cut to "2.5" and "2.000" to "2.0".
        while (keep > point + 1 + minimumDecimals_ && text[keep - 1] == u'0')
            --keep;
        // With no required decimals, "2.00" has shrunk to "2." by now, so the point goes as well.
        if (keep == point + 1)
            --keep;
        text.truncate(keep);
    }
    return text;
}

QString VoskNumberFormatter::rangeToolTip(const QString &name) const
{
    const QString range = fillPlaceholders(RLLocalizedString(QStringLiteral("%@ - %@%@")),
                                           {formatted(minimum_), formatted(maximum_), QString()});
    return fillPlaceholders(RLLocalizedString(QStringLiteral("Specify %@ for %@.")), {range, name});
}

bool VoskNumberFormatter::controlTextShouldEndEditing()
{
    const Reading reading = read(field()->text());
    if (!reading.error.isEmpty()) {
        showSheet(fillPlaceholders(QStringLiteral("%@ (%@)"), {field()->toolTip(), reading.error}));
        return false;
    }
    // Only an empty field gets here, since any other unreadable text has set an error. The tool
    // tip then serves as the whole message.
    if (!reading.value) {
        Presenter::instance().beep();
        showSheet(field()->toolTip());
        return false;
    }
    return true;
}
