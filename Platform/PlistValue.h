#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

class PlistValue;
using PlistArray = std::vector<PlistValue>;

// A dictionary that keeps its keys in insertion (or file) order: every "first match" rule of the
// system means this order. Setting an existing key replaces its value in place.
class PLATFORM_EXPORT PlistDictionary {
public:
    PlistDictionary() = default;
    PlistDictionary(std::initializer_list<std::pair<QString, PlistValue>> entries);

    qsizetype size() const { return qsizetype(keys_.size()); }
    bool isEmpty() const { return keys_.empty(); }
    bool contains(const QString &key) const { return index_.contains(key); }
    const QStringList &keys() const { return keys_; }

    // The value for the key, or a null value when there is none.
    const PlistValue &value(const QString &key) const;
    PlistValue *find(const QString &key);
    const PlistValue *find(const QString &key) const;
    // The value at a position in key order.
    // (Defined after PlistValue: a vector cannot be indexed while its element type is incomplete.)
    const PlistValue &valueAt(qsizetype i) const;
    PlistValue &valueAt(qsizetype i);
    const QString &keyAt(qsizetype i) const { return keys_[i]; }

    void set(const QString &key, PlistValue value);
    void remove(const QString &key);
    void clear();
    // Adds every entry of the other dictionary, replacing existing keys in place.
    void merge(const PlistDictionary &other);

    bool operator==(const PlistDictionary &other) const;
    bool operator!=(const PlistDictionary &other) const { return !(*this == other); }

private:
    QStringList keys_;
    std::vector<PlistValue> values_;
    QHash<QString, qsizetype> index_;
};

// One property-list value: string, integer, real, boolean, date, data, array, dictionary, or
// null (no value). The conversions follow the Foundation rules the stored files were written for,
// always in the C locale.
class PLATFORM_EXPORT PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    PlistValue() = default;
    PlistValue(const QString &s) : v_(s) {}
    PlistValue(const char *s) : v_(QString::fromUtf8(s)) {}
    PlistValue(int i) : v_(qint64(i)) {}
    PlistValue(qint64 i) : v_(i) {}
    PlistValue(double d) : v_(d) {}
    PlistValue(bool b) : v_(b) {}
    PlistValue(const QDateTime &d) : v_(d) {}
    PlistValue(const QByteArray &data) : v_(data) {}
    PlistValue(const PlistArray &a) : v_(a) {}
    PlistValue(PlistArray &&a) : v_(std::move(a)) {}
    PlistValue(const PlistDictionary &d) : v_(d) {}
    PlistValue(PlistDictionary &&d) : v_(std::move(d)) {}
    static PlistValue fromStringList(const QStringList &list);

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real || type() == Type::Boolean; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // The string itself; empty for any other type.
    QString toString() const;
    // Text of any value as its description reads: a string as itself, a number in the C locale,
    // a boolean as 1 or 0, a date in ISO 8601, an array or dictionary as XML property-list text.
    QString description() const;
    // intValue: a string's leading blanks, sign and digits (else 0); a number truncated.
    int intValue() const;
    qint64 longLongValue() const;
    // doubleValue: a string's leading decimal number in the C locale (else 0).
    double doubleValue() const;
    // boolValue: a string is YES when, after leading blanks and an optional sign or zeros, it
    // starts with Y, y, T, t or a digit 1-9; a number when it is not zero.
    bool boolValue() const;
    QDateTime toDate() const;
    QByteArray toData() const;
    // The array or dictionary; an empty one for any other type.
    const PlistArray &toArray() const;
    const PlistDictionary &toDictionary() const;
    QStringList toStringList() const;  // the string elements of an array, others left out
    // Mutable access; null when the value is not of that type.
    PlistArray *arrayPtr() { return std::get_if<PlistArray>(&v_); }
    PlistDictionary *dictionaryPtr() { return std::get_if<PlistDictionary>(&v_); }

    bool operator==(const PlistValue &other) const;
    bool operator!=(const PlistValue &other) const { return !(*this == other); }

private:
    std::variant<std::monostate, QString, qint64, double, bool, QDateTime, QByteArray, PlistArray,
                 PlistDictionary>
        v_;
};

inline const PlistValue &PlistDictionary::valueAt(qsizetype i) const
{
    return values_[size_t(i)];
}

inline PlistValue &PlistDictionary::valueAt(qsizetype i)
{
    return values_[size_t(i)];
}
