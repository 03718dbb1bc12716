/*
 * Filters typing by mode and type code and reformats numbers with a decimal comma or point.
 * Numeric edits go through the base class's isNumFormat() and a check against the maximum; when
 * editing ends, clampAndReformat() picks the comma or the point version of the clamp.
 */
#include "ZOVATextField.h"

#include "PlistValue.h"
#include "PreferredLanguage.h"

#include <QRegularExpression>

#include <cmath>

ZOVATextField::ZOVATextField(QWidget *parent) : ZOVATextFieldBase(parent) {}

// The minimum is not tested here: with a minimum of 10, the first digit of "12" would already be
// refused.
bool ZOVATextField::shouldChangeText(const QString &proposed) const
{
    if (!isNumeric())
        return isTextFormatForPageNum(proposed);
    // Under the decimal comma the maximum is compared with the number as the user means it.
    return isNumFormat(proposed) && !(numberAsTyped(proposed) > maxValue());
}

void ZOVATextField::setDoubleValueforNumber(double value)
{
    setText(QString::number(value, 'f', 6));
    validateTextFieldforNumber();
}

void ZOVATextField::validateTextFieldforNumber()
{
    const double platformReading = doubleValue();
    QString pointForm = text();
    pointForm.replace(u',', u'.');
    double number = platformReading;
    const double commaReading = PlistValue(pointForm).doubleValue();
    // "2,5" reads as 2 by the platform's rules and as 2.5 with a point, so 2.5 is kept; if it is
    // in range, type code 1 shows "2,50".
    if (std::fabs(commaReading) > std::fabs(platformReading)) {
        setText(pointForm);
        number = commaReading;
    }
    number = std::min(std::max(number, minValue()), maxValue());
    setText(formatted(number).replace(u'.', u','));
}

bool ZOVATextField::isEurope() const { return PreferredLanguage::firstUsesDecimalComma(); }

bool ZOVATextField::isTextFormatForPageNum(const QString &typed) const
{
    if (typed.isEmpty())
        return true;
    const bool withinLength = qsizetype(typed.size()) <= qsizetype(maxDigit());
    if (unit() == 11)
        return withinLength;
    if (unit() != 9)
        return true;
    // A list begins with "-" or a digit from 1 to 9 and may not end in "--" or ",,": "1-3,"
    // passes, "1-3,," does not.
    static const QRegularExpression pageList(QStringLiteral("^(-|[1-9])([0-9-,]*)$"));
    static const QRegularExpression doubledEnd(QStringLiteral("^(.)*(-){2}$|^(.)*(,){2}$"));
    return pageList.match(typed).hasMatch() && !doubledEnd.match(typed).hasMatch() && withinLength;
}

void ZOVATextField::clampAndReformat()
{
    if (isEurope())
        validateTextFieldforNumber();
    else
        validateTextField();
}
