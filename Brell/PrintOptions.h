#pragma once

#include "PlistValue.h"

#include <QString>
#include <QStringList>

// The print-option dictionary, the system's one currency of settings: option keyword -> value
// string, in the order the keywords were first set. Booleans are the strings "True" and
// "False"; this is the one place that knows them.
class PrintOptions {
public:
    static const QString trueValue;   // "True"
    static const QString falseValue;  // "False"
    static QString fromBool(bool value) { return value ? trueValue : falseValue; }
    // YES exactly when the text equals "True" ignoring case.
    static bool isTrue(const QString &value);

    PrintOptions() = default;
    PrintOptions(std::initializer_list<std::pair<QString, QString>> entries);
    // Non-string values of the dictionary are taken as their description text.
    static PrintOptions fromDictionary(const PlistDictionary &dictionary);
    PlistDictionary toDictionary() const;

    qsizetype size() const { return keys_.size(); }
    bool isEmpty() const { return keys_.isEmpty(); }
    bool contains(const QString &keyword) const { return values_.contains(keyword); }
    const QStringList &keywords() const { return keys_; }
    // The value, or an empty text when the keyword is not set.
    QString value(const QString &keyword) const { return values_.value(keyword); }
    bool boolValue(const QString &keyword) const { return isTrue(value(keyword)); }

    void set(const QString &keyword, const QString &value);
    void setBool(const QString &keyword, bool value) { set(keyword, fromBool(value)); }
    void remove(const QString &keyword);
    // Sets every entry of the other options, replacing values of keywords already set.
    void merge(const PrintOptions &other);

    bool operator==(const PrintOptions &other) const;
    bool operator!=(const PrintOptions &other) const { return !(*this == other); }

private:
    QStringList keys_;
    QHash<QString, QString> values_;
};
