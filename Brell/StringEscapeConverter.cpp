/*
 * Translates text between its original and its escaped form with one ordered list of pairs. Both
 * directions share a single left-to-right pass and differ only in which side of a pair is searched
 * for and which is written. At each position the first pair that fits wins, so the order in which
 * rules are added decides between pairs with the same form.
 */
#include "StringEscapeConverter.h"

#include <QStringView>

#include <algorithm>

namespace {
const QString backslash = QStringLiteral("\\");
const QString twoBackslashes = QStringLiteral("\\\\");
const QString yenSign = QString(QChar(0x00A5));
}

QString StringEscapeConverter::walk(const QString &text, const std::vector<Pair> &pairs, QString Pair::*from,
                                    QString Pair::*to)
{
    QString out;
    out.reserve(text.size());
    const QStringView input(text);
    qsizetype pos = 0;
    while (pos < input.size()) {
        const QStringView rest = input.mid(pos);
        const auto match = std::find_if(pairs.begin(), pairs.end(), [&](const Pair &pair) {
            const QString &form = pair.*from;
            // An empty form would match everywhere and advance by nothing, so the loop would not
            // end.
            return !form.isEmpty() && rest.startsWith(form, Qt::CaseSensitive);
        });
        if (match == pairs.end()) {
            out += input[pos];
            ++pos;
        } else {
            out += (*match).*to;
            // Steps over the whole matched form, and output is not scanned again. Two backslashes
            // followed by "n" therefore come back as one backslash and "n", not as a line break.
            pos += ((*match).*from).size();
        }
    }
    return out;
}

QString StringEscapeConverter::unEscape(const QString &text) const
{
    return walk(text, replacePattern_, &Pair::escaped, &Pair::original);
}

QString StringEscapeConverter::escape(const QString &text) const
{
    return walk(text, replacePattern_, &Pair::original, &Pair::escaped);
}

void StringEscapeConverter::replace(const QString &original, const QString &escaped)
{
    replacePattern_.push_back({original, escaped});
}

void StringEscapeConverter::addStandardEscapeRule(bool japanesePreferred)
{
    // The first pair whose stored form is two backslashes decides what they come back as.
    if (japanesePreferred) {
        replace(yenSign, twoBackslashes);
        replace(backslash, twoBackslashes);
    } else {
        replace(backslash, twoBackslashes);
        replace(yenSign, twoBackslashes);
    }
    replace(QStringLiteral("\""), QStringLiteral("\\\""));
    replace(backslash, twoBackslashes);
    replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    // Shares its stored form with the newline above, so a line separator comes back as a newline.
    replace(QString(QChar(0x2028)), QStringLiteral("\\n"));
}
