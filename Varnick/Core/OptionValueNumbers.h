#pragma once

#include <QString>

// How the print-option conversions read and write numbers. Option values are texts that a user,
// a favorite file or an old settings file may have filled with anything, so every reading has a
// defined answer and no integer is ever written from a number it cannot hold: "1e30" saturates,
// and what the platform does not read as a number ("inf", "nan", "abc") counts as 0.
namespace OptionValueNumbers {

// The number at the start of the text as the platform reads it in the C locale ("12.5mm" gives
// 12.5, "1e3" 1000); 0 when the text does not start with one.
double numberIn(const QString &text);
// The value cut toward zero and saturated at the 32-bit range; NaN gives 0.
int saturatedInt(double value);
// The integer value of a text: numberIn, cut toward zero, saturated.
int integerIn(const QString &text);
// The value, saturated at the 32-bit range, written with "%f" in the C locale; that text taken as
// an exact decimal is rounded to PLACES decimals, halves away from zero, and written with exactly
// that many ("%.2f" for 2, "%d" for 0).
QString roundedFixed(double value, int places);
// The text's number times SCALE in single precision, rounded halves away from zero, saturated,
// written "%d".
QString scaledInteger(const QString &text, float scale);

}
