#include "PanePlugInMgrPageRange.h"

#include <QList>
#include <QStringList>

#include <limits>

namespace {

// The largest page number a special-toner page range may name.
constexpr qint64 maximumPage = 200000;

// The leading integer of a text as the page-range rules read it: blanks, a sign, digits up to
// the first other character; 0 without digits. Saturates instead of overflowing, so that a
// number of any length is simply too large.
qint64 saturatingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    constexpr qint64 ceiling = std::numeric_limits<qint64>::max() / 10 - 9;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = value >= ceiling ? ceiling : value * 10 + (text.at(i).unicode() - '0');
    return negative ? -value : value;
}

} // namespace

namespace PanePlugInMgrPageRange {

int check(const QString &pageRange)
{
    QList<qint64> numbers;
    for (const QString &part : pageRange.split(QLatin1Char(','))) {
        if (saturatingInteger(part) == 0 || part.count(QLatin1Char('-')) > 1)
            return malformed;
        for (const QString &piece : part.split(QLatin1Char('-'))) {
            if (piece.isEmpty())
                continue;
            const qint64 number = saturatingInteger(piece);
            if (number > maximumPage || number < -maximumPage)
                return pageTooLarge;
            numbers.append(number);
        }
    }
    for (qsizetype i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers.at(i) > numbers.at(i + 1))
            return malformed;
    }
    return valid;
}

}
