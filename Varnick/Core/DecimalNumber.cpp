/*
 * Does decimal arithmetic on vectors of single digits, with the sign and the power of ten kept
 * apart. Parsing, integer conversion, multiplication, division and rounding build a raw
 * coefficient and exponent and pass them to make(), which strips zeros, rounds to the digit limit
 * and checks the exponent range. Because make() leaves one form per value, and zero without a
 * sign, the header's defaulted comparison can go field by field.
 */
#include "DecimalNumber.h"

#include <algorithm>

namespace {

using Digits = std::vector<std::uint8_t>;

void dropLeadingZeros(Digits &digits)
{
    const auto first = std::find_if(digits.begin(), digits.end(), [](std::uint8_t d) { return d != 0; });
    digits.erase(digits.begin(), first);
}

// Adds one unit in the last place; the number may grow by a digit.
void increment(Digits &digits)
{
    // A 9 turns to 0 and carries on to the left. When the carry runs off the front, as in 999, a
    // leading 1 makes it 1000; an empty number becomes 1.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it < 9) {
            ++*it;
            return;
        }
        *it = 0;
    }
    digits.insert(digits.begin(), 1);
}

int compare(const Digits &a, const Digits &b)
{
    // The longer number is the larger one only because neither operand has leading zeros; callers
    // must keep to that.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin());
    if (ia == a.end())
        return 0;
    return *ia < *ib ? -1 : 1;
}

// a - b for a >= b.
void subtract(Digits &a, const Digits &b)
{
    int borrow = 0;
    auto ib = b.rbegin();
    for (auto ia = a.rbegin(); ia != a.rend(); ++ia) {
        int d = int(*ia) - borrow - (ib != b.rend() ? int(*ib++) : 0);
        borrow = d < 0 ? 1 : 0;
        *ia = std::uint8_t(d + 10 * borrow);
    }
    dropLeadingZeros(a);
}

Digits multiply(const Digits &a, const Digits &b)
{
    // Column sums are gathered first and carried afterwards. For 12 x 5 they are 0, 5, 10;
    // carrying from the right gives 0, 6, 0, and dropping the leading zero leaves 60.
    std::vector<int> sums(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            sums[i + j + 1] += a[i] * b[j];
    Digits product(sums.size());
    int carry = 0;
    for (size_t k = sums.size(); k-- > 0;) {
        const int v = sums[k] + carry;
        product[k] = std::uint8_t(v % 10);
        carry = v / 10;
    }
    dropLeadingZeros(product);
    return product;
}

// Keeps all but the last `count` digits, rounding half away from zero on the magnitude.
void dropDigitsRounding(Digits &digits, size_t count)
{
    if (count == 0)
        return;
    // With more places dropped than there are digits, the first dropped digit is an implied 0, so
    // the result is zero without rounding up. With equal counts a leading 5 or more still rounds
    // up to 1.
    if (count > digits.size()) {
        digits.clear();
        return;
    }
    const bool up = digits[digits.size() - count] >= 5;
    digits.resize(digits.size() - count);
    if (up)
        increment(digits);
    dropLeadingZeros(digits);
}

} // namespace

std::optional<DecimalNumber> DecimalNumber::make(bool negative, Digits digits, qint64 exponent)
{
    dropLeadingZeros(digits);
    if (digits.empty())
        return DecimalNumber();
    if (digits.size() > size_t(maximumDigits)) {
        const size_t excess = digits.size() - size_t(maximumDigits);
        dropDigitsRounding(digits, excess);
        exponent += qint64(excess);
        if (digits.size() > size_t(maximumDigits)) {  // the rounding carried into a new digit
            // Only a row of nines can grow here, so the digit removed is a 0 and the value stays
            // the same.
            digits.pop_back();
            ++exponent;
        }
    }
    if (exponent < minimumExponent) {
        // Digits below the smallest exponent are rounded off: 7e-129 becomes 1e-128, while 4e-129
        // vanishes and counts as underflow.
        dropDigitsRounding(digits, size_t(minimumExponent - exponent));
        exponent = minimumExponent;
        if (digits.empty())
            return std::nullopt;  // underflow: too small to be told from zero
    }
    while (digits.back() == 0 && exponent < maximumExponent) {
        digits.pop_back();
        ++exponent;
    }
    // An exponent that is too large can be traded for zeros while there are digits to spare: 1e130
    // is kept as 1000 x 10^127. At the top exponent a coefficient may therefore end in zeros.
    while (exponent > maximumExponent && digits.size() < size_t(maximumDigits)) {
        digits.push_back(0);
        --exponent;
    }
    if (exponent > maximumExponent)
        return std::nullopt;  // overflow
    DecimalNumber number;
    number.negative_ = negative;
    number.digits_ = std::move(digits);
    number.exponent_ = int(exponent);
    return number;
}

DecimalNumber DecimalNumber::fromInteger(qint64 value)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude has no
    // signed counterpart.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    Digits digits;
    for (; magnitude != 0; magnitude /= 10)
        digits.insert(digits.begin(), std::uint8_t(magnitude % 10));
    // A qint64 has at most 19 digits and the exponent is 0, so make() has a value to unwrap.
    return *make(negative, std::move(digits), 0);
}

std::optional<DecimalNumber> DecimalNumber::fromText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    // Reading past the end yields a null character, which matches no sign, digit or point, so the
    // parser can look ahead without checking the length.
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k] : QChar(); };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-')
        negative = text[i++] == u'-';
    Digits digits;
    qint64 exponent = 0;
    bool anyDigit = false;
    for (; isDigit(at(i)); ++i, anyDigit = true)
        digits.push_back(std::uint8_t(text[i].unicode() - u'0'));
    if (at(i) == u'.') {
        for (++i; isDigit(at(i)); ++i, anyDigit = true) {
            digits.push_back(std::uint8_t(text[i].unicode() - u'0'));
            --exponent;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." alone does not.
    if (!anyDigit)
        return std::nullopt;
    if (at(i) == u'e' || at(i) == u'E') {
        ++i;
        bool negativeExponent = false;
        if (at(i) == u'+' || at(i) == u'-')
            negativeExponent = text[i++] == u'-';
        if (!isDigit(at(i)))
            return std::nullopt;
        qint64 value = 0;
        for (; isDigit(at(i)); ++i) {
            value = value * 10 + (text[i].unicode() - u'0');
            if (value > 100000)
                return std::nullopt;  // far outside the range whatever the digits
        }
        // The fraction has already lowered the exponent: "1.5e3" has digits 15 and -1 + 3 = 2,
        // which is 1500.
        exponent += negativeExponent ? -value : value;
    }
    if (i != text.size())
        return std::nullopt;
    return make(negative, std::move(digits), exponent);
}

std::optional<DecimalNumber> DecimalNumber::multiplied(const DecimalNumber &other) const
{
    return make(negative_ != other.negative_, multiply(digits_, other.digits_),
                qint64(exponent_) + other.exponent_);
}

std::optional<DecimalNumber> DecimalNumber::divided(const DecimalNumber &divisor) const
{
    if (divisor.isZero())
        return std::nullopt;
    if (isZero())
        return DecimalNumber();
    // Long division, one quotient digit per step, until it is exact or has one digit more than
    // is kept, so that make() rounds it correctly.
    Digits quotient;
    Digits remainder;
    // Each zero brought down past the dividend's last digit lowers the result's exponent by one. 1
    // / 8 brings down three and gives 125 x 10^-3.
    qint64 appendedZeros = 0;
    for (size_t position = 0;; ++position) {
        std::uint8_t next = 0;
        if (position < digits_.size())
            next = digits_[position];
        else
            ++appendedZeros;
        // Skipping leading zeros keeps the remainder in the form compare() needs.
        if (!remainder.empty() || next != 0)
            remainder.push_back(next);
        std::uint8_t count = 0;
        // The remainder was below the divisor before the new digit came in, so this loop runs at
        // most nine times.
        while (compare(remainder, divisor.digits_) >= 0) {
            subtract(remainder, divisor.digits_);
            ++count;
        }
        if (!quotient.empty() || count != 0)
            quotient.push_back(count);
        if (position + 1 >= digits_.size() && remainder.empty())
            break;
        // That many quotient digits take more steps than the dividend can have digits, so no
        // dividend digit is left unread here.
        if (quotient.size() > size_t(maximumDigits))
            break;
    }
    return make(negative_ != divisor.negative_, std::move(quotient),
                qint64(exponent_) - divisor.exponent_ - appendedZeros);
}

DecimalNumber DecimalNumber::rounded(int fractionDigits, Rounding rounding) const
{
    fractionDigits = std::max(fractionDigits, 0);
    if (isZero() || -exponent_ <= fractionDigits)
        return *this;
    const size_t drop = size_t(-exponent_ - fractionDigits);
    Digits kept = digits_;
    // Zeros are put in front so that one digit is left to keep. For 0.05 rounded to no places, 5
    // becomes 005: the kept part is 0 and the dropped part 05.
    if (kept.size() <= drop)
        kept.insert(kept.begin(), drop - kept.size() + 1, 0);
    const Digits dropped(kept.end() - qsizetype(drop), kept.end());
    kept.resize(kept.size() - drop);

    bool up = false;
    if (rounding == Rounding::HalfAwayFromZero) {
        up = dropped.front() >= 5;
    } else {
        // An exact half goes up only when the last kept digit is odd: 2.5 gives 2 and 3.5 gives 4,
        // but 2.51 gives 3 because a digit follows the 5.
        const bool beyondHalf = std::any_of(dropped.begin() + 1, dropped.end(), [](std::uint8_t d) { return d != 0; });
        up = dropped.front() > 5 || (dropped.front() == 5 && (beyondHalf || kept.back() % 2 == 1));
    }
    if (up)
        increment(kept);
    return make(negative_, std::move(kept), -fractionDigits).value_or(*this);
}

QString DecimalNumber::toString() const
{
    if (isZero())
        return QStringLiteral("0");
    QString digits;
    digits.reserve(qsizetype(digits_.size()));
    for (std::uint8_t d : digits_)
        digits.append(QChar(u'0' + d));
    QString text;
    if (exponent_ >= 0) {
        text = digits + QString(exponent_, u'0');
    } else {
        // The point's position counted from the left: 15 x 10^-1 has it at 1, giving "1.5"; 1 x
        // 10^-3 has it at -2, so two zeros go in between, giving "0.001".
        const qsizetype point = digits.size() + exponent_;
        if (point <= 0)
            text = QStringLiteral("0.") + QString(-point, u'0') + digits;
        else
            text = digits.left(point) + u'.' + digits.mid(point);
    }
    return negative_ ? u'-' + text : text;
}
