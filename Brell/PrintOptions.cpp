/*
 * Keeps keyword and value pairs in the order the keywords were first set: keys_ holds the order,
 * values_ the values, and set and remove change both so that they hold the same keywords.
 */
#include "PrintOptions.h"

const QString PrintOptions::trueValue = QStringLiteral("True");
const QString PrintOptions::falseValue = QStringLiteral("False");

bool PrintOptions::isTrue(const QString &value)
{
    // "TRUE" and "true" count as true; "1" and "Yes" do not.
    return value.compare(trueValue, Qt::CaseInsensitive) == 0;
}

PrintOptions::PrintOptions(std::initializer_list<std::pair<QString, QString>> entries)
{
    for (const auto &[keyword, value] : entries)
        set(keyword, value);
}

PrintOptions PrintOptions::fromDictionary(const PlistDictionary &dictionary)
{
    PrintOptions options;
    for (qsizetype i = 0; i < dictionary.size(); ++i)
        options.set(dictionary.keyAt(i), dictionary.valueAt(i).description());
    return options;
}

PlistDictionary PrintOptions::toDictionary() const
{
    PlistDictionary dictionary;
    for (const QString &keyword : keys_)
        dictionary.set(keyword, values_.value(keyword));
    return dictionary;
}

void PrintOptions::set(const QString &keyword, const QString &value)
{
    // A known keyword keeps its place: setting A, B, then A again leaves A first with the new
    // value.
    if (!values_.contains(keyword))
        keys_.append(keyword);
    values_.insert(keyword, value);
}

void PrintOptions::remove(const QString &keyword)
{
    if (values_.remove(keyword))
        keys_.removeOne(keyword);
}

void PrintOptions::merge(const PrintOptions &other)
{
    for (const QString &keyword : other.keys_)
        set(keyword, other.values_.value(keyword));
}

bool PrintOptions::operator==(const PrintOptions &other) const
{
    // Order is left out: the same pairs set in another order are equal.
    return values_ == other.values_;
}
