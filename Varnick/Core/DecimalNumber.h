#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// An exact decimal number: up to 38 significant digits and a power of ten from -128 to 127, the
// precision the convert table's magnifications were written for. Text is read and written in the
// C locale, always with "." as the decimal separator. Results that leave the range (overflow,
// underflow, division by zero) are reported as no value, never as a wrong number; results with
// more than 38 digits are rounded to the nearest, halves away from zero.
class DecimalNumber {
public:
    static constexpr int maximumDigits = 38;
    static constexpr int minimumExponent = -128;
    static constexpr int maximumExponent = 127;

    enum class Rounding {
        HalfAwayFromZero,  // 2.5 -> 3, -2.5 -> -3
        HalfEven,          // 2.5 -> 2, 3.5 -> 4 (what number formats use)
    };

    DecimalNumber() = default;  // zero
    static DecimalNumber fromInteger(qint64 value);
    // Blanks around the number are allowed; the number is an optional sign, digits with an
    // optional "." and fraction, and an optional exponent (e or E, optional sign, digits). Any
    // other text, or a number out of range, gives no value.
    static std::optional<DecimalNumber> fromText(QStringView text);

    std::optional<DecimalNumber> multiplied(const DecimalNumber &other) const;
    std::optional<DecimalNumber> divided(const DecimalNumber &divisor) const;
    // The number rounded to that many decimal places (0 or more).
    DecimalNumber rounded(int fractionDigits, Rounding rounding) const;

    bool isZero() const { return digits_.empty(); }
    bool isNegative() const { return negative_; }
    // Plain notation without exponent and without superfluous zeros: "15", "-1.5", "0.001".
    QString toString() const;

    bool operator==(const DecimalNumber &other) const = default;

private:
    using Digits = std::vector<std::uint8_t>;  // most significant first, no leading zeros

    static std::optional<DecimalNumber> make(bool negative, Digits digits, qint64 exponent);

    bool negative_ = false;
    Digits digits_;      // the coefficient; empty for zero, never ends in 0
    int exponent_ = 0;   // value = coefficient x 10^exponent
};
