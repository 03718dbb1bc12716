/*
 * Holds property-list values in a variant and converts between their types without reporting
 * errors. Conversions switch on the held type; strings go through prefix parsers that read as far
 * as the text fits, and a type with no reading gives zero, false or an empty object. The
 * dictionary keeps keys_ and values_ as parallel arrays, with index_ mapping each key to its
 * position in both, so every change must keep the three in step.
 */
#include "PlistValue.h"

#include "PropertyList.h"

#include <cmath>
#include <limits>

namespace {
const PlistValue &nullValue()
{
    // One shared null lets PlistDictionary::value return a reference even when the key is missing.
    static const PlistValue value;
    return value;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

qsizetype skipBlanks(const QString &s, qsizetype i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

// Leading blanks, an optional sign, then digits; saturates instead of overflowing.
qint64 leadingInteger(const QString &s)
{
    qsizetype i = skipBlanks(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    qint64 value = 0;
    // isDigit also accepts the digits of other scripts; the bound of 128 leaves only 0 to 9, for
    // which subtracting '0' is right.
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
        const int digit = s[i].unicode() - '0';
        // Tested before multiplying, as signed overflow is undefined. The maximum is
        // 9223372036854775807: after 922337203685477580 a 7 still fits, but for an 8 the bound
        // drops to 922337203685477579 and the result saturates.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The longest leading decimal number (sign, digits, ".", digits, exponent) in the C locale.
double leadingDouble(const QString &s)
{
    qsizetype i = skipBlanks(s, 0);
    const qsizetype start = i;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9')
            ++i;
        return i - from;
    };
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    qsizetype mantissa = digits();
    if (i < s.size() && s[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // One digit on either side of the point is enough: ".5" and "5." are numbers, while "-" and
    // "." give 0.
    if (mantissa == 0)
        return 0.0;
    // The exponent counts only when it has digits: "2e5x" reads as 2e5, but "2e+" and "2em" fall
    // back to the end of the mantissa and read as 2.
    qsizetype end = i;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        if (digits() > 0)
            end = i;
    }
    bool ok = false;
    const double value = s.mid(start, end - start).toDouble(&ok);  // QString::toDouble is C locale
    return ok ? value : 0.0;
}

bool leadingBool(const QString &s)
{
    qsizetype i = skipBlanks(s, 0);
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    while (i < s.size() && s[i] == u'0')
        ++i;
    if (i >= s.size())
        return false;
    // "-007" arrives here at the 7 and is true; "0.5" arrives at the point and is false.
    const QChar c = s[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString realText(double d)
{
    // Whole numbers print without a fraction or exponent: 3.0 gives "3". The limit on the size
    // also keeps the cast within the range of qint64. Other values get 16 significant digits,
    // which show 0.1 as "0.1" where 17 would show rounding noise.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 16);
}
}

PlistDictionary::PlistDictionary(std::initializer_list<std::pair<QString, PlistValue>> entries)
{
    // A key given twice keeps its first position and takes its last value.
    for (const auto &[key, value] : entries)
        set(key, value);
}

const PlistValue &PlistDictionary::value(const QString &key) const
{
    const PlistValue *found = find(key);
    return found ? *found : nullValue();
}

// The pointer leads into values_, so adding a key, removing one or clearing the dictionary may
// leave it dangling. Use it before the next such change.
PlistValue *PlistDictionary::find(const QString &key)
{
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &values_[size_t(*it)];
}

const PlistValue *PlistDictionary::find(const QString &key) const
{
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &values_[size_t(*it)];
}

void PlistDictionary::set(const QString &key, PlistValue value)
{
    if (PlistValue *existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // Must come before the append: the size of keys_ is still the position that the new key is
    // about to take.
    index_.insert(key, keys_.size());
    keys_.append(key);
    values_.push_back(std::move(value));
}

void PlistDictionary::remove(const QString &key)
{
    const auto it = index_.constFind(key);
    if (it == index_.constEnd())
        return;
    const qsizetype at = *it;
    keys_.removeAt(at);
    values_.erase(values_.begin() + at);
    // Removing position 1 of 4 moves positions 2 and 3 down by one, so the index is rebuilt whole.
    // A removal therefore costs time in proportion to the dictionary's size.
    index_.clear();
    for (qsizetype i = 0; i < keys_.size(); ++i)
        index_.insert(keys_[i], i);
}

void PlistDictionary::clear()
{
    keys_.clear();
    values_.clear();
    index_.clear();
}

void PlistDictionary::merge(const PlistDictionary &other)
{
    for (qsizetype i = 0; i < other.size(); ++i)
        set(other.keyAt(i), other.valueAt(i));
}

bool PlistDictionary::operator==(const PlistDictionary &other) const
{
    if (size() != other.size())
        return false;
    // Order does not count, as each key is looked up by name. With equal sizes and no key held
    // twice, checking in one direction is enough.
    for (qsizetype i = 0; i < size(); ++i) {
        const PlistValue *theirs = other.find(keys_[i]);
        if (!theirs || *theirs != values_[size_t(i)])
            return false;
    }
    return true;
}

PlistValue PlistValue::fromStringList(const QStringList &list)
{
    PlistArray array;
    array.reserve(size_t(list.size()));
    for (const QString &s : list)
        array.emplace_back(s);
    return PlistValue(std::move(array));
}

QString PlistValue::toString() const
{
    const QString *s = std::get_if<QString>(&v_);
    return s ? *s : QString();
}

QString PlistValue::description() const
{
    // type() is the variant's index cast to Type. The enumerators and the variant's alternatives
    // must stay in the same order, or std::get throws here.
    switch (type()) {
    case Type::Null: return QString();
    case Type::String: return std::get<QString>(v_);
    case Type::Integer: return QString::number(std::get<qint64>(v_));
    case Type::Real: return realText(std::get<double>(v_));
    case Type::Boolean: return std::get<bool>(v_) ? QStringLiteral("1") : QStringLiteral("0");
    // The offset is fixed text, true only because the date is turned into UTC first.
    case Type::Date: return std::get<QDateTime>(v_).toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case Type::Data: return QStringLiteral("<") + QString::fromLatin1(std::get<QByteArray>(v_).toHex()) + QStringLiteral(">");
    case Type::Array:
    case Type::Dictionary: return QString::fromUtf8(PropertyList::toData(*this));
    }
    return QString();
}

qint64 PlistValue::longLongValue() const
{
    switch (type()) {
    case Type::String: return leadingInteger(std::get<QString>(v_));
    case Type::Integer: return std::get<qint64>(v_);
    case Type::Real: {
        const double d = std::get<double>(v_);
        if (!std::isfinite(d))
            return 0;
        // Casting a double outside the range of qint64 is undefined. The largest qint64 has no
        // exact double and rounds up to 2^63, so the bounds sit a little inside the range and
        // everything from them outward saturates.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    default: return 0;
    }
}

int PlistValue::intValue() const
{
    // Clamps instead of cutting off high bits: 3000000000 gives 2147483647.
    const qint64 v = longLongValue();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

double PlistValue::doubleValue() const
{
    switch (type()) {
    case Type::String: return leadingDouble(std::get<QString>(v_));
    case Type::Integer: return double(std::get<qint64>(v_));
    case Type::Real: return std::get<double>(v_);
    case Type::Boolean: return std::get<bool>(v_) ? 1.0 : 0.0;
    default: return 0.0;
    }
}

bool PlistValue::boolValue() const
{
    switch (type()) {
    case Type::String: return leadingBool(std::get<QString>(v_));
    case Type::Integer: return std::get<qint64>(v_) != 0;
    case Type::Real: return std::get<double>(v_) != 0.0;
    case Type::Boolean: return std::get<bool>(v_);
    default: return false;
    }
}

QDateTime PlistValue::toDate() const
{
    const QDateTime *d = std::get_if<QDateTime>(&v_);
    return d ? *d : QDateTime();
}

QByteArray PlistValue::toData() const
{
    const QByteArray *d = std::get_if<QByteArray>(&v_);
    return d ? *d : QByteArray();
}

const PlistArray &PlistValue::toArray() const
{
    // Static, so that the reference returned for a value of another type stays valid.
    static const PlistArray empty;
    const PlistArray *a = std::get_if<PlistArray>(&v_);
    return a ? *a : empty;
}

const PlistDictionary &PlistValue::toDictionary() const
{
    static const PlistDictionary empty;
    const PlistDictionary *d = std::get_if<PlistDictionary>(&v_);
    return d ? *d : empty;
}

QStringList PlistValue::toStringList() const
{
    QStringList list;
    for (const PlistValue &v : toArray())
        if (v.isString())
            list.append(v.toString());
    return list;
}

bool PlistValue::operator==(const PlistValue &other) const
{
    // The variant compares the held type first, so integer 1, real 1.0 and boolean true all differ
    // from one another. Arrays and dictionaries compare their elements by the same rule.
    return v_ == other.v_;
}
